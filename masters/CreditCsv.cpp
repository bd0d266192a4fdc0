// CSV export and import of CREDIT.LST and USER.LST.
#include <algorithm>
#include <climits>
#include <fstream>
#include <functional>
#include <set>
#include <vector>

#include "common/Amount.h"
#include "core/Paths.h"
#include "common/Prefecture.h"
#include "common/TextConvert.h"
#include "core/MessageBox.h"
#include "masters/CreditDatabase.h"
#include "masters/CsvImport.h"
#include "model/AppServices.h"

using namespace masters;

namespace {

// code, flag word, formal name, branch, short name, prefecture, postal code, address lines, phone, fax.
CStringArray CommonFields(const CCredit& c, const CString& fax) {
    CStringArray f;
    f.Add(IntToText(c.code));
    f.Add(IntToText(c.flags));
    f.Add(c.officialName);
    f.Add(c.branchName);
    f.Add(c.shortName);
    f.Add(FindPrefecture(c.address1));
    f.Add(c.postalCode);
    f.Add(c.address1);
    f.Add(c.address2);
    f.Add(c.phone);
    f.Add(fax);
    return f;
}

void SetTexts(CCredit& c, const CStringArray& f, int official, int postal) {
    c.officialName = f[official];
    c.branchName = f[official + 1];
    c.shortName = f[official + 2];
    c.postalCode = f[postal];
    c.address1 = f[postal + 1];
    c.address2 = f[postal + 2];
    c.phone = f[postal + 3];
    c.fax = f[postal + 4];
}

void HankakuTexts(CCredit& c) {
    ToHankakuAlnum(c.postalCode);
    ToHankakuAlnum(c.address1);
    ToHankakuAlnum(c.address2);
    ToHankakuAlnum(c.phone);
    ToHankakuAlnum(c.fax);
}

}  // namespace

BOOL CCreditDatabase::ExportCreditCsv(const char* path) {
    // Unsaved edits would be lost by reading the whole file for the export.
    if ((AppServices().dirtyMask & kDirtyCredit) && !SaveCreditList()) return FALSE;
    ReadAllForExport();
    CCsvExport out(path);
    out.Raw("ID,フラグ,正式名称,支店名,略称,都道府県,郵便番号,住所１,住所２,電話番号,ファックス番号,本店ID\r\n");
    for (INT_PTR i = 0; i < m_credits.GetSize(); ++i) {
        const CCredit& c = *m_credits[i];
        if (c.flags & 0x7) continue;
        CString fax = c.fax;
        fax.TrimRight();
        CStringArray f = CommonFields(c, fax);
        f.Add(IntToText(c.headOfficeId));
        out.Line(f);
    }
    bool ok = out.Close();
    LoadCreditList();
    return ok;
}

BOOL CCreditDatabase::ExportUserCreditCsv(const char* path) {
    Load();
    CCsvExport out(path);
    out.Raw("ID,フラグ,正式名称,支店名,略称,都道府県,郵便番号,住所１,住所２,電話番号,ファックス番号,フラグ,本店ID\r\n");
    for (INT_PTR i = 0; i < m_users.GetSize(); ++i) {
        const CCredit& c = *m_users[i];
        if (c.flags & 0x7) continue;
        CStringArray f = CommonFields(c, c.fax);
        f.Add(IntToText(c.flags));
        f.Add(IntToText(c.headOfficeId));
        out.Line(f);
    }
    return out.Close();
}

BOOL CCreditDatabase::ImportCreditCsv(const char* path) {
    int renumbered = 0;
    // An import still waiting for the file (another PC held it) stays the list where this one is refused.
    CRecList<CCredit> waiting;
    std::set<const CCredit*> waitingPending, waitingAwaiting;
    bool waits = false, waitingCodesPending = false;
    int waitingGiven = 0;
    const BOOL ok = RunImport(
        path, true, {"ID", "正式名称"}, "CREDIT.LST",
        [&] {
            if (m_replaceCredits) {
                waits = true;
                for (INT_PTR i = 0; i < m_credits.GetSize(); ++i) waiting.Add(m_credits[i]);
                m_credits.RemoveAll();
                waitingPending = m_creditPendingRows;
                waitingAwaiting = m_creditAwaiting;
                waitingCodesPending = m_creditCodesPending;
                waitingGiven = m_codesGiven;
            }
            // What the import replaces is the file as it is now (as it was when an import still waiting
            // began): what another PC or the maker's update writes before the import's write joins it there.
            __time64_t overTime = 0;
            std::vector<BYTE> over;
            bool overRead = false;
            if (m_replaceCredits) {
                overRead = m_creditBaseRead;
                overTime = m_creditFile.Time();
                over = m_creditFile.Bytes();
            } else {
                const CString list = CreditPath();
                overTime = FileTime(list);
                overRead = overTime != 0 && ReadWholeFile(list, over);
            }
            ClearCredits();
            if (overRead) {
                m_creditFile.Keep(overTime, std::move(over));
                m_creditBaseRead = true;
            }
            m_importNumbered.clear();
            m_importRefused.clear();
            m_importRefusedHeads.clear();
            m_importRefusedFlags.clear();
            m_creditImport = true;
        },
        [&](const CString& line) { ParseCreditCsvRow(line); },
        [&] {
            m_creditImport = false;
            // A list of more records than a list holds could not be read again by any PC.
            if (m_credits.GetSize() > kMaxCredits) {
                TellTooManyRows("CREDIT.LST", kMaxCredits);
                m_importNumbered.clear();
                ClearCredits();
                if (!waits) {
                    LoadAllCredits();
                    return FALSE;
                }
                for (INT_PTR i = 0; i < waiting.GetSize(); ++i) m_credits.Add(waiting[i]);
                waiting.RemoveAll();
                m_creditPendingRows = std::move(waitingPending);
                m_creditAwaiting = std::move(waitingAwaiting);
                m_creditCodesPending = waitingCodesPending;
                m_codesGiven = waitingGiven;
                m_creditDamaged = false;
                m_replaceCredits = true;
                m_allLoaded = 1;
                BuildCompanyNameMaps();
                return FALSE;
            }
            // Rows without a code, and later rows of a code, take codes as the roster's new lenders do,
            // at the write under the file's lock: another PC's save just before may give the next ones.
            m_creditCodesPending = true;
            m_creditPendingRows = std::move(m_importNumbered);
            m_importNumbered.clear();
            // Until that write none of them may be chosen for a case.
            m_creditAwaiting.clear();
            std::set<int> named;
            for (INT_PTR i = 0; i < m_credits.GetSize(); ++i) {
                const CCredit* c = m_credits[i];
                if (m_creditPendingRows.count(c) || !named.insert(c->code).second) m_creditAwaiting.insert(c);
            }
            m_creditRenumbered = 0;
            m_creditDamaged = false;  // replaced on purpose
            m_replaceCredits = true;
            m_allLoaded = 1;
            AppServices().dirtyMask |= kDirtyCredit;
            const BOOL saved = WriteCreditList();
            renumbered = m_creditRenumbered;
            BuildCompanyNameMaps();
            return saved;
        },
        [&] { return ImportNote(renumbered); });
    m_creditImport = false;
    return ok;
}

BOOL CCreditDatabase::ImportUserCreditCsv(const char* path) {
    std::set<int> used;
    int renumbered = 0;
    int fresh = 1;
    BOOL ok = RunImport(
        path, false, {"ID", "正式名称"}, "USER.LST",
        [&] {
            // What the clerk replaces is the list as this PC last read it (read now if not yet).
            if (m_userFile.Time() == 0 && m_users.IsEmpty()) LoadUserCredits();
            std::optional<std::vector<BYTE>> over;
            if (m_userFile.Time() != 0) over = m_userFile.Bytes();
            ClearUserCredits();
            m_importOver = std::move(over);
            m_importNumbered.clear();
            m_importRefused.clear();
            m_importRefusedHeads.clear();
            m_importRefusedFlags.clear();
            // Rows without a code take the next free ones: as many free codes as there may be rows
            // (each may pass over one given before) are looked for in the cases.
            const int wanted = 2 * (int)std::min<LONGLONG>(CountLineEnds(path, 1), kMaxCredits) + 1;
            fresh = FirstFreshUserCode(wanted);
            CollectUsedCodes(used, std::max((int)m_credits.GetSize() + 1, fresh), wanted);
            m_importCodes = &used;
        },
        [&](const CString& line) { ParseUserCreditCsvRow(line); },
        [&] {
            if (m_users.GetSize() > kMaxCredits) {
                TellTooManyRows("USER.LST", kMaxCredits);
                m_importNumbered.clear();
                m_importCodes = nullptr;
                ClearUserCredits();
                LoadUserCredits();
                BuildCompanyNameMaps();
                return FALSE;
            }
            // Rows without a code, and later rows of a code, in one pass: the next codes no row,
            // creditor or case holds.
            renumbered = RenumberSharedCodes(m_users, [&](int count) {
                std::set<int> held;
                for (INT_PTR i = 0; i < m_users.GetSize(); ++i) held.insert(m_users[i]->code);
                const int from = (int)std::min<LONGLONG>(
                    std::max<LONGLONG>(m_users.GetSize() + m_credits.GetSize() + 1, fresh), INT_MAX);
                return FreeCodes(from, count, [&](int n) { return used.count(n) || held.count(n); });
            });
            m_importCodes = nullptr;
            m_userDamaged = false;
            AppServices().dirtyMask |= kDirtyUser;
            // The imported list is the list: nothing of the old file is merged back, whether it was
            // read in this run or not.
            m_replaceUserFile = true;
            BOOL saved = SaveUserCredits();
            // Dropped (another PC saved since this PC's read): no row of the CSV was given a code.
            if (!saved && !m_replaceUserFile) {
                renumbered = 0;
                m_importRefused.clear();
                m_importRefusedHeads.clear();
                m_importRefusedFlags.clear();
            }
            BuildCompanyNameMaps();
            return saved;
        },
        [&] { return ImportNote(renumbered); });
    m_importCodes = nullptr;
    return ok;
}

BOOL CCreditDatabase::ParseCreditCsvRow(const char* line) {
    CStringArray f = SplitRow(line, 12);
    if (f[0] == "ID") return TRUE;
    int code = 0;
    const CodeField first = ReadCodeField(f[0], code);
    if (first == CodeField::notCode) {
        m_importRefused.push_back(line);
        return TRUE;
    }
    bool layoutA = first != CodeField::name;
    int headOffice = 0;
    if (!ReadIdField(f[layoutA ? 11 : 8], headOffice)) {
        m_importRefusedHeads.push_back(line);
        return TRUE;
    }
    // A flag field too large for a flag leaves the row out, as in USER.LST, named at the end.
    int flags = 0;
    if (layoutA && !ReadFlagField(f[1], flags)) {
        m_importRefusedFlags.push_back(line);
        return TRUE;
    }
    CCredit* c = new CCredit;
    // A row without a code is given one with the rest at the save (0 until then).
    if (layoutA) {
        c->code = code;
        if (code < 1) m_importNumbered.insert(c);
        c->flags = flags;
        SetTexts(*c, f, 2, 6);
        c->headOfficeId = headOffice;
    } else {
        if (f[0] == "正式名称") {
            delete c;
            return TRUE;
        }
        SetTexts(*c, f, 0, 3);
        HankakuTexts(*c);
        m_importNumbered.insert(c);
        c->headOfficeId = headOffice;
    }
    if (c->code < 1 && !m_creditImport) {
        m_importNumbered.erase(c);
        c->code = NewMakerCodes(1).at(0);
    }
    m_credits.Add(c);
    return TRUE;
}

BOOL CCreditDatabase::ParseUserCreditCsvRow(const char* line) {
    CStringArray f = SplitRow(line, 13);
    if (f[0] == "ID") return TRUE;
    int code = 0;
    const CodeField first = ReadCodeField(f[0], code);
    if (first == CodeField::notCode) {
        m_importRefused.push_back(line);
        return TRUE;
    }
    int headOffice = 0;
    if (!ReadIdField(f[first == CodeField::code ? 12 : 9], headOffice)) {
        m_importRefusedHeads.push_back(line);
        return TRUE;
    }
    // The flag field, of a row with a code or without: a number too large for a flag leaves the row
    // out, named with the rest at the end.
    int flags = 0;
    if (!ReadFlagField(f[first == CodeField::code ? 1 : 8], flags)) {
        m_importRefusedFlags.push_back(line);
        return TRUE;
    }
    CCredit* c = new CCredit;
    if (first == CodeField::code) {
        c->code = code;
        c->flags = flags;
        SetTexts(*c, f, 2, 6);
        c->headOfficeId = headOffice;
        if (m_importCodes) m_importCodes->insert(code);
    } else {
        if (f[0] == "正式名称") {
            delete c;
            return TRUE;
        }
        SetTexts(*c, f, 0, 3);
        HankakuTexts(*c);
        c->flags = flags;
        c->headOfficeId = headOffice;
        // In an import the row is given a code with the rest at the save (0 until then).
        c->code = m_importCodes ? 0 : NewCreditId();
        m_importNumbered.insert(c);
    }
    m_users.Add(c);
    return TRUE;
}

int CCreditDatabase::RenumberSharedCodes(CRecList<CCredit>& list, const std::function<std::vector<int>(int)>& fresh) {
    std::set<int> named, kept;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        if (!m_importNumbered.count(list[i])) named.insert(list[i]->code);
    std::vector<CCredit*> moving;
    int renumbered = 0;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        CCredit* c = list[i];
        const bool namedHere = !m_importNumbered.count(c);
        if (namedHere ? kept.insert(c->code).second : c->code >= 1 && !named.count(c->code)) continue;
        if (namedHere) ++renumbered;
        moving.push_back(c);
    }
    m_importNumbered.clear();
    if (moving.empty()) return 0;
    const std::vector<int> codes = fresh((int)moving.size());
    for (size_t i = 0; i < moving.size() && i < codes.size(); ++i) moving[i]->code = codes[i];
    return renumbered;
}

CString CCreditDatabase::ImportNote(int renumbered) const {
    CString note;
    if (renumbered != 0)
        note = CString::Printf("債権者コードが重複していた%d件には、新しい債権者コードを付けました", renumbered);
    for (const CString& refused :
         {RefusedRowsNote("債権者コード", m_importRefused), RefusedRowsNote("本店ID", m_importRefusedHeads),
          RefusedRowsNote("フラグ", m_importRefusedFlags)}) {
        if (!note.IsEmpty() && !refused.IsEmpty()) note += "\n";
        note += refused;
    }
    return note;
}
