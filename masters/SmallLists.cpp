/*
 * Loads, matches and saves three small record lists. The guarantor list is read on first use by
 * EnsureLoaded, which Add and Save both call, and a bit in AppServices().dirtyMask carries its
 * unsaved state from Add to a successful Save. SameGuarantor is the one test of identity behind
 * both Contains and the record keys given to CListFile. The merger list is only read, afresh at
 * each Load, while the office list can also be rebuilt from a CSV, row by row, and then saved.
 */
#include "masters/SmallLists.h"

#include <memory>


#include "common/Csv.h"
#include "common/EraDate.h"
#include "common/TextConvert.h"
#include "core/MessageBox.h"
#include "masters/CreditDatabase.h"
#include "masters/CsvImport.h"
#include "model/AppServices.h"

using namespace masters;

// ---- guarantors ----

bool GuarantorTextsAgree(const char* a, const char* b) {
    CString x(a), y(b);
    ToHankakuAscii(x);
    ToHankakuAscii(y);
    return CompareIgnoringSpaces(x, y) == 0;
}

bool BirthdaysAgree(const char* a, const char* b) {
    // A blank birthday agrees with any other, so a record without one matches two namesakes born
    // on different days. Equal text settles the matter before any parsing; otherwise both texts
    // must read as dates, and an unreadable one disagrees.
    if (IsBlankText(a) || IsBlankText(b) || GuarantorTextsAgree(a, b)) return true;
    CDate x, y;
    return ReadTypedDate(a, x) && ReadTypedDate(b, y) && x.IsEqual(y);
}

bool SameGuarantor(const char* name, const char* address, const char* birthday, const char* otherName,
                   const char* otherAddress, const char* otherBirthday) {
    return GuarantorTextsAgree(name, otherName) && GuarantorTextsAgree(address, otherAddress) &&
           BirthdaysAgree(birthday, otherBirthday);
}

namespace {

// The function at the end must stay the rule Contains uses, or a merge and Add would differ on
// what a duplicate is.
const CListKeys<CComaker2> kComakerKeys = {
    &CComaker2::id,
    &CComaker2::name,
    {{"氏名", &CComaker2::name},
     {"郵便番号", &CComaker2::postalCode},
     {"住所", &CComaker2::address},
     {"続柄", &CComaker2::relation},
     {"備考", &CComaker2::remarks},
     {"電話番号", &CComaker2::phone},
     {"FAX番号", &CComaker2::fax},
     {"生年月日", &CComaker2::birthday},
     {"ふりがな", &CComaker2::reading},
     {"予備1", &CComaker2::spareText1},
     {"予備2", &CComaker2::spareText2}},
    {},
    1,
    [](const CComaker2& a, const CComaker2& b) {
        return SameGuarantor(a.name, a.address, a.birthday, b.name, b.address, b.birthday);
    },
};

}  // namespace

CComakerDatabase::CComakerDatabase() { m_file.keys = &kComakerKeys; }

CString CComakerDatabase::Path() const { return AppServices().dataFolder + "\\COMAKER.LST"; }

void CComakerDatabase::Forget() {
    // Record pointers obtained earlier from Add or List() must not be used after this.
    m_file.list.DeleteAll();
    // What was known of the old folder's file goes with its records (the ids it gave and moved, the
    // records as read): a folder without a list yet starts its own numbering, and its file never
    // carries the other folder's. What the old file's savers must hear is told first.
    m_file.Release();
    std::destroy_at(&m_file);
    std::construct_at(&m_file);
    // The rebuilt object has lost the keys the constructor set; they must be back before the next
    // load or save.
    m_file.keys = &kComakerKeys;
    m_loaded = false;
}

BOOL CComakerDatabase::EnsureLoaded() {
    if (m_loaded) return TRUE;
    CRecList<CComaker2> added;  // records of this run before the first read
    for (INT_PTR i = 0; i < m_file.list.GetSize(); ++i) added.Add(m_file.list[i]);
    m_file.list.RemoveAll();
    BOOL ok = m_file.Load(Path(), kMaxComakers);
    // A missing file counts as loaded, since there is nothing to read. A file that exists but
    // fails to load leaves the flag false, so the next use tries again.
    m_loaded = ok || !PathExists(Path());
    for (INT_PTR i = 0; i < added.GetSize(); ++i) {
        CComaker2* r = added[i];
        if (Contains(r->name, r->address, r->birthday)) {
            delete r;
            continue;
        }
        // The id given before the read may also stand in the file, so each kept record takes a new
        // one after the load.
        r->id = m_file.NewId();
        m_file.list.Add(r);
    }
    added.RemoveAll();
    return ok;
}

BOOL CComakerDatabase::Contains(const char* name, const char* address, const char* birthday) const {
    for (INT_PTR i = 0; i < m_file.list.GetSize(); ++i)
        if (SameGuarantor(m_file.list[i]->name, m_file.list[i]->address, m_file.list[i]->birthday, name, address,
                          birthday))
            return TRUE;
    return FALSE;
}

// Returns null when the person is already registered. Otherwise the list owns the copy returned,
// and CopyFrom runs before the id is set so that the new id stands.
CComaker2* CComakerDatabase::Add(const CComaker2& rec) {
    EnsureLoaded();
    if (Contains(rec.name, rec.address, rec.birthday)) return nullptr;
    CComaker2* r = new CComaker2;
    r->CopyFrom(rec);
    r->id = m_file.NewId();
    m_file.list.Add(r);
    AppServices().dirtyMask |= kDirtyComaker;
    return r;
}

BOOL CComakerDatabase::Save() {
    EnsureLoaded();
    if (!m_file.Save(Path())) return FALSE;
    AppServices().dirtyMask &= ~kDirtyComaker;
    ReportClashes(m_file.clashes);
    return TRUE;
}

// ---- municipal mergers ----

BOOL CGappeiList::Load() {
    m_list.DeleteAll();
    CString path = AppServices().otherFolder + "\\gappei.csv";
    CStdioFile file;
    CFileException e;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeText, &e)) return FALSE;
    try {
        CString line;
        while (file.ReadString(line)) {
            if (line.IsEmpty()) continue;
            CCsvLineParser parser;
            CGappei* g = new CGappei;
            // The list owns the record before it is filled, so an exception while parsing does not
            // leak it.
            m_list.Add(g);
            g->prefecture = parser.Next(line, ",");
            g->municipality = parser.Next(nullptr, ",");
            CString names = parser.Next(nullptr, ",\n");
            int start = 0;
            // Splits at each bar: "x|y|z" gives x at 0, y at 2, and the rest from 4 is added after
            // the loop. A trailing bar adds nothing, but two bars together add an empty name.
            for (;;) {
                int bar = names.Find('|', start);
                if (bar < 0) break;
                g->merged.Add(names.Mid(start, bar - start));
                start = bar + 1;
            }
            if (start < names.GetLength()) g->merged.Add(names.Mid(start));
        }
    } catch (const CException& ex) {
        file.Abort();
        AfxMessageBox(ex.GetErrorMessage(), MB_ICONEXCLAMATION);
        return FALSE;
    }
    file.Close();
    return TRUE;
}

// ---- legal-support-centre offices ----

CString CTerasuDatabase::Path() const { return JoinFolder(AppServices().otherFolder, "TERASU.LST"); }

BOOL CTerasuDatabase::Load() { return m_file.Load(Path(), CCreditDatabase::kMaxCredits, nullptr, nullptr, 512 * 1024); }

BOOL CTerasuDatabase::Save() { return m_file.Save(Path()); }

BOOL CTerasuDatabase::ParseCsvRow(const char* line, int row) {
    CStringArray f = SplitRow(line, 9);
    if (f[0] == "正式名称") return TRUE;
    // Postal code, addresses, phone and fax (fields 3 to 8) are made half-width; the three names
    // stay as written.
    for (int i = 3; i < 9; ++i) ToHankakuAlnum(f[i]);
    CCredit* c = new CCredit;
    c->code = row;
    c->officialName = f[0];
    c->branchName = f[1];
    c->shortName = f[2];
    c->postalCode = f[3];
    c->address1 = f[4];
    c->address2 = f[5];
    c->phone = f[6];
    c->fax = f[7];
    m_file.list.Add(c);
    return TRUE;
}

BOOL CTerasuDatabase::ImportCsv(const char* path) {
    return RunImportByRow(
        path, {kTerasuHeader}, "TERASU.LST", [&] { m_file.list.DeleteAll(); },
        [&](const CString& line, int row) { ParseCsvRow(line, row); },
        [&] {
            // The mark belongs to the list read earlier, which the imported rows have replaced, so
            // it is cleared before Save.
            m_file.damaged = false;
            return Save();
        });
}
