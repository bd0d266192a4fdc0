// The pick lists the office adapts, kept as small texts in the OTHER folder (SPEND.TXT, RESCH.TXT,
// MEMO.TXT, FEE.TXT, EXPENSE.TXT, Houshin.TXT, WAKAI.TXT).
#pragma once

#include <vector>

#include "model/AppServices.h"

#include "core/String.h"

class CWnd;

// What the clerk is told of a text longer than its option file (fileName) holds.
CString OptionTextTooLong(const char* fileName);
// What the clerk is told of a changed text whose file was there but not read whole.
CString OptionTextNotReadWhole(const char* fileName);

class COptionTexts {
public:
    // Each reader sets its text to the built-in default and then to the file's text (up to the
    // first NUL, however long); false when the file cannot be opened.
    BOOL ReadSpendText();
    BOOL ReadReschText();
    BOOL ReadMemoText();
    BOOL ReadFeeText();
    BOOL ReadHoushinText();
    BOOL ReadWakaiText();
    // EXPENSE.TXT: the income items before "|", the expense items after it.
    BOOL ReadExpenseText();
    // Writes EXPENSE.TXT from the two lists; false (file unchanged) when the text would not fit.
    BOOL WriteExpenseText();
    // The household budget's default items; EXPENSE.TXT is read on the first call of the run.
    const CString& IncomeItems();
    const CString& ExpenseItems();
    // Writes one option text file (text and one NUL); false when it is too long or cannot be written.
    static BOOL WriteTextFile(const char* fileName, const CString& text);
    // The text of an option file of OTHER: the bytes before its first NUL, however long (a longer
    // text than kMaxText is shown whole and refused only when changed); false when the file cannot be
    // opened or read. notWhole: the file is there but was not read whole (saving over it would lose it).
    static BOOL ReadTextFile(const char* fileName, CString& text, bool* notWhole = nullptr);
    // Whether the last read of fileName by this holder found it there but could not read it whole:
    // a text changed over what was shown is then not saved.
    bool NotReadWhole(const char* fileName) const;
    void NoteRead(const char* fileName, bool notWhole);

    CString spendText, reschText, memoText, feeText, incomeItems, expenseItems, houshinText, wakaiText;
    bool expenseRead = false;

    static const char kDefaultResch[];
    static const char kDefaultIncome[];
    static const char kDefaultExpense[];
    static const char kDefaultHoushin[];
    static constexpr int kMaxText = 4095;

private:
    std::vector<CString> m_notWhole;
};

// The organisation-name test itself is model/AppServices.h's IsOrganisationName.

// Command 32908: asks for the name of the PC's main operator and keeps it as "Tantou".
void SetOperatorName(CWnd* parent);
