/*
 * Builds the index and data files that CPostCodeDirectory reads, and parses the CSV files that
 * supply their rows. The two readers turn lines into CPostRow records, the form that Add takes.
 * Add groups the towns in memory by prefecture and municipality, and Write checks the whole set
 * against the directory's limits before it stores the towns and then the index that points to
 * them. Errors come back as a text beside a false result.
 */
#include "masters/PostCodeWriter.h"

#include "common/Csv.h"
#include "common/TextConvert.h"
#include "core/Archive.h"
#include "core/File.h"

#include <functional>
#include <memory>

namespace {

// The bar keeps pairs apart that would join to the same text: "a" with "bc" and "ab" with "c".
CString Key(const CString& prefecture, const CString& municipality) { return prefecture + "|" + municipality; }

// A dash is refused too: FindAddress drops it from its input and compares with the stored code as
// it is.
bool IsSevenDigits(const CString& code) {
    if (code.GetLength() != 7) return false;
    for (int i = 0; i < 7; ++i)
        if (code[i] < '0' || code[i] > '9') return false;
    return true;
}

// Number of occurrences of a whole character in text.
int CountOf(const CString& text, const char* ch) {
    int n = 0;
    for (int at = text.Find(ch); at >= 0; at = text.Find(ch, at + 1)) ++n;
    return n;
}

// The first n fields of a line (missing ones empty); a quoted field loses its quotes.
std::vector<CString> SplitCsv(const CString& line, int n) {
    std::vector<CString> fields;
    CCsvLineParser parser;
    for (int i = 0; i < n; ++i) {
        fields.push_back(parser.Next(i ? nullptr : (const char*)line, ","));
    }
    return fields;
}

}  // namespace

// 47 names, the number CheckLimits demands. The position in this list becomes the prefecture's
// position in the index.
std::vector<CString> CPostCodeWriter::NationalPrefectures() {
    static const char* const kNames[] = {
        "北海道", "青森県", "岩手県", "宮城県", "秋田県", "山形県", "福島県", "茨城県", "栃木県", "群馬県",
        "埼玉県", "千葉県", "東京都", "神奈川県", "新潟県", "富山県", "石川県", "福井県", "山梨県", "長野県",
        "岐阜県", "静岡県", "愛知県", "三重県", "滋賀県", "京都府", "大阪府", "兵庫県", "奈良県", "和歌山県",
        "鳥取県", "島根県", "岡山県", "広島県", "山口県", "徳島県", "香川県", "愛媛県", "高知県", "福岡県",
        "佐賀県", "長崎県", "熊本県", "大分県", "宮崎県", "鹿児島県", "沖縄県",
    };
    return std::vector<CString>(std::begin(kNames), std::end(kNames));
}

// m_municipalities takes its size from the member, as the parameter has already been moved from;
// m_prefectures must therefore be declared before it.
CPostCodeWriter::CPostCodeWriter(std::vector<CString> prefectures)
    : m_prefectures(std::move(prefectures)), m_municipalities(m_prefectures.size()) {}

// A known municipality is no error and is not added twice. Positions are kept as index pairs
// because the vectors may move their elements as they grow.
bool CPostCodeWriter::AddMunicipality(const CString& prefecture, const CString& municipality) {
    if (m_lookup.count(Key(prefecture, municipality))) return true;
    for (size_t p = 0; p < m_prefectures.size(); ++p) {
        if (m_prefectures[p].IsEmpty() || m_prefectures[p] != prefecture) continue;
        m_municipalities[p].push_back(Municipality{municipality, {}});
        std::pair<int, int> at((int)p, (int)m_municipalities[p].size() - 1);
        m_lookup[Key(prefecture, municipality)] = at;
        m_order.push_back(at);
        return true;
    }
    // Rows are counted, not reported one by one; CheckLimits later refuses the whole set and names
    // the first unknown prefecture.
    if (!m_unknown++) m_firstUnknown = prefecture;
    return false;
}

// Towns keep the order in which they are added, and FindPostCode scans in that order, so the order
// of the rows can decide which code is found.
bool CPostCodeWriter::Add(const CPostRow& row) {
    if (!AddMunicipality(row.prefecture, row.municipality)) return false;
    auto at = m_lookup[Key(row.prefecture, row.municipality)];
    CDetail d;
    d.town = row.town;
    d.note = row.note;
    d.code = row.code;
    m_municipalities[(size_t)at.first][(size_t)at.second].towns.push_back(d);
    return true;
}

int CPostCodeWriter::TownCount() const {
    int n = 0;
    for (const auto& list : m_municipalities)
        for (const Municipality& m : list) n += (int)m.towns.size();
    return n;
}

// Returns the first problem found, or an empty text. The counts are held to the same limits as in
// CheckHeader and fit the WORD fields of the index.
CString CPostCodeWriter::CheckLimits() const {
    CString why;
    if (m_unknown) why.Format("%d rows name an unknown prefecture (the first: %s)", m_unknown, (const char*)m_firstUnknown);
    else if (m_prefectures.size() != (size_t)CHeader::kPrefectures)
        why.Format("%d prefecture entries instead of %d", (int)m_prefectures.size(), CHeader::kPrefectures);
    else if (m_order.size() > (size_t)CHeader::kMunicipalities)
        why.Format("%d municipalities, the index holds %d", (int)m_order.size(), CHeader::kMunicipalities);
    if (!why.IsEmpty()) return why;
    for (size_t p = 0; p < m_municipalities.size(); ++p)
        for (const Municipality& m : m_municipalities[p]) {
            if (m.towns.size() > (size_t)CPostCodeDirectory::kMaxTowns) {
                why.Format("%s%s has %d towns, a municipality holds %d", (const char*)m_prefectures[p], (const char*)m.name,
                           (int)m.towns.size(), CPostCodeDirectory::kMaxTowns);
                return why;
            }
            for (const CDetail& d : m.towns)
                if (!IsSevenDigits(d.code)) {
                    why.Format("%s%s%s: the code \"%s\" is not seven digits", (const char*)m_prefectures[p], (const char*)m.name,
                               (const char*)d.town, (const char*)d.code);
                    return why;
                }
        }
    return why;
}

bool CPostCodeWriter::Write(const char* indexPath, CString* error) const {
    CString why = CheckLimits();
    CString path(indexPath);
    int dot = path.ReverseFind('.');
    CString dataPath = (dot >= 0 ? path.Left(dot) : path) + ".dat";
    try {
        // Thrown before a file is created, so a refused set leaves existing files as they are.
        if (!why.IsEmpty()) throw why;
        // The towns first: their offsets go into the index.
        CHeader* header = new CHeader;  // too large for the stack
        std::unique_ptr<CHeader> own(header);
        CFile data;
        CFileException e;
        if (!data.Open(dataPath, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive, &e))
            throw CString("cannot create ") + dataPath;
        {
            CArchive ar(&data, CArchive::store);
            ULONGLONG offset = 0;
            int j = 0;
            for (size_t p = 0; p < m_prefectures.size(); ++p) {
                CIndex1& pe = header->prefectures[p];
                pe.name = m_prefectures[p];
                // j runs on across prefectures: with 3 and 5 municipalities the first two start at
                // 0 and 3, and the next at 8.
                pe.first = (WORD)j;
                pe.count = (WORD)m_municipalities[p].size();
                for (const Municipality& m : m_municipalities[p]) {
                    CIndex2& me = header->municipalities[(size_t)j++];
                    me.name = m.name;
                    me.count = (WORD)m.towns.size();
                    // The archive buffers its output; without the flush GetPosition would lag
                    // behind and the offset would point before the first town.
                    ar.Flush();
                    offset = data.GetPosition();
                    // The index stores the offset as an int, and CheckHeader refuses negative
                    // ones.
                    if (offset > 0x7FFFFFFFull) throw CString("the data file passes 2 GB");
                    me.offset = m.towns.empty() ? 0 : (int)offset;
                    // Serialize is not const because it also loads; when storing it just reads the
                    // fields.
                    for (const CDetail& d : m.towns) const_cast<CDetail&>(d).Serialize(ar);
                }
            }
            header->used = (WORD)j;
            ar.Close();
        }
        data.Close();
        CFile index;
        // Opened after the data file is complete, so a failure while writing towns does not touch
        // the index; a failure here leaves the new data file in place.
        if (!index.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive, &e))
            throw CString("cannot create ") + path;
        CArchive ar(&index, CArchive::store);
        header->Serialize(ar);
        ar.Close();
        index.Close();
    } catch (const CString& reason) {
        if (error) *error = reason;
        return false;
    } catch (const CException& e) {
        if (error) *error = e.GetErrorMessage();
        return false;
    }
    return true;
}

// "町（一丁目）" gives the town "町" and the note "一丁目". Text without a closing "）" at its end, or with
// unbalanced parentheses that leave no opening partner, stays whole as the town.
void SplitPostTown(const CString& text, CString& town, CString& note) {
    town = text;
    note.Empty();
    if (EndsWith(text, "）")) {
        // The last group in parentheses, nested ones inside it included.
        int depth = 0;
        int open = -1;
        std::vector<int> opens, closes;
        for (int at = text.Find("（"); at >= 0; at = text.Find("（", at + 2)) opens.push_back(at);
        for (int at = text.Find("）"); at >= 0; at = text.Find("）", at + 2)) closes.push_back(at);
        // Walk back from the final "）".
        size_t oi = opens.size(), ci = closes.size();
        // Goes through both position lists from the back, taking the later position first. For
        // "Ａ（Ｂ（Ｃ））" it meets 12 and 10 (depth 2), then 6 (depth 1), then 2 (depth 0), so the group
        // opens at 2.
        while (oi > 0 || ci > 0) {
            bool takeClose = ci > 0 && (oi == 0 || closes[ci - 1] > opens[oi - 1]);
            if (takeClose) {
                ++depth;
                --ci;
            } else {
                --depth;
                --oi;
                if (depth == 0) {
                    open = opens[oi];
                    break;
                }
            }
        }
        if (open >= 0) {
            town = text.Left(open);
            // The 4 stands for the two parentheses of two bytes each: in the example 14 - 2 - 4 =
            // 8 bytes, "Ｂ（Ｃ）".
            note = text.Mid(open + 2, text.GetLength() - open - 4);
        }
    }
    // An empty town is what FindPostCode takes as the municipality's fallback code.
    if (town == "以下に掲載がない場合") town.Empty();
    if (EndsWith(town, "の次に番地がくる場合")) {
        // The municipality's general code: the text says where the block number goes.
        note = town;
        town.Empty();
    }
}

namespace {

// Hands the first `columns` fields of every non-empty line to row; false (with the reason) when the
// file cannot be opened or a line has fewer than `needed` fields.
bool ReadFields(const char* path, int columns, int needed, CString* error,
                const std::function<void(const std::vector<CString>&)>& row) {
    CStdioFile file;
    CFileException e;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeText, &e)) {
        if (error) *error = CString("cannot open ") + path;
        return false;
    }
    CString line;
    // Empty lines are skipped but still counted, so the number in the message fits the file.
    for (int lineNo = 1; file.ReadString(line); ++lineNo) {
        if (line.IsEmpty()) continue;
        int fields = CountOf(line, ",") + 1;
        if (fields < needed) {
            if (error) error->Format("%s, line %d: %d columns instead of %d", path, lineNo, fields, columns);
            return false;
        }
        row(SplitCsv(line, columns));
    }
    file.Close();
    return true;
}

}  // namespace

// A long town text may run over several rows, so rows are joined until the parentheses balance,
// and only then split into town and note. On failure the rows already finished stay in the vector.
bool ReadNationalPostalCsv(const char* path, std::vector<CPostRow>& rows, CString* error) {
    CPostRow pending;
    CString pendingTown;
    bool open = false;  // a town whose parentheses continue on the next row
    auto flush = [&] {
        CPostRow r = pending;
        SplitPostTown(pendingTown, r.town, r.note);
        rows.push_back(r);
        open = false;
    };
    // Nine fields are required because f[8], the town, is the last one used.
    bool ok = ReadFields(path, 15, 9, error, [&](const std::vector<CString>& f) {
        const CString& code = f[2];
        // A row continues the open town when code, prefecture and municipality all agree. "町（１～"
        // followed by "３）" becomes "町（１～３）".
        if (open && code == pending.code && pending.prefecture == f[6] && pending.municipality == f[7]) {
            pendingTown += f[8];
            if (CountOf(pendingTown, "（") <= CountOf(pendingTown, "）")) flush();
            return;
        }
        if (open) flush();  // never closed: kept as it stands
        pending = CPostRow{code, f[6], f[7], CString(), CString()};
        pendingTown = f[8];
        open = CountOf(pendingTown, "（") > CountOf(pendingTown, "）");
        if (!open) flush();
    });
    // A town still open at the end of the file has no following row to flush it.
    if (ok && open) flush();
    return ok;
}

// The columns are code, prefecture, municipality, town and note, already split. The note may be
// missing and is then empty.
bool ReadPostRowFile(const char* path, std::vector<CPostRow>& rows, CString* error) {
    return ReadFields(path, 5, 4, error, [&](const std::vector<CString>& f) {
        rows.push_back(CPostRow{f[0], f[1], f[2], f[3], f[4]});
    });
}
