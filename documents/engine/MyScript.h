// The script language of definition files: questions whose answers become replacements,
// variables and expressions, and the settings that the fillers and table writers read.
// Dialogs are asked for through callbacks that the caller supplies (a real dialog in the program,
// a scripted answer in tests); a missing callback counts as a cancelled question.
#pragma once

#include <functional>
#include <vector>

#include "core/Collections.h"
#include "core/Object.h"
#include "core/String.h"
#include "documents/engine/MyTable.h"

class CCust;

class CMyVariant : public CObject {
public:
    CString name;
    BYTE type = 0;  // 0 none, 1 number, 2 text
    LONGLONG number = 0;
    CString text;
};

class CMyReplace : public CObject {
public:
    CMyReplace(const CString& k, const CString& v) : key(k), value(v) {}
    CString key;
    CString value;
};

class CMyColor : public CObject {
public:
    CString text;
    int state = 0;
};

// The questions a script asks. Each returns false when the user cancelled.
struct CScriptQuestions {
    // Text question (an edit with the initial text).
    std::function<bool(const CString& prompt, const CString& initial, CString& answer)> inputString;
    // Text question with "|"-separated candidates in an editable drop-down list.
    std::function<bool(const CString& prompt, const CString& candidates, CString& answer)> inputSelect;
    // Number question; the answer is the text typed.
    std::function<bool(const CString& prompt, const CString& initial, CString& answer)> inputNumber;
    // One of the choices (their "\n" already turned into CR LF); index is the chosen position.
    std::function<bool(const CString& prompt, const CStringArray& choices, int& index)> select;
    // Several choices; result is the text of the result box.
    std::function<bool(const CString& prompt, const CString& choices, CString& result)> multi;
    // The court choice; the chosen court's id.
    std::function<bool(int& courtId)> selectCourt;
    // The creditor picker over the case; the chosen claim's id.
    std::function<bool(CCust& cust, int& claimId)> selectCredit;
};

// Spreadsheet table trimming set by #TABLEOPTION; kept for the whole run.
struct CTableOptions {
    int top = 0, left = 0, bottom = 0, right = 0;
    BYTE keepWidths = 0;
    BYTE noBorders = 0;
};

class CMyScript {
public:
    static constexpr int kTableSlots = 5;
    static constexpr int kMaxLine = 4095;

    CMyScript();
    virtual ~CMyScript();
    CMyScript(const CMyScript&) = delete;
    CMyScript& operator=(const CMyScript&) = delete;

    // Before every definition file: replacements, colour marks, choices and the check go; the
    // table slots are emptied too, so no layout of an earlier document is used by mistake.
    void Reset();
    // One script line without its line end; false only when the user cancelled a question.
    BOOL ExecuteLine(const char* line);
    // Deletes the layouts of the five slots.
    void ClearTables();

    // --- header of the definition file ---
    CString category;      // field 1
    CString documentName;  // field 2
    CString templateName;  // field 3
    CString remark;        // field 4
    int fullWidth = 0;     // field 5
    int verticalDigits = 0;  // field 6
    BYTE selectCreditors = 0;  // field 7

    // --- state ---
    std::vector<CMyVariant*> variables;
    std::vector<CMyReplace*> replacements;
    std::vector<CMyColor*> colors;
    CStringArray ignoreWords;
    int courtChosen = 0;
    int creditorChosen = 0;
    int chosenCourtId = 0;
    int chosenClaimId = 0;
    CCust* cust = nullptr;
    int creditKind = 0;
    CString checkText;
    int checkOn = 0;
    CMyTable* tables[kTableSlots] = {};
    CString tableNames[kTableSlots];  // the file each slot was loaded from
    int tableCount = 0;
    CString lastAnswer;
    CTableOptions tableOptions;

    // Set by the loader: the template folder (for #USE_TBL), the questions, and the source of
    // continuation lines (false when the file has no further line).
    CString templateFolder;
    CScriptQuestions questions;
    std::function<bool(CString& line)> nextLine;

    // --- the reader, public for the editors and the tests ---
    // The next argument of the current line; false when there is none.
    bool NextArgument(CString& argument);
    BOOL NextToken();
    // Evaluates from the current token; the value type (0 none, 1 number, 2 text).
    int Evaluate();
    void SetLine(const char* line) { m_line = line; }
    const CString& CurrentToken() const { return m_token; }
    LONGLONG CurrentNumber() const { return m_number; }
    const CString& CurrentText() const { return m_text; }
    CMyVariant* FindVariable(const CString& name) const;

private:
    struct Value {
        int type = 0;
        LONGLONG number = 0;
        CString text;
    };
    Value EvalLevel(int level);
    Value EvalPrefix();
    Value EvalPrimary();
    static LONGLONG AsNumber(const Value& v);
    bool DateWord(const CString& word, CString& text) const;

    bool Question(int kind);
    bool SelectReplace();
    bool LastDate();
    void Let();
    void UseTable();
    void TableOption();
    bool Skipped(const CString& key) const;
    CString Convert(const CString& answer) const;
    void AddReplacement(const CString& key, const CString& value, bool toCheck);
    int RestAsInt() const;

    CString m_line;
    CString m_token;
    LONGLONG m_number = 0;
    CString m_text;
};
