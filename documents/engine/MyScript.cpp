/*
 * Interprets the script of a definition file one line at a time. ExecuteLine recognises the
 * command word, leaves the rest in m_line, and the commands take their arguments from there
 * through NextArgument, which hands unquoted ones to a recursive-descent evaluator. Tokenizer and
 * evaluator share m_line, m_token, m_text and m_number, so the order of calls matters: the
 * evaluator expects its first token in m_token and leaves the first unused one there. Results
 * collect in variables, replacements, colors, tables and the option fields. A FALSE result means
 * that a question was declined or has no callback.
 */
#include "documents/engine/MyScript.h"

#include <climits>
#include <cstring>
#include <vector>

#include "common/Amount.h"
#include "common/EraDate.h"
#include "common/PathUtil.h"
#include "common/TextConvert.h"
#include "core/MessageBox.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/Date.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

void TrimLeadingBlanks(CString& s) {
    int i = 0;
    while (i < s.GetLength() && IsBlank(s[i])) ++i;
    if (i) s = s.Mid(i);
}

// Tests the beginning only, with no check for a word end, so a new command must not begin with the
// full name of another one.
bool CommandStartsNoCase(const CString& s, const char* word) {
    size_t n = strlen(word);
    return (size_t)s.GetLength() >= n && s.Left((int)n).CompareNoCase(word) == 0;
}

// Leading blanks skipped, then decimal digits; 0 when none.
int LeadingInt(const char* p) {
    while (*p == ' ' || *p == '\t') ++p;
    // Clamped after each digit, so v stays far below the limit of long long however many digits
    // follow. A sign is not read: "-5" gives 0.
    long long v = 0;
    while (*p >= '0' && *p <= '9') {
        v = v * 10 + (*p - '0');
        if (v > INT_MAX) v = INT_MAX;
        ++p;
    }
    return (int)v;
}

// Text up to the closing quote (double-byte characters whole); s starts after the opening quote.
CString TakeQuoted(CString& s) {
    int i = 0;
    while (i < s.GetLength() && s[i] != '"') i += s.CharLengthAt(i);
    CString text = s.Left(i);
    // Without a closing quote the text runs to the end of the line and s becomes empty.
    s = i < s.GetLength() ? s.Mid(i + 1) : CString();
    return text;
}

// Splits at every "|", keeping the piece after the last one.
CStringArray SplitChoices(const CString& s) {
    CStringArray parts;
    int start = 0;
    // Runs one step past the last character so that the final piece is added too: "a|b|" gives
    // "a", "b" and "", and an empty text gives one empty piece. Stepping by CharLengthAt keeps a
    // second byte equal to "|" from splitting a double-byte character.
    for (int i = 0; i <= s.GetLength();) {
        if (i == s.GetLength() || s[i] == '|') {
            parts.Add(s.Mid(start, i - start));
            start = i + 1;
            ++i;
        } else {
            i += s.CharLengthAt(i);
        }
    }
    return parts;
}

// The choices a question offers out of its pieces (line breaks unescaped): a blank piece names
// nothing and is not offered, unless nothing else is. written[i] is where offered choice i stands
// among the pieces, so that an answer keeps what was written beside its piece.
CStringArray OfferedChoices(const CString& text, std::vector<INT_PTR>& written) {
    CStringArray pieces = SplitChoices(text);
    for (INT_PTR i = 0; i < pieces.GetSize(); ++i) UnescapeNewlines(pieces[i]);
    CStringArray offered;
    // For "A||C" the offered choices are A and C and written becomes 0, 2, so picking C still
    // leads to the third piece.
    written.clear();
    for (INT_PTR i = 0; i < pieces.GetSize(); ++i)
        if (!IsBlankText(pieces[i])) {
            offered.Add(pieces[i]);
            written.push_back(i);
        }
    if (offered.IsEmpty())
        for (INT_PTR i = 0; i < pieces.GetSize(); ++i) {
            offered.Add(pieces[i]);
            written.push_back(i);
        }
    return offered;
}

// Callers compute in unsigned arithmetic, where overflow wraps, and convert back here; the same
// overflow in signed arithmetic would be undefined.
LONGLONG Wrap(unsigned long long v) { return (LONGLONG)v; }

// The index of a word is used directly as its Command value, so both lists must keep the same
// order and length.
const char* const kCommands[] = {"#DIM",         "#INPUT_STR", "#INPUT_NUM",  "#LET",       "#MONEY_FORMAT", "#DATE_FORMAT",
                                 "#SELECT",      "#SEL_REPLACE", "#MULTI",   "#SEL_COURT", "#SEL_CREDIT",  "#IN_DOC",
                                 "#CREDIT_KIND", "#USE_TBL",   "#TABLEOPTION", "#IGNORE",  "#LAST_DATE",   "#COLOR"};
// cNone is both the number of commands and the "not found" value, so it has to stay last.
enum Command {
    cDim, cInputStr, cInputNum, cLet, cMoneyFormat, cDateFormat, cSelect, cSelReplace, cMulti, cSelCourt, cSelCredit,
    cInDoc, cCreditKind, cUseTbl, cTableOption, cIgnore, cLastDate, cColor, cNone
};

}  // namespace

CMyScript::CMyScript() = default;

// The script owns the objects behind its pointers; whoever reads replacements or colors must not
// keep them beyond this object or a Reset.
CMyScript::~CMyScript() {
    for (auto* v : variables) delete v;
    for (auto* r : replacements) delete r;
    for (auto* c : colors) delete c;
    ClearTables();
}

// Slots are set to null after the delete, so calling this again, as the destructor does after a
// Reset, frees nothing twice.
void CMyScript::ClearTables() {
    for (auto*& t : tables) {
        delete t;
        t = nullptr;
    }
    for (CString& n : tableNames) n.Empty();
    tableCount = 0;
}

// Clears results and choices only. Variables, ignoreWords, creditKind, lastAnswer and tableOptions
// keep their values, so a later run still sees them.
void CMyScript::Reset() {
    for (auto* r : replacements) delete r;
    replacements.clear();
    for (auto* c : colors) delete c;
    colors.clear();
    courtChosen = 0;
    creditorChosen = 0;
    checkText.Empty();
    checkOn = 0;
    ClearTables();
}

// Searches from the newest entry, so a second #DIM of the same name hides the first. Names are
// case-sensitive, unlike the command words.
CMyVariant* CMyScript::FindVariable(const CString& name) const {
    for (auto it = variables.rbegin(); it != variables.rend(); ++it)
        if ((*it)->name == name) return *it;
    return nullptr;
}

int CMyScript::RestAsInt() const { return LeadingInt(m_line); }

// Runs one line; a line that starts with no known command is ignored and counts as success. More
// than the one line may be consumed, since NextArgument fetches continuation lines through
// nextLine.
BOOL CMyScript::ExecuteLine(const char* line) {
    m_line = CString(line).LeftWhole(kMaxLine);
    TrimLeadingBlanks(m_line);
    int cmd = cNone;
    for (int i = 0; i < cNone; ++i) {
        if (CommandStartsNoCase(m_line, kCommands[i])) {
            cmd = i;
            m_line = m_line.Mid((int)strlen(kCommands[i]));
            break;
        }
    }
    CString arg;
    switch (cmd) {
        case cDim:
            NextToken();
            if (!m_token.IsEmpty()) {
                auto* v = new CMyVariant;
                v->name = m_token;
                variables.push_back(v);
            }
            return TRUE;
        case cInputStr:
        case cInputNum:
        case cSelect:
        case cMulti:
            return Question(cmd);
        case cLet:
            Let();
            return TRUE;
        case cMoneyFormat:
            // Bit 8 is set whatever the script asks for: "#MONEY_FORMAT 3" stores 11. The setting
            // lives in AppServices and not in this object, so Reset does not undo it.
            AppServices().moneyFormat = RestAsInt() | 8;
            return TRUE;
        case cDateFormat:
            AppServices().dateFormat = RestAsInt();
            return TRUE;
        case cSelReplace:
            return SelectReplace();
        case cSelCourt: {
            int id = 0;
            // An unset callback is treated like a cancelled choice, and the earlier chosenCourtId
            // stays as it was.
            if (!questions.selectCourt || !questions.selectCourt(id)) return FALSE;
            chosenCourtId = id;
            courtChosen = 1;
            return TRUE;
        }
        case cSelCredit: {
            if (!cust) return TRUE;  // no case, no creditors to choose from
            int id = 0;
            if (!questions.selectCredit || !questions.selectCredit(*cust, id)) return FALSE;
            chosenClaimId = id;
            creditorChosen = 1;
            return TRUE;
        }
        case cInDoc:
            NextArgument(arg);
            // From here on Skipped drops questions whose key does not occur in this text.
            checkText = arg;
            checkOn = 1;
            return TRUE;
        case cCreditKind:
            creditKind = RestAsInt();
            return TRUE;
        case cUseTbl:
            UseTable();
            return TRUE;
        case cTableOption:
            TableOption();
            return TRUE;
        case cIgnore: {
            NextArgument(arg);
            int start = 0;
            // The words come as one quoted argument, since NextArgument would end an unquoted one
            // at the first comma. An empty argument adds one empty word.
            for (int i = 0; i <= arg.GetLength();) {
                if (i == arg.GetLength() || arg[i] == ',') {
                    ignoreWords.Add(arg.Mid(start, i - start));
                    start = i + 1;
                    ++i;
                } else {
                    i += arg.CharLengthAt(i);
                }
            }
            return TRUE;
        }
        case cLastDate:
            return LastDate();
        case cColor: {
            auto* c = new CMyColor;
            NextArgument(c->text);
            CString state;
            NextArgument(state);
            c->state = LeadingInt(state);
            colors.push_back(c);
            return TRUE;
        }
        default:
            return TRUE;
    }
}

// ---------------------------------------------------------------- reader

bool CMyScript::NextArgument(CString& argument) {
    // Returns false only when the line, with its continuations, ends before another argument. The
    // comma before an argument is removed here, not the one after it. With "K",,"X" the first call
    // gives K and leaves ,,"X"; the second drops one comma, sees the next and gives an empty
    // argument; the third drops that comma and gives X.
    argument.Empty();
    for (;;) {
        TrimLeadingBlanks(m_line);
        if (m_line.IsEmpty()) return false;
        if (m_line[0] == ',') {
            m_line = m_line.Mid(1);
            TrimLeadingBlanks(m_line);
        }
        // "_" where an argument should start continues on the next line; whatever follows it on
        // this line is dropped. The loop then starts over, so the separating comma may stand
        // before the "_" or at the start of the new line.
        if (!m_line.IsEmpty() && m_line[0] == '_') {
            CString next;
            if (!nextLine || !nextLine(next)) {
                m_line.Empty();
                return false;
            }
            m_line = next.LeftWhole(kMaxLine);
            continue;
        }
        break;
    }
    if (m_line.IsEmpty()) return true;  // a trailing comma: one empty argument
    if (m_line[0] == '"') {
        m_line = m_line.Mid(1);
        argument = TakeQuoted(m_line);
        return true;
    }
    if (m_line[0] == ',') return true;
    // An unquoted argument is an expression, and a number comes back as formatted text. Evaluate
    // reads one token past the expression, so the comma after it is usually gone already; that is
    // why the comma test above is optional.
    NextToken();
    if (m_token.IsEmpty() || m_token == ",") return true;
    // Type 0, an expression without a value, leaves the argument empty but still counts as an
    // argument.
    int type = Evaluate();
    if (type == 1) argument = FormatAmount(m_number);
    else if (type == 2) argument = m_text;
    return true;
}

BOOL CMyScript::NextToken() {
    TrimLeadingBlanks(m_line);
    m_token.Empty();
    if (m_line.IsEmpty()) return FALSE;
    // Tried before the single characters, otherwise "<=" or "==" would fall apart into two tokens.
    static const char* const two[] = {"<=", ">=", "<>", "==", "!=", "&&", "||"};
    for (const char* op : two) {
        if (m_line.GetLength() >= 2 && m_line[0] == op[0] && m_line[1] == op[1]) {
            m_token = op;
            m_line = m_line.Mid(2);
            return TRUE;
        }
    }
    if (strchr(")(+-*/=~!,", m_line[0])) {
        m_token = CString(m_line[0]);
        m_line = m_line.Mid(1);
        return TRUE;
    }
    if (m_line[0] == '"') {
        m_line = m_line.Mid(1);
        m_text = TakeQuoted(m_line);
        // Only a marker; the text itself is in m_text and lasts until the next quoted token, so it
        // has to be copied before reading on.
        m_token = "#PCDATA";
        return TRUE;
    }
    // Anything else is a word up to a blank or one of the listed characters. "<", ">", "%", "&",
    // "|" and "^" do not end a word, so they need blanks around them: "a < 5" is three tokens,
    // "a<5" is one.
    int i = 0;
    while (i < m_line.GetLength()) {
        char c = m_line[i];
        if (m_line.CharLengthAt(i) == 1 && (c == ' ' || c == '\t' || strchr(",()+-*/=~!", c))) break;
        i += m_line.CharLengthAt(i);
    }
    m_token = m_line.Left(i);
    m_line = m_line.Mid(i);
    return TRUE;
}

// A text that does not parse as an amount counts as 0, so arithmetic on it never fails.
LONGLONG CMyScript::AsNumber(const Value& v) {
    if (v.type == 2) {
        int n = 0;
        if (!TryParseAmountText(v.text, n)) n = 0;
        return n;
    }
    return v.number;
}

// Needs the first token of the expression in m_token. Returns 1 with the result in m_number, 2
// with it in m_text, or 0 when there is no value, in which case neither is set from a result.
int CMyScript::Evaluate() {
    Value v = EvalLevel(1);
    if (v.type == 1) m_number = v.number;
    if (v.type == 2) m_text = v.text;
    return v.type;
}

namespace {
// Operators of the binary levels 1 to 10 (9 is the left-to-right sum level).
bool IsLevelOp(int level, const CString& t) {
    switch (level) {
        case 1: return t == "||";
        case 2: return t == "&&";
        case 3: return t == "|";
        case 4: return t == "^";
        case 5: return t == "&";
        case 6: return t == "==" || t == "=" || t == "!=" || t == "<>";
        case 7: return t == "<" || t == ">" || t == "<=" || t == ">=";
        case 8: return t == "<<" || t == ">>";
        case 9: return t == "+" || t == "-";
        case 10: return t == "*" || t == "/" || t == "%";
    }
    return false;
}
}  // namespace

// Precedence climbing: each level first reads an operand of the next tighter level, and beyond 10
// come the prefix operators. Sums loop, so 10 - 3 - 2 is 5. The other levels recurse into
// themselves and group from the right: 20 / 10 / 2 is 20 / 5, that is 4.
CMyScript::Value CMyScript::EvalLevel(int level) {
    if (level > 10) return EvalPrefix();
    Value left = EvalLevel(level + 1);
    while (IsLevelOp(level, m_token)) {
        CString op = m_token;
        NextToken();
        // Sums go left to right; every other level takes a whole expression of its own level.
        Value right = level == 9 ? EvalLevel(10) : EvalLevel(level);
        // A missing left operand ends the expression without a value. A missing right one keeps
        // the left value, and a sum goes on with the next operator.
        if (left.type == 0) return left;
        if (right.type == 0) {
            if (level != 9) return left;
            continue;
        }
        Value r;
        r.type = 1;
        LONGLONG a = AsNumber(left), b = AsNumber(right);
        if (level == 6 || level == 7) {
            int cmp;
            // Two texts are compared byte by byte, so "10" is less than "9"; as soon as one side
            // is a number, both are compared as numbers.
            if (left.type == 2 && right.type == 2) cmp = strcmp(left.text, right.text);
            else cmp = a < b ? -1 : (a > b ? 1 : 0);
            if (op == "==" || op == "=") r.number = cmp == 0;
            else if (op == "!=" || op == "<>") r.number = cmp != 0;
            else if (op == "<") r.number = cmp < 0;
            else if (op == ">") r.number = cmp > 0;
            else if (op == "<=") r.number = cmp <= 0;
            else r.number = cmp >= 0;
        } else if (level == 9) {
            // Two texts are joined by "+" but subtracted as numbers by "-": "12" + "3" is "123"
            // and "12" - "3" is 9. With a number on either side "+" adds.
            if (left.type == 2 && right.type == 2) {
                if (op == "+") {
                    r.type = 2;
                    r.text = left.text + right.text;
                } else {
                    r.number = (int)((unsigned)(int)a - (unsigned)(int)b);
                }
            } else {
                r.number = op == "+" ? Wrap((unsigned long long)a + (unsigned long long)b)
                                     : Wrap((unsigned long long)a - (unsigned long long)b);
            }
        } else if (level == 10) {
            // A division or remainder by 0 gives 0. The smallest value divided by -1 does not fit
            // the type and is returned unchanged; the remainder by -1 is set to 0 because
            // computing it would overflow the same way.
            if (op == "*") r.number = Wrap((unsigned long long)a * (unsigned long long)b);
            else if (b == 0) r.number = 0;
            else if (op == "/") r.number = (a == LLONG_MIN && b == -1) ? LLONG_MIN : a / b;
            else r.number = (b == -1) ? 0 : a % b;
        } else if (level == 8) {
            // Shifts by a negative count or by 64 and more are undefined in C++, so they are
            // answered here: left gives 0, right gives the sign fill for large counts and the
            // value itself for negative ones.
            if (op == "<<") r.number = (b < 0 || b >= 64) ? 0 : Wrap((unsigned long long)a << b);
            else r.number = b < 0 ? a : (b >= 64 ? (a < 0 ? -1 : 0) : a >> b);
        } else if (level == 1) {
            // Both sides were evaluated before this point; there is no short circuit, so an
            // unknown name on the right brings up its message even when the left side decides.
            r.number = (a != 0 || b != 0);
        } else if (level == 2) {
            r.number = (a != 0 && b != 0);
        } else if (level == 3) {
            r.number = a | b;
        } else if (level == 4) {
            r.number = a ^ b;
        } else {
            r.number = a & b;
        }
        left = r;
        if (level != 9) break;  // the right operand already took the rest of this level
    }
    return left;
}

// Calls itself for the operand, so signs can be stacked, as in "!-1", which gives 0. The result is
// a number even for a text operand; a missing value is passed through.
CMyScript::Value CMyScript::EvalPrefix() {
    if (m_token == "-" || m_token == "+" || m_token == "!" || m_token == "~") {
        CString op = m_token;
        NextToken();
        Value v = EvalPrefix();
        if (v.type == 0) return v;
        LONGLONG n = AsNumber(v);
        Value r;
        r.type = 1;
        if (op == "-") r.number = Wrap(0ull - (unsigned long long)n);
        else if (op == "+") r.number = n;
        else if (op == "!") r.number = n == 0;
        else r.number = ~n;
        return r;
    }
    return EvalPrimary();
}

bool CMyScript::DateWord(const CString& word, CString& text) const {
    CDate d;
    d.SetToday();
    if (word == "今日") {
    } else if (word == "明日") {
        d = d.AddDays(1);
    } else if (word == "明後日") {
        d = d.AddDays(2);
    } else if (word == "来週") {
        d = d.AddDays(7);
    } else if (word == "再来週") {
        d = d.AddDays(14);
    } else if (word == "来月") {
        d.AddOneMonth();
    } else if (word == "今月末") {
        d.day = (short)d.GetDaysInMonth();
    } else if (word == "来月末") {
        // The day goes to 1 before the month advances, so a day such as 31, which the next month
        // may not have, plays no part; the last day is set afterwards.
        d.day = 1;
        d.AddOneMonth();
        d.day = (short)d.GetDaysInMonth();
    } else {
        return false;
    }
    text = FormatDate(d);
    return true;
}

// Reads one operand and moves on to the token after it. Date words are tried before variables, so
// a variable named like one of them cannot be read in an expression.
CMyScript::Value CMyScript::EvalPrimary() {
    Value v;
    if (m_token.CompareNoCase("#PCDATA") == 0) {
        v.type = 2;
        v.text = m_text;
        NextToken();
        return v;
    }
    if (m_token == "(") {
        NextToken();
        // Starts at the sum level, so comparisons and logical operators are not read inside
        // parentheses; they end the inner expression and lead to the message. The value read so
        // far is still returned.
        v = EvalLevel(9);
        if (m_token != ")") AfxMessageBox("閉じ括弧がありません");
        else NextToken();
        return v;
    }
    if (!m_token.IsEmpty() && m_token[0] >= '0' && m_token[0] <= '9') {
        // Counts in 32 bits and wraps: 3000000000 becomes -1294967296. Characters after the digits
        // are ignored, so "12abc" is 12.
        unsigned int n = 0;
        for (int i = 0; i < m_token.GetLength() && m_token[i] >= '0' && m_token[i] <= '9'; ++i)
            n = n * 10u + (unsigned)(m_token[i] - '0');
        v.type = 1;
        v.number = (int)n;
        NextToken();
        return v;
    }
    CString text;
    if (DateWord(m_token, text)) {
        v.type = 2;
        v.text = text;
        NextToken();
        return v;
    }
    if (CMyVariant* var = FindVariable(m_token)) {
        NextToken();
        v.type = var->type;
        v.number = var->number;
        v.text = var->text;
        return v;
    }
    // An unknown name yields type 0, and its token is not consumed.
    AfxMessageBox("変数が見つかりません");
    return v;
}

// ---------------------------------------------------------------- commands

bool CMyScript::Skipped(const CString& key) const {
    // Applies only after #IN_DOC. An empty key is never skipped.
    return checkOn && !key.IsEmpty() && checkText.Find(key) < 0;
}

CString CMyScript::Convert(const CString& answer) const {
    CString s = answer;
    // verticalDigits takes precedence when both settings are on.
    if (verticalDigits) ToZenkaku(s, 6);
    else if (fullWidth) ToZenkaku(s, 1);
    return s;
}

void CMyScript::AddReplacement(const CString& key, const CString& value, bool toCheck) {
    replacements.push_back(new CMyReplace(key, value));
    // The value joins the checked text because it may contain further keys; a later question for
    // such a key is then asked instead of skipped.
    if (toCheck && checkOn) checkText += value;
}

bool CMyScript::Question(int kind) {
    CString key, prompt, initial;
    NextArgument(key);
    NextArgument(prompt);
    NextArgument(initial);
    // Tested only after all arguments are read, so that continuation lines are used up even when
    // the question is skipped.
    if (Skipped(key)) return true;
    CString answer;
    bool ok = false;
    if (kind == cInputStr) {
        // A "|" in the initial text turns the free input into a choice among its pieces.
        if (initial.Find('|') >= 0) ok = questions.inputSelect && questions.inputSelect(prompt, initial, answer);
        else ok = questions.inputString && questions.inputString(prompt, initial, answer);
    } else if (kind == cInputNum) {
        ok = questions.inputNumber && questions.inputNumber(prompt, initial, answer);
    } else if (kind == cSelect) {
        std::vector<INT_PTR> written;
        CStringArray choices = OfferedChoices(initial, written);
        int index = -1;
        // The index comes from the callback and is checked before it is used on choices.
        ok = questions.select && questions.select(prompt, choices, index) && index >= 0 && index < choices.GetSize();
        if (ok) answer = choices[index];
    } else {
        ok = questions.multi && questions.multi(prompt, initial, answer);
    }
    if (!ok) return false;
    // Kept as answered, before any width conversion, because #LAST_DATE parses it as a date.
    lastAnswer = answer;
    AddReplacement(key, Convert(answer), true);
    return true;
}

bool CMyScript::SelectReplace() {
    CString key, prompt, answers, ruleKeys;
    NextArgument(key);
    NextArgument(prompt);
    NextArgument(answers);
    NextArgument(ruleKeys);
    CStringArray valueLists;
    CString list;
    // The first empty list ends the reading, as does the end of the line. The size test below
    // bounds the number of lists a script can pile up.
    while (NextArgument(list) && !list.IsEmpty()) {
        valueLists.Add(list);
        if (valueLists.GetSize() > 1000) break;
    }
    if (Skipped(key)) return true;
    std::vector<INT_PTR> written;
    CStringArray choices = OfferedChoices(answers, written);
    int index = -1;
    if (!questions.select || !questions.select(prompt, choices, index) || index < 0 || index >= choices.GetSize())
        return false;
    lastAnswer = choices[index];
    AddReplacement(key, Convert(choices[index]), true);
    // The value list written for the chosen piece; a missing one gives every rule key an empty value.
    const INT_PTR chosen = written[(size_t)index];
    CString values = chosen < valueLists.GetSize() ? valueLists[chosen] : CString();
    CString keys = ruleKeys;
    auto store = [&](const CString& k, CString v) {
        v.Replace("\\r", "\r");
        AddReplacement(k, v, true);
    };
    for (;;) {
        // Pairs rule keys with values piece by piece, and the last key takes all that remains:
        // keys "A|B" with values "x|y|z" give A = x and B = "y|z". These values are stored without
        // Convert.
        int bar = keys.Find('|');
        if (bar < 0) break;
        CString k = keys.Left(bar);
        keys = keys.Mid(bar + 1);
        int vb = values.Find('|');
        if (vb < 0) {
            store(k, CString());
        } else {
            store(k, values.Left(vb));
            values = values.Mid(vb + 1);
        }
    }
    store(keys, values);
    return true;
}

bool CMyScript::LastDate() {
    CString key, elapsed, conversion;
    NextArgument(key);
    NextArgument(elapsed);
    NextArgument(conversion);
    if (Skipped(key)) return true;
    CDate base(0, 0, 0), add(0, 0, 0);
    ParseDateToCDate(lastAnswer, base, true);
    // A span, not a day: a month with no day (0/1/0) adds the month alone.
    ParseElapsedFields(elapsed, add, true);
    // Adds the span field by field, then carries months and days once each. 2023/11/20 plus 0/2/15
    // gives month 13 and day 35; the month becomes January 2024, whose 31 days are taken off,
    // leaving 2024/2/4.
    int y = base.year + add.year, m = base.month + add.month, d = base.day + add.day;
    if (m > 12) {
        m -= 12;
        ++y;
    }
    // Built with day 1, since d may not exist in that month and only the month's length is wanted.
    CDate r(y, m, 1);
    int len = r.GetDaysInMonth();
    if (d > len && len > 0) {
        d -= len;
        ++m;
        if (m > 12) {
            m -= 12;
            ++y;
        }
    }
    CString text = FormatDate(CDate(y, m, d));
    int mode = LeadingInt(conversion);
    if (mode != 0) ToZenkaku(text, mode);
    AddReplacement(key, text, true);
    return true;
}

void CMyScript::Let() {
    if (!NextToken()) {
        AfxMessageBox("変数名がありません。");
        return;
    }
    // An undeclared variable is created before the rest of the line is checked, so it exists even
    // when the "=" or the value is missing.
    CMyVariant* var = FindVariable(m_token);
    if (!var) {
        var = new CMyVariant;
        var->name = m_token;
        variables.push_back(var);
    }
    if (!NextToken() || m_token != "=") {
        AfxMessageBox("文法エラー：#LET 変数名 = 数式");
        return;
    }
    NextToken();
    if (m_token.IsEmpty() || m_token == ",") return;
    int type = Evaluate();
    if (type == 0) return;
    // The first value fixes the variable's type; later values are converted to it. A number
    // assigned to a text variable is stored as formatted text, and a text assigned to a number
    // variable goes through AsNumber.
    switch (var->type) {
        case 0:
            var->type = (BYTE)type;
            if (type == 1) var->number = m_number;
            else var->text = m_text;
            break;
        case 1: {
            Value v;
            v.type = type;
            v.number = m_number;
            v.text = m_text;
            var->number = AsNumber(v);
            break;
        }
        default:
            var->text = type == 1 ? FormatAmount(m_number) : m_text;
            break;
    }
}

void CMyScript::UseTable() {
    CString name;
    NextArgument(name);
    if (tableCount >= kTableSlots) return;  // five slots; a further layout is ignored
    // The slot and its name are taken before the path is checked, so a refused name still uses one
    // up and later layouts keep their positions.
    int slot = tableCount++;
    tableNames[slot] = name;
    CString path;
    if (!MakePathInFolder(templateFolder, name, path)) {
        AfxMessageBox(CString("表定義ファイル「") + name + "」はテンプレートフォルダの外にあるため読み込めません");
        return;
    }
    // The loaded layout belongs to the script from here on and is deleted by ClearTables.
    tables[slot] = LoadTableLayout(path);
}

void CMyScript::TableOption() {
    // Each option is a letter with its number attached, in either case: "T10 l5 C" sets top to 10,
    // left to 5 and keepWidths. In "T 10" the number is a token of its own, so top becomes 0.
    // Commas and unknown letters fall through to the default.
    while (NextToken()) {
        char c = m_token[0];
        if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
        int n = LeadingInt(m_token.GetString() + 1);
        switch (c) {
            case 'T': tableOptions.top = n; break;
            case 'L': tableOptions.left = n; break;
            case 'B': tableOptions.bottom = n; break;
            case 'R': tableOptions.right = n; break;
            case 'C': tableOptions.keepWidths = 1; break;
            case 'K': tableOptions.noBorders = 1; break;
            default: break;
        }
    }
}
