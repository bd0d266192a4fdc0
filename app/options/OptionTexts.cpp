#include "app/options/OptionTexts.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/VeltoApp.h"
#include "controls/Prompts.h"
#include "core/Exception.h"
#include "core/File.h"
#include "core/SafeFile.h"
#include "model/AppServices.h"

const char COptionTexts::kDefaultResch[] = "貸付金\r\n借入金\r\n立替金\r\n保証債務履行請求権\r\n公租公課\r\n";
const char COptionTexts::kDefaultIncome[] = "給料（本　人）,給料（配偶者）";
const char COptionTexts::kDefaultExpense[] =
    "住居費,駐車場代,食費,電気代,ガス代,水道代,電話代,新聞代,保険掛金,月賦代金,医療費,被服代,教育費,交際費,遊興費,その他";
const char COptionTexts::kDefaultHoushin[] =
    "任意整理（一括）\r\n任意整理（分割）\r\n破産処理（同廃）\r\n破産処理（少管）\r\n破産処理（未定）\r\n個人再生\r\n過払いのみ\r\nヤミ金処理\r\n";

namespace {
CString OtherPath(const char* fileName) { return AppFolders().otherFolder + "\\" + fileName; }

// The text of an option file: the bytes up to the first NUL, however long the file. Another tool, PC
// or build may have written more than the options keep; a text shown cut would be saved cut.
// notWhole: the file is there but could not be read whole (held by another program, a read that
// failed partway); text is then empty.
bool ReadOptionFile(const char* fileName, CString& text, bool& notWhole) {
    notWhole = false;
    CFile f;
    CFileException error;
    if (!f.Open(OtherPath(fileName), CFile::modeRead | CFile::shareExclusive, &error)) {
        notWhole = error.m_cause != CFileException::fileNotFound && error.m_cause != CFileException::badPath;
        return false;
    }
    std::string bytes;
    try {
        char buf[4096];
        for (UINT n; (n = f.Read(buf, sizeof buf)) > 0;) {
            const char* zero = (const char*)std::memchr(buf, '\0', n);
            bytes.append(buf, zero ? (size_t)(zero - buf) : n);
            if (zero) break;
        }
    } catch (const CException&) {
        notWhole = true;
    }
    f.Close();
    if (notWhole) return false;
    text = CString(bytes.data(), (int)bytes.size());
    return true;
}

BOOL ReadInto(COptionTexts& t, const char* fileName, CString& member, const char* def) {
    member = def;
    CString text;
    bool notWhole = false;
    const bool read = ReadOptionFile(fileName, text, notWhole);
    t.NoteRead(fileName, notWhole);
    if (!read) return FALSE;
    member = text;
    return TRUE;
}
}  // namespace

BOOL COptionTexts::ReadSpendText() { return ReadInto(*this, "SPEND.TXT", spendText, ""); }
BOOL COptionTexts::ReadReschText() { return ReadInto(*this, "RESCH.TXT", reschText, kDefaultResch); }
BOOL COptionTexts::ReadMemoText() { return ReadInto(*this, "MEMO.TXT", memoText, ""); }
BOOL COptionTexts::ReadFeeText() { return ReadInto(*this, "FEE.TXT", feeText, ""); }
BOOL COptionTexts::ReadHoushinText() { return ReadInto(*this, "Houshin.TXT", houshinText, kDefaultHoushin); }
BOOL COptionTexts::ReadWakaiText() { return ReadInto(*this, "WAKAI.TXT", wakaiText, ""); }

BOOL COptionTexts::ReadExpenseText() {
    expenseRead = true;
    incomeItems = kDefaultIncome;
    expenseItems = kDefaultExpense;
    CString text;
    bool notWhole = false;
    const bool read = ReadOptionFile("EXPENSE.TXT", text, notWhole);
    NoteRead("EXPENSE.TXT", notWhole);
    if (!read) return FALSE;
    int bar = text.Find('|');
    if (bar >= 0) {
        incomeItems = text.Left(bar);
        expenseItems = text.Mid(bar + 1);
    } else {
        expenseItems = text;
    }
    return TRUE;
}

const CString& COptionTexts::IncomeItems() {
    if (!expenseRead) ReadExpenseText();
    return incomeItems;
}

const CString& COptionTexts::ExpenseItems() {
    if (!expenseRead) ReadExpenseText();
    return expenseItems;
}

CString OptionTextTooLong(const char* fileName) {
    return CString::Printf("%sは%dバイトを超えるため保存できません。", fileName, COptionTexts::kMaxText);
}

BOOL COptionTexts::WriteTextFile(const char* fileName, const CString& text) {
    if (text.GetLength() > kMaxText) return FALSE;
    try {
        ReplaceFileContents(OtherPath(fileName), (const char*)text, (size_t)text.GetLength() + 1);
    } catch (const CException&) {
        return FALSE;
    }
    return TRUE;
}

BOOL COptionTexts::ReadTextFile(const char* fileName, CString& text, bool* notWhole) {
    bool unread = false;
    const bool read = ReadOptionFile(fileName, text, unread);
    if (notWhole) *notWhole = unread;
    return read;
}

void COptionTexts::NoteRead(const char* fileName, bool notWhole) {
    std::erase(m_notWhole, CString(fileName));
    if (notWhole) m_notWhole.push_back(fileName);
}

bool COptionTexts::NotReadWhole(const char* fileName) const {
    return std::find(m_notWhole.begin(), m_notWhole.end(), CString(fileName)) != m_notWhole.end();
}

CString OptionTextNotReadWhole(const char* fileName) {
    return CString::Printf("%sを読み込めなかったため保存できませんでした。", fileName);
}

BOOL COptionTexts::WriteExpenseText() { return WriteTextFile("EXPENSE.TXT", incomeItems + "|" + expenseItems); }

BOOL CVeltoApp::IsOrganisationName(const CString& name) const { return ::IsOrganisationName(name, m_strOnChu); }

void SetOperatorName(CWnd* parent) {
    CInputBox box(parent);
    box.promptText = "このPCを主に操作する人の名前を入力してください";
    box.valueText = OptionWords().tantou;
    if (box.DoModal() != IDOK) return;
    OptionWords().tantou = box.valueText;
    AfxGetApp()->WriteProfileString("env", "Tantou", box.valueText);
}
