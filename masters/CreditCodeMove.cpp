// Moving this PC's creditors to new codes in the cases that name them, and the codes cases use.
#include "masters/CreditDatabase.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/MessageBox.h"
#include "core/Paths.h"
#include "core/SafeFile.h"
#include "masters/ListFile.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/CustLock.h"
#include "model/EveryDebtor.h"
#include "model/Saikens.h"

namespace {

// Gives the case's claims on the moved creditor under its old code the new one; true when any did.
bool MoveCodesInCase(CCust& cust, const CString& shortName, const CString& branchName, int from, int to) {
    bool any = false;
    for (INT_PTR k = 0; k < cust.CreditList.GetSize(); ++k) {
        CSaikens* s = cust.CreditList.GetAt(k);
        if (!s || s->credit.code != from || s->credit.shortName != shortName || s->credit.branchName != branchName)
            continue;
        s->credit.code = to;
        any = true;
    }
    if (any) cust.SetModified();
    return any;
}

bool NamesCreditorUnder(const CCust& cust, const CString& shortName, const CString& branchName, int code) {
    for (INT_PTR k = 0; k < cust.CreditList.GetSize(); ++k) {
        const CSaikens* s = cust.CreditList.GetAt(k);
        if (s && s->credit.code == code && s->credit.shortName == shortName && s->credit.branchName == branchName)
            return true;
    }
    return false;
}

// Tells, from a case file's bytes alone, whether it may name a creditor under a code: the file holds
// a creditor record of that code, short name and branch as the archive writes one (version 1, code,
// flag word, short name, branch). Cases are many and few name a moved creditor: the others are not
// read in full. A file's time never decides: the clocks of the PCs and of the file server differ,
// and a case copied keeps the time it had.
class CCaseFileScan {
public:
    CCaseFileScan(const CString& shortName, const CString& branchName, int code) : m_code(code) {
        CMemFile mem;
        CArchive ar(&mem, CArchive::store);
        ar << shortName << branchName;
        ar.Close();
        m_names = mem.Detach();
    }
    CCaseFileScan(const CCaseFileScan&) = delete;
    CCaseFileScan& operator=(const CCaseFileScan&) = delete;

    bool MayName(const CString& path) {
        // A save cut short left the case it meant in a journal beside the file, whatever the file's
        // bytes say: the full read puts it back.
        if (!m_files.Read(path, m_bytes)) return true;
        return MayName(m_bytes);
    }
    bool MayName(const std::vector<BYTE>& bytes) const {
        const BYTE code[4] = {(BYTE)m_code, (BYTE)(m_code >> 8), (BYTE)(m_code >> 16), (BYTE)(m_code >> 24)};
        for (auto at = bytes.begin(); (at = std::search(at, bytes.end(), m_names.begin(), m_names.end())) != bytes.end();
             ++at) {
            const size_t pos = (size_t)(at - bytes.begin());
            if (pos >= 9 && bytes[pos - 9] == 1 && std::equal(code, code + 4, bytes.begin() + (ptrdiff_t)(pos - 8)))
                return true;
        }
        return false;
    }
    int Code() const { return m_code; }

private:
    int m_code;
    std::vector<BYTE> m_names;
    std::vector<BYTE> m_bytes;
    CCaseFileBytes m_files;
};

// What a file was when its bytes were read: the same identity, size and times later mean the same
// bytes.
struct CFileSeen {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    timespec mtime{}, ctime{};
    explicit CFileSeen(const struct stat& st)
        : dev(st.st_dev), ino(st.st_ino), size(st.st_size), mtime(st.st_mtim), ctime(st.st_ctim) {}
    bool operator==(const CFileSeen& o) const {
        return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
               mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
    }
};

}  // namespace

// The files the look for free codes read, each as it was before its bytes were read, and for each
// creditor about to move the files whose bytes may name it.
struct CCreditDatabase::CCaseLooks {
    struct Look {
        std::unique_ptr<CCaseFileScan> scan;
        CString shortName, branchName;
        std::unordered_map<std::string, bool> mayName;
    };
    std::vector<Look> looks;
    std::unordered_map<std::string, CFileSeen> seen;

    Look* Find(int code, const CString& shortName, const CString& branchName) {
        for (Look& l : looks)
            if (l.scan->Code() == code && l.shortName == shortName && l.branchName == branchName) return &l;
        return nullptr;
    }
    // What the look saw of the file where it is unchanged since; else its bytes as they are now.
    bool MayName(Look& look, const CString& path, CCaseFileScan& scan) {
        const std::string key = path.GetString();
        const auto it = look.mayName.find(key);
        const auto was = seen.find(key);
        struct stat now;
        if (it != look.mayName.end() && was != seen.end() && files.Status(path, now) && CFileSeen(now) == was->second)
            return it->second;
        return scan.MayName(path);
    }
    CCaseFileBytes files;
};

void CCreditDatabase::MoveClaimCodes(const CMovedCode& m) {
    CCustLock* held = AppServices().custLock;
    CCust* heldCase = held ? held->cust : nullptr;
    auto notReached = [&](const CCust& c) {
        CString s;
        s.Format("債務者[%s]は他のPCで使用中のため、%sの債権者コードを%dに変更できませんでした。", c.Name.GetString(),
                 m.name.GetString(), m.to);
        AfxMessageBox(s, MB_ICONEXCLAMATION);
    };
    // A case file that cannot be read is named once, with the others, when the command ends.
    CCaseReadErrors unread;
    // The case held here is written when it is let go, after this save.
    if (heldCase && !held->readOnly) MoveCodesInCase(*heldCase, m.shortName, m.branchName, m.from, m.to);
    // Every case of the data folder, also in folders not read yet. The move runs to its end: a case
    // it left out would name another company.
    const CDebtorStep progress = DebtorProgress("債権者コードを変更しています...", false);
    std::vector<CListedDebtor> debtors;
    int heads = 0;
    EveryDebtor(debtors, [&](int read, int listed) {
        heads = read;
        return progress(read, 2 * listed);
    });
    CCaseFileScan scan(m.shortName, m.branchName, m.from);
    // The look for free codes of this save read the files for this creditor already.
    const std::shared_ptr<CCaseLooks> looks = m_caseLooks;
    CCaseLooks::Look* ahead = looks ? looks->Find(m.from, m.shortName, m.branchName) : nullptr;
    const int total = heads + (int)debtors.size();
    for (size_t n = 0; n < debtors.size(); ++n) {
        progress(heads + (int)n, total);
        CCust* c = debtors[n].cust;
        // The held case's file, whichever entry names it.
        if (heldCase && (c == heldCase || IsSamePath(c->filePath, heldCase->filePath))) {
            // Shown read-only here: another PC holds it.
            if (c == heldCase && held->readOnly && NamesCreditorUnder(*c, m.shortName, m.branchName, m.from))
                notReached(*c);
            continue;
        }
        // The file decides, not what this list read of it: another PC may have written it since.
        if (!(ahead ? looks->MayName(*ahead, c->filePath, scan) : scan.MayName(c->filePath))) continue;
        CCust whole;
        whole.filePath = c->filePath;
        if (!whole.ReloadIfNewer(true)) {
            if (PathExists(c->filePath)) notReached(*c);
            continue;
        }
        if (!NamesCreditorUnder(whole, m.shortName, m.branchName, m.from)) continue;
        CCustLock lock;
        CCust* opened = lock.Open(debtors[n].index, true);
        if (opened && lock.IsLocked()) {
            MoveCodesInCase(*opened, m.shortName, m.branchName, m.from, m.to);
            lock.Close();
            continue;
        }
        if (opened) lock.Close();  // opened read-only: only let go
        // A case that left its path while the clerk was asked was told as gone: once is its word.
        if (!lock.left) notReached(*c);
    }
    // A note serves its one move; the notes go once every move took its own.
    if (ahead) {
        std::erase_if(looks->looks, [ahead](const CCaseLooks::Look& l) { return &l == ahead; });
        if (looks->looks.empty() && m_caseLooks == looks) m_caseLooks.reset();
    }
}

void CCreditDatabase::CollectUsedCodes(std::set<int>& used, int from, int wanted, const std::vector<CCredit*>& moving) {
    m_caseLooks.reset();
    std::shared_ptr<CCaseLooks> looks;
    if (!moving.empty()) {
        looks = std::make_shared<CCaseLooks>();
        for (const CCredit* o : moving) {
            CCaseLooks::Look look;
            look.scan = std::make_unique<CCaseFileScan>(o->shortName, o->branchName, o->code);
            look.shortName = o->shortName;
            look.branchName = o->branchName;
            looks->looks.push_back(std::move(look));
        }
    }
    for (INT_PTR i = 0; i < m_users.GetSize(); ++i) used.insert(m_users[i]->code);
    for (INT_PTR i = 0; i < m_credits.GetSize(); ++i) used.insert(m_credits[i]->code);
    CollectMakerCodes(used);
    // Every case of the office, also in folders not opened yet; the cases held in full here say what
    // they hold (the one open may hold claims not saved yet). The reading runs to its end: a case it
    // left out could name the code given.
    std::vector<CListedDebtor> debtors;
    EveryDebtor(debtors, DebtorProgress("債務者のデータを読み込んでいます...", false));
    for (const CListedDebtor& d : debtors) {
        CCust* cust = d.cust;
        for (INT_PTR k = 0; k < cust->CreditList.GetSize(); ++k) {
            CSaikens* s = cust->CreditList.GetAt(k);
            if (!s) {
                CString msg;
                msg.Format("%sの共通処理・債権者情報が破損しています。", cust->Name.GetString());
                AfxMessageBox(msg, MB_ICONEXCLAMATION);
                continue;
            }
            used.insert(s->claimId);
            used.insert(s->credit.code);
        }
    }
    // The files decide as well: a case read header-only holds no claims here, and another PC may have
    // written any case since. Only the free codes about to be given are looked for in their bytes; a
    // code the bytes may name is passed by.
    CCaseFileBytes files;
    std::vector<unsigned char> bytes;
    for (int lo = from, pass = 0;; ++pass) {
        // Never past the last code an int holds: from the lowest on, as the codes given are.
        const std::vector<int> free = FreeCodes(lo, wanted + 8, [&](int c) { return used.count(c) > 0; });
        if (free.empty()) return;
        const std::set<int> candidates(free.begin(), free.end());
        const int low = *candidates.begin(), hi = *candidates.rbegin();
        std::set<int> named;
        for (const CListedDebtor& d : debtors) {
            // The creditors about to move are looked for in the first reading of each file.
            struct stat status;
            if (files.Read(d.cust->filePath, bytes, &status)) {
                CaseBytesIdsBetween(bytes, low, hi, named);
                if (looks && pass == 0) {
                    const std::string key = d.cust->filePath.GetString();
                    looks->seen.insert_or_assign(key, CFileSeen(status));
                    for (CCaseLooks::Look& l : looks->looks) l.mayName[key] = l.scan->MayName(bytes);
                }
                continue;
            }
            // A save cut short: the case it meant, read whole (the journal put back).
            if (std::unique_ptr<CCust> whole = CCust::ReadWhole(d.cust->filePath)) {
                for (INT_PTR k = 0; k < whole->CreditList.GetSize(); ++k) {
                    if (const CSaikens* s = whole->CreditList.GetAt(k)) {
                        named.insert(s->claimId);
                        named.insert(s->credit.code);
                    }
                }
            }
        }
        int freeLeft = 0;
        for (int c : candidates) {
            if (named.count(c)) used.insert(c);
            else ++freeLeft;
        }
        if (freeLeft >= wanted) {
            m_caseLooks = looks;
            return;
        }
        lo = free.back() == INT_MAX ? 1 : free.back() + 1;
    }
}
