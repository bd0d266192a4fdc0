/*
 * Turns the rows of a CSV file into new debtor cases, each saved in a file of its own.
 * ImportDebtorCsvFile reads the bytes and passes them to ImportDebtorCsvText, which splits them
 * into lines, has the header parsed first and then joins lines until a row is complete.
 * ImportDebtorCsvRow relies on the column map the header left behind and sorts each case into the
 * registered or the refused ones. Report words its message from those two lists, so it belongs
 * after the import.
 */
#include "exchange/DebtorImport.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <new>
#include <vector>

#include "common/Csv.h"
#include "common/TextConvert.h"
#include "core/Exception.h"
#include "core/File.h"
#include "core/Paths.h"
#include "model/CaseFiles.h"

namespace {

struct DebtorImportHeader {
    const char* text;
    CDebtorCsvImport::Role role;
};

// Several header texts may lead to one role, as the two for the home telephone do. The texts hold
// no blanks, because the header fields are compared after their blanks are removed.
const DebtorImportHeader kDebtorImportHeaders[] = {
    {"管理番号", CDebtorCsvImport::roleNumber},     {"受付窓口", CDebtorCsvImport::roleCounter},
    {"受任日", CDebtorCsvImport::roleAcceptedOn},   {"担当", CDebtorCsvImport::roleStaff},
    {"よみ", CDebtorCsvImport::roleReading},        {"債務者名", CDebtorCsvImport::roleName},
    {"旧姓", CDebtorCsvImport::roleFormerName},     {"生年月日", CDebtorCsvImport::roleBirthday},
    {"性別", CDebtorCsvImport::roleSex},            {"携帯電話", CDebtorCsvImport::roleMobile},
    {"自宅TEL", CDebtorCsvImport::roleHomeTel},     {"自宅電話", CDebtorCsvImport::roleHomeTel},
    {"郵便番号", CDebtorCsvImport::rolePostcode},   {"〒", CDebtorCsvImport::rolePostcode},
    {"住所", CDebtorCsvImport::roleAddress},        {"Eメール", CDebtorCsvImport::roleEMail},
    {"電子メール", CDebtorCsvImport::roleEMail},    {"注意事項", CDebtorCsvImport::roleAttention},
    {"備考", CDebtorCsvImport::roleRemarks},
};

// Half-width and full-width blanks at both ends removed; blanks inside a name or an address stay.
CString DebtorImportTrim(const CString& field) {
    static const CString wide = "　";
    int start = 0, end = field.GetLength();
    for (;;) {
        if (start < end && field[start] == ' ')
            ++start;
        else if (start + 1 < end && field.Mid(start, 2) == wide)
            start += 2;
        else
            break;
    }
    // From the end, the two bytes of a full-width blank (81 40 in code page 932) could also be the
    // second byte of one character followed by an at sign. The boundary test keeps such a
    // character whole; from the front the scan moves by whole characters and needs no such test.
    for (;;) {
        if (end > start && field[end - 1] == ' ' && field.IsCharBoundary(end - 1))
            --end;
        else if (end - 2 >= start && field.IsCharBoundary(end - 2) && field.Mid(end - 2, 2) == wide)
            end -= 2;
        else
            break;
    }
    return field.Mid(start, end - start);
}

// Returns null only for roleCount. The import loop stops before that value, so it can write
// through the pointer unchecked; a new role needs its case here.
CString* DebtorImportField(CCust& c, CDebtorCsvImport::Role role) {
    switch (role) {
    case CDebtorCsvImport::roleNumber: return &c.NumberID;
    case CDebtorCsvImport::roleCounter: return &c.Counter;
    case CDebtorCsvImport::roleAcceptedOn: return &c.Juninbi;
    case CDebtorCsvImport::roleStaff: return &c.staffInCharge;
    case CDebtorCsvImport::roleReading: return &c.Yomi;
    case CDebtorCsvImport::roleName: return &c.Name;
    case CDebtorCsvImport::roleFormerName: return &c.OldName;
    case CDebtorCsvImport::roleBirthday: return &c.Birthday;
    case CDebtorCsvImport::roleSex: return &c.Sex;
    case CDebtorCsvImport::roleMobile: return &c.MobilePhone;
    case CDebtorCsvImport::roleHomeTel: return &c.Tel;
    case CDebtorCsvImport::rolePostcode: return &c.Postcode;
    case CDebtorCsvImport::roleAddress: return &c.Address1;
    case CDebtorCsvImport::roleEMail: return &c.EMail;
    case CDebtorCsvImport::roleAttention: return &c.Attention;
    case CDebtorCsvImport::roleRemarks: return &c.Comment;
    case CDebtorCsvImport::roleCount: break;
    }
    return nullptr;
}

}  // namespace

CDebtorCsvImport::CDebtorCsvImport(const CString& dataFolder, LONGLONG now)
    : m_data(dataFolder), m_now(now), m_nextId((DWORD)(now & 0xFFFFFFFF)) {
    for (int& c : columns) c = -1;
}

bool CDebtorCsvImport::ParseDebtorCsvHeader(const char* line) {
    for (int& c : columns) c = -1;
    CCsvLineParser parser;
    for (int col = 0; col < kColumns; ++col) {
        // The parser gets the line on the first call and null afterwards, which makes it go on
        // where it stopped.
        const CString field = RemoveSpaces(parser.Next(col == 0 ? line : nullptr, ","));
        // A later column of the same header wins.
        for (const DebtorImportHeader& h : kDebtorImportHeaders)
            if (field == h.text) columns[h.role] = col;
    }
    return columns[roleName] >= 0;
}

bool CDebtorCsvImport::ImportDebtorCsvRow(const char* row) {
    CString fields[kColumns];
    CCsvLineParser parser;
    for (int col = 0; col < kColumns; ++col)
        if (!parser.NextField(col == 0 ? row : nullptr, ",", fields[col])) return false;
    // Separators and blanks alone (a spreadsheet's trailing rows) name no debtor: no case file for them.
    if (std::all_of(std::begin(fields), std::end(fields), [](const CString& f) { return IsBlankText(f); })) return true;
    auto c = std::make_unique<CCust>();
    for (int role = 0; role < roleCount; ++role) {
        if (columns[role] < 0) continue;
        CString value = DebtorImportTrim(fields[columns[role]]);
        if (role == roleSex && value == "男性") value = "男";
        if (role == roleSex && value == "女性") value = "女";
        *DebtorImportField(*c, (Role)role) = value;
    }
    // The new-debtor command's rule: the moment as the id, the next free one when it is taken. Rows
    // count on from the last id, so that no row waits for the clock.
    c->ID = (int)m_nextId;
    c->Created = CTime(m_now);
    c->Modified = CTime(m_now);
    c->flags = CCust::flagModified;
    c->AddLogLine("インポートで登録されました");
    const bool created = CreateNewCaseFile(*c, m_data);
    // CreateNewCaseFile may have moved the id to a free one, so counting goes on from the id the
    // case ended up with: after 1700000005 the next row tries 1700000006. This is done for a
    // refused row too.
    m_nextId = (DWORD)c->ID + 1;
    if (!created || !c->SaveToFile()) {
        // A file that was created but could not be filled is removed, so that no empty debtor
        // stays in the data folder.
        if (created) std::remove(ToNativePath(c->filePath).c_str());
        notSaved.Add(c->Name);
        refused.push_back({rowLine, c->Name + "を保存できなかったため登録していません"});
        // Still true: false would mean an open quote and ask the caller for another line.
        return true;
    }
    registered.push_back(std::move(c));
    return true;
}

CString CDebtorCsvImport::Report() const {
    return ImportReportText(CString::Printf("債務者を%d件登録しました。", (int)registered.size()), "登録できなかった行",
                            refused);
}

DebtorCsvResult ImportDebtorCsvText(const CString& text, CDebtorCsvImport& import) {
    std::vector<CString> lines;
    for (int start = 0; start < text.GetLength();) {
        int nl = text.Find('\n', start);
        int end = nl < 0 ? text.GetLength() : nl;
        CString line = text.Mid(start, end - start);
        if (!line.IsEmpty() && line[line.GetLength() - 1] == '\r') line.Delete(line.GetLength() - 1);
        lines.push_back(line);
        start = end + 1;
    }
    if (lines.empty() || !import.ParseDebtorCsvHeader(lines[0])) return DebtorCsvResult::unknownHeader;
    size_t next = 1;
    while (next < lines.size()) {
        if (import.step) import.step((int)next, (int)lines.size());
        import.rowLine = (int)next + 1;
        const CString& line = lines[next++];
        // The first empty line between rows ends the import, and whatever follows it is not read.
        if (line.IsEmpty()) break;
        if (line.Find(',') < 0) continue;
        // While a quoted field goes on, the following line belongs to this row, empty or not. The
        // row is followed line by line and parsed once it ends.
        CCsvRecordEnd end(",", CDebtorCsvImport::kColumns);
        CString row = line;
        bool complete = end.Feed(line);
        while (!complete) {
            if (next >= lines.size()) {
                // The row never ends: registering it would guess where its fields stop.
                import.refused.push_back({import.rowLine, "引用符が閉じていないため登録していません"});
                return DebtorCsvResult::imported;
            }
            // The line end cut off by the splitting is put back, because inside quotes it is part
            // of the field.
            row += "\r\n";
            row += lines[next];
            complete = end.Feed(lines[next++]);
        }
        import.ImportDebtorCsvRow(row);
    }
    return DebtorCsvResult::imported;
}

DebtorCsvResult ImportDebtorCsvFile(const char* path, CDebtorCsvImport& import) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) return DebtorCsvResult::cannotOpen;
    CString text;
    try {
        const ULONGLONG size = file.GetLength();
        // The text's length is an int, so a larger file cannot be held.
        if (size > 0x7FFFFFFF) return DebtorCsvResult::noMemory;
        std::vector<char> bytes((size_t)size);
        // An empty file skips the read; its text has no line and ends as unknownHeader.
        UINT got = bytes.empty() ? 0 : file.Read(bytes.data(), (UINT)bytes.size());
        text = CString(bytes.data(), (int)got);
    } catch (const std::bad_alloc&) {
        return DebtorCsvResult::noMemory;
    } catch (const CFileException&) {
        return DebtorCsvResult::cannotOpen;
    }
    return ImportDebtorCsvText(text, import);
}
