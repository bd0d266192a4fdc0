/*
 * Lays out a bank transfer as fixed-width records and can write the result to disk.
 * BuildTransferFile reads the office's and payees' account codes, gathers what cannot be written
 * and makes the records; BuildTransferBytes then builds them in file order and fills the trailer's
 * count and sum on the way. A record's Build appends its fields one after another at a moving
 * position in its buffer, and a number that does not fit is noted in the record instead of
 * stopping it. Bytes are handed out once no problem was noted, so a caller gets the whole image or
 * none. ProposeTransferDate stands apart and picks a business day.
 */
#include "workflows/billing/TransferFile.h"

#include <climits>
#include <cstring>

#include "common/TextConvert.h"
#include "core/MessageBox.h"
#include "core/SafeFile.h"
#include "workflows/billing/CaseBilling.h"

// The Build methods start here: after a full record m_pos stands at kWidth, so a second Build
// without this would append nothing and would keep the misfits noted the time before.
void CFbRecord::Blank() {
    std::memset(m_buf, ' ', sizeof m_buf);
    m_pos = 0;
    m_fits = true;
    m_unfit.Empty();
}

// Width counts bytes, so "ABC" at width 5 gives "ABC" and two blanks. The test of m_pos against
// kWidth stops the writing at the buffer's end if a layout adds up to more than the record.
void CFbRecord::AppendText(int width, const CString& text) {
    for (int i = 0; i < width && m_pos < kWidth; ++i, ++m_pos) m_buf[m_pos] = i < text.GetLength() ? text[i] : ' ';
}

// Right-aligns a number: "1234" at width 7 has a pad of 3 and gives "0001234". An empty text
// passes as digits and gives zeros. A text that does not fit is still written, so the later fields
// keep their places; the caller has to ask Fits before using the record.
void CFbRecord::AppendDigits(int width, const CString& text, const char* field) {
    const int len = text.GetLength();
    bool digits = len <= width;
    for (int i = 0; i < len && digits; ++i) digits = text[i] >= '0' && text[i] <= '9';
    if (!digits) {
        // The bank would read the cut or foreign bytes as a different number.
        m_fits = false;
        // A name already noted is not repeated: the header's month and day share 振込日. The search
        // matches part of a name too, so 顧客コード has to be appended before 顧客コード2 for both to be
        // named.
        if (*field && m_unfit.Find(field) < 0) {
            if (!m_unfit.IsEmpty()) m_unfit += "、";
            m_unfit += field;
        }
    }
    // A text longer than width gets no pad, which keeps text[i - pad] from starting before or
    // after its first byte.
    const int pad = len < width ? width - len : 0;
    for (int i = 0; i < width && m_pos < kWidth; ++i, ++m_pos) m_buf[m_pos] = i < pad ? '0' : text[i - pad];
}

// Zero leaves the text empty, which AppendDigits fills with zeros. A negative number brings its
// "-" along and is refused there as a character that is no digit.
void CFbRecord::AppendNumber(int width, LONGLONG number, const char* field) {
    CString s;
    if (number != 0) s.Format("%lld", (long long)number);
    AppendDigits(width, s, field);
}

// The buffer has no closing null, so the length is given.
CString CFbRecord::Output() const {
    CString s(m_buf, kWidth);
    s += "\r\n";
    return s;
}

// The widths add up to 120: 1+2+1+10+40+2+2+4+15+3+15+1+7+17. A field made wider or narrower
// shifts those after it, so the closing blanks must change with it.
void CFbHeaderRecord::Build() {
    Blank();
    AppendText(1, "1");
    AppendNumber(2, typeCode);
    AppendText(1, "0");
    AppendDigits(10, requesterCode, "顧客コード");
    AppendText(40, requesterName);
    AppendNumber(2, transferDate.month, "振込日");
    AppendNumber(2, transferDate.day, "振込日");
    AppendNumber(4, bankCode, "銀行コード");
    AppendText(15, bankName);
    AppendNumber(3, branchCode, "支店コード");
    AppendText(15, branchName);
    AppendNumber(1, accountKind, "預金種目");
    AppendDigits(7, accountNumber, "口座番号");
    AppendText(17, "");
}

// Again 120 bytes: 1+4+15+3+15+4+1+7+30+10+1+10+10+1+1+7. The amount's ten digits hold the largest
// int, 2147483647.
void CFbDataRecord::Build() {
    Blank();
    AppendText(1, "2");
    AppendNumber(4, bankCode, "銀行コード");
    AppendText(15, bankName);
    AppendNumber(3, branchCode, "支店コード");
    AppendText(15, branchName);
    AppendText(4, "0000");
    AppendNumber(1, accountKind, "預金種目");
    AppendDigits(7, accountNumber, "口座番号");
    AppendText(30, payeeName);
    AppendNumber(10, amount, "金額");
    AppendText(1, "0");
    AppendDigits(10, customerCode1, "顧客コード");
    AppendDigits(10, customerCode2, "顧客コード2");
    AppendText(1, "7");
    AppendText(1, " ");
    AppendText(7, "");
}

// Takes count and total as BuildTransferBytes left them, so it is built after the data records.
void CFbTrailerRecord::Build() {
    Blank();
    AppendText(1, "8");
    AppendNumber(6, count, "件数");
    AppendNumber(12, total, "合計金額");
    AppendText(101, "");
}

void CFbEndRecord::Build() {
    Blank();
    AppendText(1, "9");
    AppendText(119, "");
}

// The image grows in a local string while problems are gathered from the records, so one call
// reports the misfits of header, rows and trailer together.
bool BuildTransferBytes(CFbHeaderRecord& header, const CRecList<CFbDataRecord>& data, CFbTrailerRecord& trailer,
                        CFbEndRecord& end, CString& bytes, CString& problems) {
    bytes.Empty();
    problems.Empty();
    auto check = [&problems](const CFbRecord& r, const CString& row) {
        if (!r.Fits()) problems += row + ": " + r.Unfit() + "\r\n";
    };
    header.Build();
    check(header, "依頼人");
    CString out = header.Output();
    // Counted afresh, so a trailer passed in a second time does not add to its earlier sums.
    trailer.count = 0;
    trailer.total = 0;
    for (INT_PTR i = 0; i < data.GetSize(); ++i) {
        CFbDataRecord* r = data[i];
        // A skipped row is neither written nor counted in the trailer, but it keeps its number:
        // with the second of three rows at 0, the last is still reported as 3行目.
        if (!r || r->amount == 0) continue;
        r->Build();
        CString row;
        row.Format("%d行目", (int)i + 1);
        check(*r, row);
        out += r->Output();
        ++trailer.count;
        trailer.total += r->amount;
    }
    trailer.Build();
    check(trailer, "合計");
    out += trailer.Output();
    end.Build();
    out += end.Output();
    // The caller's bytes were emptied at the start and stay so on a refusal; out is dropped.
    if (!problems.IsEmpty()) return false;
    bytes = out;
    return true;
}

bool WriteTransferFile(const CString& path, CFbHeaderRecord& header, const CRecList<CFbDataRecord>& data,
                       CFbTrailerRecord& trailer, CFbEndRecord& end) {
    // The path is not touched until the whole image is built, so a refused number leaves an
    // existing file as it was.
    CString bytes, problems;
    if (!BuildTransferBytes(header, data, trailer, end, bytes, problems)) {
        AfxMessageBox("次の内容は振込データの桁数に収まりません。\r\n" + problems, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    try {
        ReplaceFileContents(path, bytes.GetString(), (size_t)bytes.GetLength());
    } catch (const CFileException&) {
        AfxMessageBox("ファイルが作成できません");
        return false;
    }
    return true;
}

// Half width comes first, so the checks below see one byte per character wherever a half-width
// form exists. The result may be longer than its field; AppendText cuts it.
CString ZenginText(const CString& source) {
    CString text = source;
    ToHankaku(text);
    CString out;
    for (int i = 0; i < text.GetLength();) {
        int len = MbCharLen(text.GetString() + i);
        // A length of 0 or less would not move i on, and the loop would never end.
        if (len <= 0) break;
        unsigned char c = (unsigned char)text[i];
        i += len;
        // What is still two bytes wide has no half-width form and becomes one blank, not two.
        if (len == 2) {
            out += ' ';
            continue;
        }
        if (c >= 'a' && c <= 'z') c = (unsigned char)(c - 'a' + 'A');
        // Small kana ｧｨｩｪｫｬｭｮｯ become ｱｲｳｴｵﾔﾕﾖﾂ; the long mark becomes a hyphen.
        static const unsigned char large[] = {0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xD4, 0xD5, 0xD6, 0xC2};
        // The table is indexed from 0xA7: 0xA7 takes entry 0 and 0xAF entry 8, the last. Both
        // replacements must come before the test of allowed characters, whose kana range starts at
        // 0xB1.
        if (c >= 0xA7 && c <= 0xAF) c = large[c - 0xA7];
        if (c == 0xB0) c = '-';
        bool allowed = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == ' ' || c == '(' || c == ')' ||
                       c == '-' || c == '.' || (c >= 0xB1 && c <= 0xDF);
        out += allowed ? (char)c : ' ';
    }
    return out;
}

int AccountKindCode(const CString& kind) { return kind.Find("当座") >= 0 ? 2 : 1; }

namespace {

// True for an empty text; ReadCode settles that case before it asks.
bool DigitsOnly(const CString& s) {
    for (int i = 0; i < s.GetLength(); ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// A code of up to width digits; false when it is empty (and required), too long or not digits.
bool ReadCode(const CString& raw, int width, bool required, CString& digits) {
    // The cleaned text is handed back unpadded. Full-width digits are turned to half width before
    // length and digits are tested, since both tests count bytes.
    digits = raw;
    digits.Trim();
    ToHankaku(digits);
    if (digits.IsEmpty()) return !required;
    return digits.GetLength() <= width && DigitsOnly(digits);
}

// Needs a text ReadCode has accepted. Leading zeros are lost here and come back in AppendNumber:
// "0005" becomes 5 and is written as "0005" at width 4.
int CodeValue(const CString& digits) {
    int v = 0;
    for (int i = 0; i < digits.GetLength(); ++i) v = v * 10 + (digits[i] - '0');
    return v;
}

void AddProblem(CString& fields, const char* name) {
    if (!fields.IsEmpty()) fields += "、";
    fields += name;
}

}  // namespace

bool BuildTransferFile(const CAccount& office, int month, int day, const std::vector<CTransferPayee>& payees,
                       const std::function<CString(int bank, int branch)>& masterName, CString& bytes,
                       CString& problems) {
    // Problems of the office and of the payees are gathered before anything is refused, so one
    // message names them all.
    problems.Empty();
    bytes.Empty();
    // With no lookup given, names come out empty and are written as blanks.
    auto master = [&](int bank, int branch) { return masterName ? masterName(bank, branch) : CString(); };

    CFbHeaderRecord header;
    CString bad, bank, branch, number, requester;
    if (!ReadCode(office.ExtraNumber, 10, true, requester)) AddProblem(bad, "顧客コード");
    if (!ReadCode(office.BankCode, 4, true, bank)) AddProblem(bad, "銀行コード");
    if (!ReadCode(office.SubCode, 3, true, branch)) AddProblem(bad, "支店コード");
    if (!ReadCode(office.Number, 7, true, number)) AddProblem(bad, "口座番号");
    if (!bad.IsEmpty())
        problems += "依頼人: " + bad + "（事務所の口座は、補助メニューの利用者情報の「報酬手数料等振込先口座情報」で入力してください）\r\n";
    header.requesterCode = requester;
    header.requesterName = ZenginText(office.Yomi);
    // The year is left 0 because the header record writes month and day alone.
    header.transferDate = CDate(0, month, day);
    header.bankCode = CodeValue(bank);
    header.branchCode = CodeValue(branch);
    // The office's own reading goes before the master's; a branch of -1 asks the master for the
    // bank's name.
    header.bankName = ZenginText(office.BankYomi.IsEmpty() ? master(header.bankCode, -1) : office.BankYomi);
    header.branchName =
        ZenginText(office.SubYomi.IsEmpty() ? master(header.bankCode, header.branchCode) : office.SubYomi);
    header.accountKind = AccountKindCode(office.Kind);
    header.accountNumber = number;

    CRecList<CFbDataRecord> data;
    for (size_t i = 0; i < payees.size(); ++i) {
        const CTransferPayee& p = payees[i];
        // Tested before the account, so a row with nothing to pay may lack one without holding up
        // the file.
        if (p.amount == 0) continue;
        // bank, branch and number are the office's variables used again; the header has taken its
        // values by now. A row that does not read them anew has no account and is dropped below,
        // so no old value reaches a record.
        CString fields, code1;
        if (!p.account) {
            AddProblem(fields, "口座");
        } else {
            if (!ReadCode(p.account->BankCode, 4, true, bank)) AddProblem(fields, "銀行コード");
            if (!ReadCode(p.account->SubCode, 3, true, branch)) AddProblem(fields, "支店コード");
            if (!ReadCode(p.account->Number, 7, true, number)) AddProblem(fields, "口座番号");
            // The one code that may be empty; it is then written as ten zeros.
            if (!ReadCode(p.account->ExtraNumber, 10, false, code1)) AddProblem(fields, "顧客コード");
        }
        // A payee's amount is one record's: never cut to fit it.
        if (p.amount < 0 || p.amount > INT_MAX) AddProblem(fields, "金額");
        if (!fields.IsEmpty()) {
            CString row;
            // Counts the payees as given, rows of 0 included, so the number matches the caller's
            // list.
            row.Format("%d行目", (int)i + 1);
            if (p.account && !p.account->Yomi.IsEmpty()) row += "(" + p.account->Yomi + ")";
            problems += row + ": " + fields + "\r\n";
            continue;
        }
        auto* r = new CFbDataRecord;
        data.Add(r);
        r->bankCode = CodeValue(bank);
        r->branchCode = CodeValue(branch);
        r->bankName = ZenginText(master(r->bankCode, -1));
        r->branchName = ZenginText(master(r->bankCode, r->branchCode));
        r->accountKind = AccountKindCode(p.account->Kind);
        r->accountNumber = number;
        r->payeeName = ZenginText(p.account->Yomi);
        // The cast keeps the value, since amounts outside 0 to INT_MAX were turned away above.
        r->amount = (int)p.amount;
        r->customerCode1 = code1;
    }
    // One bad row refuses the whole file; the rows that did read are not written without it.
    if (!problems.IsEmpty()) return false;
    CFbTrailerRecord trailer;
    CFbEndRecord end;
    return BuildTransferBytes(header, data, trailer, end, bytes, problems);
}

// Takes the named day in today's month, cut to the month's length: day 31 in June becomes the
// 30th. If that is a Saturday, the loop at the end moves it to Monday or the first open day after.
CDate ProposeTransferDate(const CDate& today, const CString& payDayFilter) {
    CDate date(today.year, today.month, 1);
    const int last = date.GetDaysInMonth();
    // A creditor's pay day read as the due dates read it: 月末 the last day, "すべて" or a text that
    // names no day the next business day.
    const int named = CString(payDayFilter).Trim().IsEmpty() ? -1 : PayDayNumber(payDayFilter);
    // Month's end arrives as 0 and becomes the last day, so a day of 0 or less below means that
    // none was named.
    const int day = named == 0 ? last : named;
    if (day <= 0)
        date = today.AddDays(1);  // every pay day: the next business day
    else
        date.day = (short)(day > last ? last : day);
    // Weekday 0 is Sunday and 6 Saturday. The date moves one day at a time and is tested again, so
    // a holiday right after a weekend is passed over as well.
    auto closed = [](const CDate& d) {
        int weekday = d.GetWeekday();
        return weekday == 0 || weekday == 6 || d.IsHoliday() || (d.month == 12 && d.day == 31);
    };
    while (closed(date)) date = date.AddDays(1);
    return date;
}
