#include "masters/HeadOfficeAdjust.h"

#include <algorithm>

#include <charconv>
#include <cstring>
#include <memory>
#include <set>

#include "common/Csv.h"
#include "common/TextConvert.h"
#include "core/MessageBox.h"
#include "masters/CreditDatabase.h"
#include "masters/HeadOfficeRepair.h"
#include "masters/HontenDatabase.h"
#include "model/AppServices.h"

IMPLEMENT_DYNAMIC(CMeiboMember, CObject)

const char kRosterFileName[] = "日本貸金業協会名簿.TXT";

namespace {
// How many times a pass tries to write CREDIT.LST while another PC holds it.
constexpr int kCreditWriteTries = 10;
}  // namespace

namespace {

void Status(const CHeadOfficeAdjustHooks& hooks, const CString& text) {
    if (hooks.status) hooks.status(text);
}

CHonten* FindMainByName(CRecList<CHonten>& main, const CString& name) {
    for (INT_PTR i = 0; i < main.GetSize(); ++i)
        if (main[i]->name == name) return main[i];
    return nullptr;
}

// Looked up in the main list only: the holder's own lookup would reload a list this pass is editing.
CHonten* FindMainById(CRecList<CHonten>& main, int id) {
    for (INT_PTR i = 0; i < main.GetSize(); ++i)
        if (main[i]->id == id) return main[i];
    return nullptr;
}

// Above every maker id ever given, not only those the list still holds: a case may name a dropped one.
int NextMakerId(CHontenDatabase& honten) {
    int top = 0;
    CRecList<CHonten>& main = honten.Main();
    for (INT_PTR i = 0; i < main.GetSize(); ++i)
        if (main[i]->id <= kMakerHontenIdLimit && main[i]->id > top) top = main[i]->id;
    return std::max(top, honten.MakerIdsGiven()) + 1;
}

CString JoinAddress(const CString& line1, const CString& line2) {
    return line2.IsEmpty() ? line1 : line1 + " " + line2;
}

int LeadingNumber(const CString& text) {
    const char* p = text.GetString();
    while (*p == ' ') ++p;
    int value = 0;
    std::from_chars(p, p + strlen(p), value);
    return value;
}
}  // namespace

std::map<int, int> AdjustHeadOffices(CHontenDatabase& honten, CCreditDatabase& db, const CHeadOfficeAdjustHooks& hooks) {
    std::map<int, int> moved;
    CRecList<CCredit>& credits = db.Credits();
    CRecList<CHonten>& main = honten.Main();

    for (INT_PTR i = 0; i < credits.GetSize();) {
        CString& name = credits[i]->officialName;
        if (name == "三和ファイナンス株式会社") {
            name = "株式会社SFコーポレーション";
        } else if (name == "ディック") {
            name = "CFJ合同会社";
        } else if (name == "クォーク") {
            credits.DeleteAt(i);
            continue;
        } else if (name == "ジャックス") {
            name = "株式会社ジャックス";
        }
        ++i;
    }

    // Ids of head offices dropped below are not given again: a case may still name them.
    const int firstFree = NextMakerId(honten);
    for (INT_PTR i = 0; i < main.GetSize();) {
        bool used = false;
        for (INT_PTR c = 0; c < credits.GetSize() && !used; ++c) used = credits[c]->headOfficeId == main[i]->id;
        if (used) {
            ++i;
            continue;
        }
        CString text;
        text.Format("%sは利用されていません。", main[i]->name.GetString());
        Status(hooks, text);
        main.DeleteAt(i);
    }

    Status(hooks, "本店があり，本店IDを入れていない支店を調査");
    for (INT_PTR h = 0; h < main.GetSize(); ++h)
        for (INT_PTR i = 0; i < credits.GetSize(); ++i) {
            CCredit* c = credits[i];
            if (c->officialName != main[h]->name || c->headOfficeId == main[h]->id) continue;
            c->headOfficeId = main[h]->id;
            CString text;
            text.Format("%s(%s)の本店情報を設定", c->officialName.GetString(), c->branchName.GetString());
            Status(hooks, text);
        }

    int next = std::max(firstFree, NextMakerId(honten));
    for (INT_PTR i = 0; i < credits.GetSize();) {
        CCredit* c = credits[i];
        if (c->headOfficeId <= kMakerHontenIdLimit) {
            CHonten* h = FindMainById(main, c->headOfficeId);
            if (!h || h->name != c->officialName) c->headOfficeId = 0;
            ++i;
            continue;
        }
        if (CHonten* h = FindMainByName(main, c->officialName)) {
            c->headOfficeId = h->id;
            if (h->id < kMakerHontenIdLimit) {
                ++i;
                continue;
            }
        } else if (!hooks.stillExists || !hooks.stillExists(c->officialName)) {
            const CString gone = c->officialName;
            for (INT_PTR k = credits.GetSize() - 1; k >= 0; --k)
                if (credits[k]->officialName == gone) {
                    credits.DeleteAt(k);
                    if (k < i) --i;
                }
            continue;
        }
        const int old = c->headOfficeId;
        CString text;
        text.Format("%sの本店IDを%dから%dに変更", c->officialName.GetString(), old, next);
        Status(hooks, text);
        c->headOfficeId = next;
        CCredit* headBranch = nullptr;
        for (INT_PTR k = i + 1; k < credits.GetSize(); ++k) {
            if (credits[k]->headOfficeId != old) continue;
            credits[k]->headOfficeId = next;
            if (credits[k]->branchName.Find("本店") >= 0) headBranch = credits[k];
        }
        if (CHonten* h = FindMainById(main, old)) {
            // The claims of the cases keep the id of the head office they were given: they follow it.
            h->id = next;
            moved.emplace(old, next);
        } else {
            text.Format("%sの本店情報を追加", c->officialName.GetString());
            Status(hooks, text);
            auto* h2 = new CHonten;
            h2->id = next;
            h2->name = c->officialName;
            if (headBranch) {
                h2->address = JoinAddress(headBranch->address1, headBranch->address2);
                h2->postalCode = headBranch->postalCode;
            }
            main.Add(h2);
        }
        ++next;
        ++i;
    }
    return moved;
}

CAdjustStart AdjustStart(const CHontenDatabase& honten, CCreditDatabase& credits) {
    CAdjustStart start;
    start.honten = honten.Keep();
    for (INT_PTR i = 0; i < credits.Credits().GetSize(); ++i) {
        std::unique_ptr<CCredit> copy;
        if (const CCredit* c = credits.Credits()[i]) {
            copy = std::make_unique<CCredit>();
            copy->CopyFrom(*c);
        }
        start.credits.push_back(std::move(copy));
    }
    start.creditDirty = AppServices().dirtyMask & CCreditDatabase::kDirtyCredit;
    return start;
}

CStringArray SaveAdjustedHeadOffices(CHontenDatabase& honten, CCreditDatabase& credits, const std::map<int, int>& numbered,
                                     const EditCaseFn& editCase, bool* savedOut, const std::function<bool(unsigned)>& wait,
                                     CAdjustStart* start) {
    // The cases follow only lists that reached the disk: a claim moved to an id the saved list does
    // not hold would name another head office, or none, at the next start.
    if (savedOut) *savedOut = false;
    // HONTEN.LST is written twice around CREDIT.LST: first with the head offices the pass added and
    // still with those it took away (dropped, or numbered anew), which CREDIT.LST on disk may name;
    // once CREDIT.LST is written, without them. Stopped after any write, no creditor on disk names a
    // head office HONTEN.LST lacks.
    CRecList<CHonten>& main = honten.Main();
    std::vector<CHonten*> leaving;
    {
        CHontenDatabase onDisk;
        if (onDisk.LoadHonten())
            for (INT_PTR i = 0; i < onDisk.Main().GetSize(); ++i) {
                if (FindMainById(main, onDisk.Main()[i]->id)) continue;
                auto* copy = new CHonten;
                copy->CopyFrom(*onDisk.Main()[i]);
                leaving.push_back(copy);
            }
    }
    for (CHonten* h : leaving) main.Add(h);
    const auto letGo = [&] {
        for (CHonten* h : leaving)
            for (INT_PTR i = 0; i < main.GetSize(); ++i)
                if (main[i] == h) {
                    main.DeleteAt(i);
                    break;
                }
        leaving.clear();
    };
    if (!honten.SaveHonten()) {
        letGo();
        if (start) {
            honten.PutBack(start->honten);
            CRecList<CCredit>& list = credits.Credits();
            list.DeleteAll();
            for (auto& c : start->credits) list.Add(c.release());
            start->credits.clear();
            AppServices().dirtyMask = (AppServices().dirtyMask & ~CCreditDatabase::kDirtyCredit) | start->creditDirty;
        }
        AfxMessageBox("本店データベース（HONTEN.LST）を保存できなかったため、本店情報の自動付加は終わっていません。"
                      "債権者データベース（CREDIT.LST）も変更していません。",
                      MB_ICONEXCLAMATION);
        return {};
    }
    // A head office this pass numbered goes to a fresh id where another PC's pass gave the same id
    // meanwhile: its creditors and what follows it go there too, not to the other PC's.
    std::map<int, int> moved = numbered;
    for (const masters::CListMove& m : honten.MainMoves()) {
        for (INT_PTR i = 0; i < credits.Credits().GetSize(); ++i)
            if (credits.Credits()[i]->headOfficeId == m.from) credits.Credits()[i]->headOfficeId = m.to;
        for (auto& [from, to] : moved)
            if (to == m.from) to = m.to;
    }
    // Another PC holds CREDIT.LST only while it saves: the write waits for it a while, and merges
    // with what that PC saved. Not written, the creditors stay this PC's to write (the next pass
    // writes them first, as does the exit): left as the file has them, the next pass would drop the
    // head offices just saved as used by no creditor.
    AppServices().dirtyMask |= CCreditDatabase::kDirtyCredit;
    const bool saved = credits.WriteCreditList(kCreditWriteTries, wait);
    if (savedOut) *savedOut = saved;
    // Once the moves are noted for the cases: not written, the creditors on disk may still name what
    // the pass took away, and it stays in HONTEN.LST until a pass finds it used by no creditor.
    const auto writeHeadOfficesLeft = [&] {
        bool written = true;
        if (saved && !leaving.empty()) {
            letGo();
            AppServices().dirtyMask |= CHontenDatabase::kDirtyHonten;
            written = honten.SaveHonten();
        }
        leaving.clear();
        return written;
    };
    // The head offices are on disk under their new ids: what names them follows them now.
    if (!saved)
        AfxMessageBox("本店データベース（HONTEN.LST）は保存しましたが、債権者データベース（CREDIT.LST）は保存できませんでした。"
                      "債権者の本店情報の変更はこのPCに残してあり、もう一度本店情報の自動付加を行うときか、"
                      "プログラムを終了するときに保存します。",
                      MB_ICONEXCLAMATION);
    // A claim's id that a user head office holds is shown as that one, not the main list's.
    std::map<int, int> follow;
    for (const auto& [from, to] : moved) {
        bool user = false;
        for (INT_PTR i = 0; i < honten.User().GetSize() && !user; ++i) user = honten.User()[i]->id == from;
        if (!user) follow.emplace(from, to);
    }
    const auto to = [&](int id) {
        auto it = follow.find(id);
        return it == follow.end() ? id : it->second;
    };
    // The lists the pass could not write after CREDIT.LST, each told of by its save: the clerk then
    // hears once what the pass left undone, and it is not reported done.
    CString notWritten;
    const auto note = [&](const char* list) { notWritten += notWritten.IsEmpty() ? CString(list) : CString("、") + list; };
    if (!follow.empty()) {
        honten.RecordMoves(std::vector<std::pair<int, int>>(follow.begin(), follow.end()));
        if (!honten.SaveUserHonten()) note("UHONTEN.LST");
        // The office's own creditors and the index name head offices too, as the cases do: written
        // before HONTEN.LST lets go of what they named.
        credits.BringUserCreditsUpToDate();
        if (RepointCredits(credits.UserCredits(), to)) {
            AppServices().dirtyMask |= CCreditDatabase::kDirtyUser;
            if (!credits.SaveUserCredits()) note("USER.LST");
        }
        credits.RepointIndexHeadOffices(to);
    }
    // Not all written, the creditors on disk may still name what the pass took away: it stays.
    if (notWritten.IsEmpty() && !writeHeadOfficesLeft()) note("HONTEN.LST");
    leaving.clear();
    if (!notWritten.IsEmpty() && saved) {
        if (savedOut) *savedOut = false;
        AfxMessageBox(CString::Printf("%sを保存できなかったため、本店情報の自動付加は終わっていません。"
                                      "保存できなかった変更はこのPCに残してあり、プログラムを終了するときに保存します。",
                                      notWritten.GetString()),
                      MB_ICONEXCLAMATION);
    }
    if (follow.empty()) return {};
    return RepointCaseHeadOffices(to, editCase);
}

void SplitRosterAddress(const CString& address, CString& line1, CString& line2) {
    int blank = address.Find(' ');
    if (blank >= 0) {
        line1 = address.Left(blank);
        line2 = address.Mid(blank + 1);
        return;
    }
    const char* s = address.GetString();
    bool afterSingle = false;
    for (int i = 0; s[i];) {
        int len = MbCharLen(s + i);
        if (len == 2 && afterSingle) {
            line1 = address.Left(i);
            line2 = address.Mid(i);
            return;
        }
        afterSingle = len == 1;
        i += len;
    }
    line1 = address;
    line2.Empty();
}

namespace {
CString RosterName(const CString& raw) {
    CString name = raw;
    ToHankakuAlnum(name);
    return RemoveSpaces(name);
}
}  // namespace

bool ReadRoster(const char* path, CMeiboMemberArray& members) {
    CCsvFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeText)) return false;
    while (file.ReadLine()) {
        CString field[7];
        for (int f = 0; f < 7; ++f) file.GetField(f, field[f]);
        if (LeadingNumber(field[0]) < 1) continue;
        auto* m = new CMeiboMember;
        m->registrationNumber = field[2];
        m->companyName = RosterName(field[3]);
        m->postalCode = field[4];
        CString address = field[5];
        ToHankakuAlnum(address);
        SplitRosterAddress(address, m->address1, m->address2);
        m->phone = field[6];
        members.Add(m);
    }
    // A lender the roster does not list; its name goes through the roster's own spelling rule so
    // that it meets the head office and creditor written with half-width letters.
    auto* sf = new CMeiboMember;
    sf->companyName = RosterName("株式会社ＳＦコーポレーション");
    members.Add(sf);
    return true;
}

void ApplyRoster(CHontenDatabase& honten, CCreditDatabase& db, const CMeiboMemberArray& members) {
    CRecList<CCredit>& credits = db.Credits();
    CRecList<CHonten>& main = honten.Main();
    honten.EnsureLoaded();
    // The ids and codes of what the roster drops are not given again: a case may still name them.
    const int firstFreeId = NextMakerId(honten);

    for (INT_PTR h = main.GetSize() - 1; h >= 0; --h) {
        CString name = main[h]->name;
        ToHankakuAlnum(name);
        const CMeiboMember* found = nullptr;
        for (INT_PTR m = 0; m < members.GetSize() && !found; ++m)
            if (members[m]->companyName == name) found = members[m];
        if (found) {
            main[h]->address = JoinAddress(found->address1, found->address2);
            main[h]->postalCode = found->postalCode;
            main[h]->registrationNumber = found->registrationNumber;
            continue;
        }
        const int id = main[h]->id;
        for (INT_PTR i = credits.GetSize() - 1; i >= 0; --i)
            if (credits[i]->headOfficeId == id) credits.DeleteAt(i);
        main.DeleteAt(h);
    }

    int nextId = std::max(firstFreeId, NextMakerId(honten));
    for (INT_PTR i = 0; i < credits.GetSize(); ++i) ToHankakuAlnum(credits[i]->officialName);
    db.BringUserCreditsUpToDate();
    // The new lenders' codes are given once all are known: above every code the list ever gave (what
    // this pass dropped among them), and none that the office's creditors or its cases hold.
    std::vector<CCredit*> lenders;

    for (INT_PTR m = 0; m < members.GetSize(); ++m) {
        const CMeiboMember& member = *members[m];
        if (FindMainByName(main, member.companyName)) continue;
        auto* h = new CHonten;
        h->id = nextId;
        h->name = member.companyName;
        h->registrationNumber = member.registrationNumber;
        h->postalCode = member.postalCode;
        h->address = JoinAddress(member.address1, member.address2);
        main.Add(h);
        auto* c = new CCredit;
        c->headOfficeId = nextId++;
        c->officialName = member.companyName;
        c->branchName = "本店";
        CString shortName = member.companyName;
        for (const char* form : {"株式会社", "有限会社", "合同会社", "一般社団法人"}) ReplaceFirst(shortName, form, "");
        c->shortName = shortName;
        c->postalCode = member.postalCode;
        c->address1 = member.address1;
        c->address2 = member.address2;
        c->phone = member.phone;
        c->flags = 0;
        lenders.push_back(c);
    }
    const std::vector<int> codes = db.NewMakerCodes((int)lenders.size());
    for (size_t i = 0; i < lenders.size(); ++i) {
        lenders[i]->code = codes[i];
        credits.Add(lenders[i]);
    }

    for (INT_PTR i = 0; i < credits.GetSize(); ++i) {
        CCredit* c = credits[i];
        const CString& n = c->officialName;
        if (n.Find("銀行") >= 0 || n.Find("金庫") >= 0)
            c->flags = 16;
        else if (n.Left(2) == "JA")
            c->flags = 32;
        else if (n.Find("役所") >= 0 || n.Find("役場") >= 0)
            c->flags = 8;
        else if (c->flags == 0)
            c->flags = 1;
    }

    for (INT_PTR i = 0; i < credits.GetSize(); ++i) {
        CCredit* c = credits[i];
        if (c->officialName == "SFコーポレーション") {
            c->officialName = "株式会社SFコーポレーション";
            c->shortName = "SFコーポレーション";
        } else if (c->officialName == "CFJ株式会社") {
            c->officialName = "CFJ合同会社";
            c->shortName = "CFJ";
        }
        if (CHonten* h = FindMainByName(main, c->officialName)) {
            c->headOfficeId = h->id;
            if (c->flags == 1) c->flags = 0;
        }
    }

    for (INT_PTR i = credits.GetSize() - 1; i >= 0; --i)
        if (credits[i]->flags == 1) credits.DeleteAt(i);
}
