#include "online/AnonymisedCopy.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "common/EraDate.h"
#include "common/PathUtil.h"
#include "core/Archive.h"
#include "core/File.h"
#include "core/MessageBox.h"
#include "core/Paths.h"
#include "core/PrivateFile.h"
#include "model/Cust.h"
#include "model/Daifuku.h"
#include "model/HensaiPlan.h"

namespace {

// The neutral labels of the fields a reader of the report should still recognise.
void Label(CCust& c) {
    c.Name = "匿名";
    c.Address1 = "住所１";
    c.Address2 = "住所２";
    c.Tel = "電話番号";
    c.Yomi = "よみ";
    c.Postcode = "郵便番号";
    c.Birthday = "誕生日";
    c.Born = "本籍地";
    c.Attention = "注意事項";
    c.MobilePhone = "携帯電話番号";
    c.EMail = "メールアドレス";
    c.OfficeName = "勤務先名";
    c.OfficeTel = "勤務先電話";
    c.OldAddress = "旧住所";
    c.OldName = "旧姓";
    c.EmergencyAddress = "緊急時の連絡先住所";
    c.EmergencyTel = "緊急時の電話番号";
}

// Texts that may stay: the labels and the creditors' own records (a lender's name and office are
// not the debtor's data, and the report is useless without them).
std::set<std::string> AllowedTexts(const CCust& c) {
    std::set<std::string> allowed = {"匿名",   "住所１",     "住所２",         "電話番号",   "よみ",
                                     "郵便番号", "誕生日",     "本籍地",         "注意事項",   "携帯電話番号",
                                     "メールアドレス", "勤務先名", "勤務先電話", "旧住所", "旧姓",
                                     "緊急時の連絡先住所", "緊急時の電話番号"};
    for (INT_PTR i = 0; i < c.CreditList.GetSize(); ++i) {
        if (!c.CreditList[i]) continue;
        const CCredit& k = c.CreditList[i]->credit;
        for (const CString* s : {&k.shortName, &k.branchName, &k.officialName, &k.postalCode, &k.address1, &k.address2,
                                 &k.phone, &k.fax})
            allowed.insert(s->str());
    }
    return allowed;
}
// The records of the fee each collected month's invoice line held, kept in the plans' texts: months
// and amounts only, and the case's money reads them. Only they stay of those texts.
void KeepPlanFeeRecords(CCust& c, std::set<std::string>& allowed) {
    auto keep = [&allowed](CHensaiPlan* p) {
        if (!p) return;
        p->planText = PlanFeeRecordsOf(p->planText);
        if (!p->planText.IsEmpty()) allowed.insert(p->planText.str());
    };
    keep(&c.Demand.feePlan);
    for (INT_PTR i = 0; i < c.Demand.plans.GetSize(); ++i) keep(c.Demand.plans[i]);
    for (INT_PTR i = 0; i < c.PlanList.GetSize(); ++i) keep(c.PlanList[i]);
}

// Ledger texts this program writes and reads back: the fee line's, the items it names (a receipt's line,
// a sent remittance's and its fee's, a transfer) and the texts the fee account sums; and the items the
// ledger offers a payment. None is personal.
const char* const kFixedLedgerTexts[] = {"振込手数料", "返済", "返済原資", "売上高", "支払手数料", "預け入れ",
                                         "引き出し", "前受金", "着手金", "訴訟費用"};

bool IsFixedLedgerText(const CString& text) {
    for (const char* fixed : kFixedLedgerTexts)
        if (text == fixed) return true;
    for (const char* item : kLedgerBuiltInItems)
        if (text == item) return true;
    return false;
}
// What an item a clerk typed on a line becomes: a text of none of the items read back, as the typed one.
const char kTypedItem[] = "科目";

// The "(year-month)" at the end of a withdrawal's text, where a remittance's line has it: the byte
// where it starts, -1 when the text does not end so. Brackets, digits and "-" are never a
// double-byte character's trail byte.
int MonthTailStart(const std::string& t) {
    size_t i = t.size();
    auto digits = [&]() {
        const size_t end = i;
        while (i > 0 && t[i - 1] >= '0' && t[i - 1] <= '9') --i;
        return i < end;
    };
    auto mark = [&](char c) { return i > 0 && t[--i] == c; };
    return mark(')') && digits() && mark('-') && digits() && mark('(') ? (int)i : -1;
}

// A ledger line's text in the copy. Lines written before they named their remittance are told by it:
// a remittance's "<creditor>(year-month)" (its creditor among those the copy keeps, the office's fee
// or one gone) stays whole; of another that ends in a month (a creditor renamed or deleted since, or
// typed so) the month stays, the text it leaves naming no remittance as the case's names none. Every
// other text goes but the fixed ones and a creditor's name.
CString KeptLedgerText(const CDaifuku& line, const std::set<std::string>& creditors) {
    const std::string& t = line.Comment.str();
    if (IsFixedLedgerText(line.Comment)) return line.Comment;
    // A creditor's name alone stays, as it does wherever the case holds it.
    if (creditors.count(t)) return line.Comment;
    const int tail = line.Kind == CDaifuku::kWithdrawal ? MonthTailStart(t) : -1;
    if (tail >= 0 && creditors.count(t.substr(0, (size_t)tail))) return line.Comment;
    // The words the accounting export sorts a withdrawal by stay, in front of the month where one
    // stays; never as a creditor's name, which would make the line a remittance's.
    CString words;
    for (const char* word : kLedgerSortWords)
        if (line.Kind == CDaifuku::kWithdrawal && line.Comment.Find(word) >= 0) words += word;
    if (creditors.count(words.str())) words.Empty();
    return words + (tail < 0 ? CString() : CString(t.substr((size_t)tail).c_str()));
}

// The item of a line: one this program reads back stays, one a clerk typed becomes kTypedItem.
CString KeptLedgerItem(const CString& item) {
    if (item.IsEmpty() || IsFixedLedgerText(item)) return item;
    return kTypedItem;
}

// The remark of an invoice's advance line: the line frees the ledger advance of its name and amount
// when its invoice goes.
const char kAdvanceRemark[] = "立替分";
// What another remark on an invoice line becomes: a remark still, which makes the line the office's
// charge, never a creditor's instalment.
const char kTypedRemark[] = "摘要";

// The ledger's texts and the invoice lines' remarks and names. An advance's text ties it to the
// invoice lines that billed it: where the copy would not keep it, it becomes a stand-in of its own
// (the month at its end kept), the same on the ledger and on the invoices.
void KeepLedgerTexts(CCust& c, std::set<std::string>& allowed) {
    // The names a remittance's line gives its creditor: the creditor's, the office fee's, one gone.
    std::set<std::string> creditors = {CString("債務整理の報酬").str(), CString("不明").str()};
    for (INT_PTR i = 0; i < c.CreditList.GetSize(); ++i)
        if (c.CreditList[i] && !c.CreditList[i]->credit.shortName.IsEmpty())
            creditors.insert(c.CreditList[i]->credit.shortName.str());
    // The case's own ledger texts and invoice lines' names: a stand-in equal to one would tie an advance
    // to a line, or an invoice line to an advance, the case does not.
    std::set<std::string> texts;
    for (INT_PTR i = 0; i < c.Demand.ledger.GetSize(); ++i)
        if (c.Demand.ledger[i]) texts.insert(c.Demand.ledger[i]->Comment.str());
    for (INT_PTR i = 0; i < c.Demand.bills.GetSize(); ++i)
        for (INT_PTR k = 0; c.Demand.bills[i] && k < c.Demand.bills[i]->lines.GetSize(); ++k)
            if (c.Demand.bills[i]->lines[k]) texts.insert(c.Demand.bills[i]->lines[k]->Name.str());
    std::map<std::string, CString> advances;
    int made = 0;
    auto standIn = [&](const CString& was, const CString& tail) {
        auto it = advances.find(was.str());
        if (it != advances.end()) return it->second;
        CString text;
        do text = CString::Printf("立替%04d", ++made) + tail;
        while (creditors.count(text.str()) || allowed.count(text.str()) || texts.count(text.str()));
        return advances.emplace(was.str(), text).first->second;
    };
    for (INT_PTR i = 0; i < c.Demand.ledger.GetSize(); ++i) {
        CDaifuku* line = c.Demand.ledger[i];
        if (!line) continue;
        CString kept = KeptLedgerText(*line, creditors);
        if (line->TatekaeFlag && kept != line->Comment) kept = standIn(line->Comment, kept);
        line->Comment = kept;
        line->kindText = KeptLedgerItem(line->kindText);
        for (const CString* text : {&line->Comment, &line->kindText})
            if (!text->IsEmpty()) allowed.insert(text->str());
    }
    for (INT_PTR i = 0; i < c.Demand.bills.GetSize(); ++i) {
        CBillMonth* b = c.Demand.bills[i];
        for (INT_PTR k = 0; b && k < b->lines.GetSize(); ++k) {
            CBill* line = b->lines[k];
            if (!line) continue;
            if (line->Comment == kAdvanceRemark) {
                // One billing no advance of the case's (its line deleted or its text changed) gets a
                // stand-in no ledger line has.
                if (advances.count(line->Name.str()) || (!line->Name.IsEmpty() && !creditors.count(line->Name.str()) &&
                                                         !allowed.count(line->Name.str())))
                    line->Name = standIn(line->Name, CString());
            } else if (!line->Comment.IsEmpty()) {
                line->Comment = kTypedRemark;
            }
            // The office fee's and a gone creditor's names are payees' as a creditor's is.
            if (creditors.count(line->Name.str())) allowed.insert(line->Name.str());
            if (!line->Comment.IsEmpty()) allowed.insert(line->Comment.str());
        }
    }
    for (const auto& [was, text] : advances) allowed.insert(text.str());
}

// The invoices' voucher numbers and month names, and the receipts' that name them, tie each receipt
// to the invoices its money paid: a receipt taken back in the copy reopens what it reopens in the
// case. Numbers of digits (blanks around them) stay, as do the month names this program gives its
// invoices; any other number or name becomes one of its own, the same wherever it stands. A
// receipt's names become those of the invoices it names, and nothing else.
void KeepInvoiceTies(CCust& c, std::set<std::string>& allowed) {
    CDemand& d = c.Demand;
    std::map<std::string, CString> numbers, names;
    auto number = [&](const CString& was) {
        // Digits, blanks around them as a voucher's value is read, stay: the value holds its number.
        const std::string& t = was.str();
        if (t.find_first_not_of("0123456789 ") == std::string::npos) return was;
        auto it = numbers.find(t);
        if (it == numbers.end()) it = numbers.emplace(t, CString::Printf("X%04d", (int)numbers.size() + 1)).first;
        return it->second;
    };
    auto numbersOf = [&](const CString& list) {
        CString kept;
        const std::string& t = list.str();
        for (size_t start = 0; start <= t.size();) {
            const size_t comma = std::min(t.find(',', start), t.size());
            if (start > 0) kept += ",";
            kept += number(CString(t.substr(start, comma - start).c_str()));
            start = comma + 1;
        }
        return kept;
    };
    auto keep = [&](const CString& text) {
        if (!text.IsEmpty()) allowed.insert(text.str());
    };
    for (INT_PTR i = 0; i < d.bills.GetSize(); ++i) {
        CBillMonth* b = d.bills[i];
        if (!b || b->Name.IsEmpty() || names.count(b->Name.str())) continue;
        const bool month = b->Name == FormatMonth(b->billMonth.year, b->billMonth.month) + "分";
        names.emplace(b->Name.str(), month ? b->Name : CString::Printf("請求%04d", (int)names.size() + 1));
    }
    for (INT_PTR i = 0; i < d.receipts.GetSize(); ++i) {
        CObvention* r = d.receipts[i];
        if (!r) continue;
        CString named;
        for (const auto& [was, kept] : names)
            if (r->Name.Find(was.c_str()) >= 0) named += (named.IsEmpty() ? "" : ",") + kept;
        r->Name = named;
        r->Number = r->Number.IsEmpty() ? CString() : numbersOf(r->Number);
        keep(r->Name);
        keep(r->Number);
    }
    for (INT_PTR i = 0; i < d.bills.GetSize(); ++i) {
        CBillMonth* b = d.bills[i];
        if (!b) continue;
        if (!b->Name.IsEmpty()) b->Name = names[b->Name.str()];
        if (!b->Number.IsEmpty()) b->Number = number(b->Number);
        keep(b->Name);
        keep(b->Number);
    }
}


// The statement rows receipts came from: a receipt's remark that names one (the payer's name in it)
// and a ledger line's mark of one (that remark and the row's amount) become a remark of their own of
// that head, the same wherever one remark stands, so that a row of another statement posted on the
// copy is told from them as on the case.
void KeepStatementRows(CCust& c, std::set<std::string>& allowed) {
    // The head of the remark a bank statement row's receipt is given; the reconciliation reads it.
    const CString head = kStatementRowNoteHead;
    std::map<std::string, CString> notes;
    auto note = [&](const CString& was) {
        auto it = notes.find(was.str());
        if (it == notes.end()) it = notes.emplace(was.str(), head + CString::Printf("行%04d", (int)notes.size() + 1)).first;
        allowed.insert(it->second.str());
        return it->second;
    };
    for (INT_PTR i = 0; i < c.Demand.receipts.GetSize(); ++i)
        if (CObvention* r = c.Demand.receipts[i]; r && r->Comment.Left(head.GetLength()) == head) r->Comment = note(r->Comment);
    for (INT_PTR i = 0; i < c.Demand.ledger.GetSize(); ++i) {
        CDaifuku* line = c.Demand.ledger[i];
        if (!line || line->rowMark.IsEmpty()) continue;
        // The mark's amount (" <digits>円") stays: it tells two rows of one remark apart.
        const std::string& mark = line->rowMark.str();
        const std::string yen = CString("円").str();
        size_t at = mark.size() >= yen.size() && mark.compare(mark.size() - yen.size(), yen.size(), yen) == 0
                        ? mark.size() - yen.size()
                        : 0;
        const size_t digitsEnd = at;
        while (at > 0 && mark[at - 1] >= '0' && mark[at - 1] <= '9') --at;
        const bool amount = digitsEnd > at && at > 0 && mark[at - 1] == ' ';
        line->rowMark = amount ? note(CString(mark.substr(0, at - 1).c_str())) + CString(mark.substr(at - 1).c_str())
                               : note(line->rowMark);
        allowed.insert(line->rowMark.str());
    }
}
}  // namespace

bool IsDebtorFile(const char* path) {
    CString folder, title, ext;
    SplitPath(path, folder, title, ext);
    return ext.CompareNoCase("CUS") == 0 || ext.CompareNoCase("BAK") == 0;
}

CString AnonymisedCopyName(const char* path) {
    CString folder, title, ext;
    SplitPath(path, folder, title, ext);
    CString name;
    name.Format("%s.%cS%c", title.GetString(), ext.GetLength() > 0 ? ext[0] : '_', ext.GetLength() > 2 ? ext[2] : '_');
    return name;
}

int WriteAnonymisedDebtorCopy(const char* path, const char* folder, CString& copyPath) {
    CString text;
    CCust cust;
    try {
        CFile file;
        if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) {
            text.Format("このファイルは開けません。（%s）", path);
            AfxMessageBox(text);
            return 1;
        }
        CArchive ar(&file, CArchive::load);
        cust.Serialize(ar);
    } catch (const CException&) {
        text.Format("このファイルは開けません。（%s）", path);
        AfxMessageBox(text);
        return 1;
    }
    Label(cust);
    std::set<std::string> allowed = AllowedTexts(cust);
    KeepPlanFeeRecords(cust, allowed);
    KeepLedgerTexts(cust, allowed);
    KeepInvoiceTies(cust, allowed);
    KeepStatementRows(cust, allowed);
    const CString target = CString(folder) + "/" + AnonymisedCopyName(path);
    try {
        CFile out;
        if (!out.Open(target, CFile::modeCreate | CFile::modeWrite)) throw CFileException(CFileException::genericException, -1, target);
        CArchive ar(&out, CArchive::store);
        ar.stringFilter = [&allowed](const CString& s) { return allowed.count(s.str()) ? s : CString(); };
        cust.Serialize(ar);
        ar.Close();
        out.Close();
    } catch (const CException&) {
        text.Format("保存用のファイルが開けません。（%s）", ShownPath(target).GetString());
        AfxMessageBox(text);
        return 1;
    }
    copyPath = target;
    return 0;
}

CString MakePrivateTempFolder() { return MakePrivateFolder("velto-mail"); }

void RemoveFolderTree(const char* folder) {
    if (!folder || !*folder) return;
    std::error_code ec;
    std::filesystem::remove_all(ToNativePath(folder), ec);
}
