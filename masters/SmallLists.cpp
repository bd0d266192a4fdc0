#include "masters/SmallLists.h"

#include "common/Csv.h"
#include "common/TextConvert.h"
#include "core/MessageBox.h"
#include "masters/CreditDatabase.h"
#include "masters/CsvImport.h"
#include "model/AppServices.h"

using namespace masters;

// ---- guarantors ----

CString CComakerDatabase::Path() const { return AppServices().dataFolder + "\\COMAKER.LST"; }

void CComakerDatabase::Forget() {
    m_file.list.DeleteAll();
    m_loaded = false;
}

BOOL CComakerDatabase::EnsureLoaded() {
    if (m_loaded) return TRUE;
    CRecList<CComaker2> added;  // records of this run before the first read
    for (INT_PTR i = 0; i < m_file.list.GetSize(); ++i) added.Add(m_file.list[i]);
    m_file.list.RemoveAll();
    BOOL ok = m_file.Load(Path(), kMaxComakers);
    m_loaded = ok || !PathExists(Path());
    for (INT_PTR i = 0; i < added.GetSize(); ++i) {
        CComaker2* r = added[i];
        if (Contains(r->name, r->address)) {
            delete r;
            continue;
        }
        int top = 0;
        for (INT_PTR k = 0; k < m_file.list.GetSize(); ++k) top = std::max(top, m_file.list[k]->id);
        r->id = top + 1;
        m_file.list.Add(r);
    }
    added.RemoveAll();
    return ok;
}

BOOL CComakerDatabase::Contains(const char* name, const char* address) const {
    for (INT_PTR i = 0; i < m_file.list.GetSize(); ++i)
        if (m_file.list[i]->name == name && m_file.list[i]->address == address) return TRUE;
    return FALSE;
}

CComaker2* CComakerDatabase::Add(const CComaker2& rec) {
    EnsureLoaded();
    if (Contains(rec.name, rec.address)) return nullptr;
    int top = 0;
    for (INT_PTR i = 0; i < m_file.list.GetSize(); ++i) top = std::max(top, m_file.list[i]->id);
    CComaker2* r = new CComaker2;
    r->CopyFrom(rec);
    r->id = top + 1;
    m_file.list.Add(r);
    AppServices().dirtyMask |= kDirtyComaker;
    return r;
}

BOOL CComakerDatabase::Save() {
    EnsureLoaded();
    if (m_file.ChangedOnDisk(Path())) {
        // Another PC registered guarantors since: keep theirs, then ours that are new.
        CListFile<CComaker2> theirs;
        if (theirs.Load(Path(), kMaxComakers)) {
            for (INT_PTR i = 0; i < m_file.list.GetSize(); ++i) {
                CComaker2* r = m_file.list[i];
                bool known = false;
                for (INT_PTR k = 0; k < theirs.list.GetSize() && !known; ++k)
                    known = theirs.list[k]->name == r->name && theirs.list[k]->address == r->address;
                if (known) continue;
                int top = 0;
                for (INT_PTR k = 0; k < theirs.list.GetSize(); ++k) top = std::max(top, theirs.list[k]->id);
                CComaker2* copy = new CComaker2;
                copy->CopyFrom(*r);
                copy->id = top + 1;
                theirs.list.Add(copy);
            }
            m_file.list.DeleteAll();
            for (INT_PTR i = 0; i < theirs.list.GetSize(); ++i) m_file.list.Add(theirs.list[i]);
            theirs.list.RemoveAll();
        }
    }
    if (!m_file.Save(Path())) return FALSE;
    AppServices().dirtyMask &= ~kDirtyComaker;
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
            m_list.Add(g);
            g->prefecture = parser.Next(line, ",");
            g->municipality = parser.Next(nullptr, ",");
            CString names = parser.Next(nullptr, ",\n");
            int start = 0;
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

BOOL CTerasuDatabase::ParseCsvRow(const char* line) {
    CStringArray f = SplitRow(line, 9);
    if (f[0] == "正式名称") return TRUE;
    for (int i = 3; i < 9; ++i) ToHankakuAlnum(f[i]);
    CCredit* c = new CCredit;
    c->code = (int)m_file.list.GetSize() + 1;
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
    return RunImport(
        path, false, {"正式名称"}, "TERASU.LST", [&] { m_file.list.DeleteAll(); },
        [&](const CString& line) { ParseCsvRow(line); },
        [&] {
            m_file.damaged = false;
            return Save();
        });
}
