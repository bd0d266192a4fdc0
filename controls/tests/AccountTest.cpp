// Bank-account editors and the creditor picker, with the bank lists and debtor picker faked.
#include <gtest/gtest.h>

#include "controls/AccountDlg.h"
#include "controls/tests/Fakes.h"
#include "controls/tests/GuiTestSupport.h"
#include "model/Account.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/Saikens.h"
#include "testing/TempFolder.h"

namespace {

CSaikens* AddClaim(CCust& c, int id, const char* creditor, const char* bank = "") {
    auto* s = new CSaikens;
    s->claimId = id;
    s->credit.officialName = creditor;
    s->account.BankName = bank;
    s->account.SubName = "渋谷支店";
    s->account.Kind = "普通預金";
    s->account.Number = "1234567";
    s->account.Meigi = "アコム（カ";
    c.CreditList.Add(s);
    return s;
}

// Puts cases into the application's debtor list for one test.
struct DebtorList {
    CCustPtrArray list;
    CCustPtrArray* saved;
    DebtorList() : saved(AppServices().custList) { AppServices().custList = &list; }
    ~DebtorList() {
        AppServices().custList = saved;
        for (INT_PTR i = 0; i < list.GetSize(); ++i) delete list[i];
    }
};

}  // namespace

TEST(AccountSmall, EditsSixFieldsAndSearchesTheSameCreditor) {
    DebtorList debtors;
    auto* other = new CCust;
    AddClaim(*other, 7, "株式会社ＡＢＣ");
    AddClaim(*other, 9, "アコム株式会社", "みずほ銀行");
    debtors.list.Add(nullptr);
    debtors.list.Add(other);

    CAccount account;
    account.BankCode = "1";
    CAccountSmall dlg;
    dlg.account = &account;
    dlg.searchClaimId = 9;
    CUiDriver::Instance().OnDialog(CAccountSmall::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(CString("口座情報"), d.Caption());
        EXPECT_TRUE(d.IsEnabled(CAccountSmall::IDC_SEARCH));
        d.Click(CAccountSmall::IDC_SEARCH);
        EXPECT_EQ(CString("みずほ銀行"), d.Text(CAccountSmall::IDC_BANK));
        EXPECT_EQ(CString("1234567"), d.Text(CAccountSmall::IDC_NUMBER));
        // With a bank name entered the search is refused.
        d.Click(CAccountSmall::IDC_SEARCH);
        d.SetText(CAccountSmall::IDC_READING, "ｱｺﾑ");
        d.Click(IDOK);
    });
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(CString("口座情報が入力されていない場合のみ利用可能です"), CUiDriver::Instance().LastMessageBoxText());
    EXPECT_EQ(CString("みずほ銀行"), account.BankName);
    EXPECT_EQ(CString("ｱｺﾑ"), account.Yomi);
    EXPECT_EQ(CString("1"), account.BankCode);  // not a field of the short dialog

    CAccountSmall none;
    none.account = &account;
    none.searchClaimId = 3;
    account.BankName.Empty();
    CUiDriver::Instance().OnDialog(CAccountSmall::IDD, [](CDialogDriver& d) {
        d.Click(CAccountSmall::IDC_SEARCH);
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, none.DoModal());
    EXPECT_EQ(CString("同一の債権者は見つかりませんでした"), CUiDriver::Instance().LastMessageBoxText());

    CAccountSmall noClaim;
    noClaim.account = &account;
    CUiDriver::Instance().OnDialog(CAccountSmall::IDD, [](CDialogDriver& d) {
        EXPECT_FALSE(d.IsEnabled(CAccountSmall::IDC_SEARCH));
        d.Click(CAccountSmall::IDC_DETAIL);
    });
    EXPECT_EQ(CAccountSmall::IDC_DETAIL, noClaim.DoModal());
}

// The list holds only the heads of cases it read at the start (and of folders read for the search):
// the claims are read from the files, the one whose bytes name the claim.
TEST(AccountSmall, SearchReadsTheClaimsOfCasesListedHeaderOnly) {
    TempFolder dir;
    DebtorList debtors;
    const char* files[] = {"A.CUS", "B.CUS"};
    for (int i = 0; i < 2; ++i) {
        CCust c;
        c.Name = i ? "乙" : "甲";
        c.filePath = dir.Path(files[i]);
        AddClaim(c, i ? 9 : 7, "アコム株式会社", i ? "みずほ銀行" : "りそな銀行");
        ASSERT_TRUE(c.SaveToFile());
        auto* entry = new CCust;
        ASSERT_TRUE(entry->LoadHeader(c.filePath));
        debtors.list.Add(entry);
    }
    CAccount account;
    CAccountSmall dlg;
    dlg.account = &account;
    dlg.searchClaimId = 9;
    CUiDriver::Instance().OnDialog(CAccountSmall::IDD, [](CDialogDriver& d) {
        d.Click(CAccountSmall::IDC_SEARCH);
        EXPECT_EQ(CString("みずほ銀行"), d.Text(CAccountSmall::IDC_BANK));
        d.Click(IDOK);
    });
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(CString("みずほ銀行"), account.BankName);
    for (INT_PTR i = 0; i < debtors.list.GetSize(); ++i) EXPECT_TRUE(debtors.list[i]->IsHeaderOnly());
}

TEST(AccountLarge, CodesFromTheBankLists) {
    ServicesGuard services;
    CAccount account;
    account.BankName = "みずほ";  // found through the retry with 銀行; the name itself stays
    account.SubName = "渋谷";
    CAccountLarge dlg;
    dlg.account = &account;
    CUiDriver::Instance().OnDialog(CAccountLarge::IDD, [&](CDialogDriver& d) {
        EXPECT_EQ(CString("口座情報（詳細）"), d.Caption());
        // Codes keep their leading zeros: bank codes have four digits, branch codes three.
        EXPECT_EQ(CString("0001"), d.Text(CAccountLarge::IDC_BANK_CODE));
        EXPECT_EQ(CString("200"), d.Text(CAccountLarge::IDC_BRANCH_CODE));
        // The three banks and the name the account keeps; bank 1's two branches and the kept one.
        EXPECT_EQ(CString("みずほ"), d.Text(CAccountSmall::IDC_BANK));
        EXPECT_EQ(CString("渋谷"), d.Text(CAccountSmall::IDC_BRANCH));
        EXPECT_EQ(4, dlg.bankList.GetCount());
        EXPECT_EQ(3, dlg.branchList.GetCount());
        // Bank code 0 or no number changes nothing when the edit is left.
        d.SetText(CAccountLarge::IDC_BANK_CODE, "0");
        dlg.GetDlgItem(CAccountLarge::IDC_BANK_CODE)->NotifyCommand(EN_KILLFOCUS);
        EXPECT_EQ(CString("みずほ"), dlg.bankName);
        d.SelectString(CAccountSmall::IDC_BANK, "三菱ＵＦＪ銀行");
        EXPECT_EQ(CString("0005"), d.Text(CAccountLarge::IDC_BANK_CODE));
        EXPECT_EQ(1, dlg.branchList.GetCount());
        d.Select(CAccountSmall::IDC_BRANCH, 0);
        EXPECT_EQ(CString("300"), d.Text(CAccountLarge::IDC_BRANCH_CODE));
        d.SetText(CAccountLarge::IDC_CUSTOMER, "C-77");
        d.Click(IDOK);
    });
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(CString("三菱ＵＦＪ銀行"), account.BankName);
    EXPECT_EQ(CString("0005"), account.BankCode);
    EXPECT_EQ(CString("新宿支店"), account.SubName);
    EXPECT_EQ(CString("300"), account.SubCode);
    EXPECT_EQ(CString("C-77"), account.ExtraNumber);

    // A name that is no row stays and is stored unchanged.
    CAccount odd;
    odd.BankName = "りそな";
    CAccountLarge keep;
    keep.account = &odd;
    CUiDriver::Instance().OnDialog(CAccountLarge::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(CString(), d.Text(CAccountLarge::IDC_BANK_CODE));
        EXPECT_EQ(CString("りそな"), d.Text(CAccountSmall::IDC_BANK));
        d.Click(IDOK);
    });
    ASSERT_EQ(IDOK, keep.DoModal());
    EXPECT_EQ(CString("りそな"), odd.BankName);
}

// Tabbing through a code edit whose code the lists do not know keeps the name the user sees (and
// says why); a known code still brings its name. Without any list nothing is said.
TEST(AccountLarge, LeavingAnUnknownCodeKeepsTheName) {
    struct Case {
        bool lists;
        const char* bankCode;
        const char* branchCode;
        const char* bankName;    // stored on OK
        const char* branchName;
        std::vector<const char*> messages;
        const char* storedBankCode;  // a code the list knows is written whole
        const char* storedBranchCode;
    } cases[] = {
        {true, "1234", "999", "みずほ銀行", "渋谷支店",
         {"銀行コード1234の銀行は銀行一覧にありません。銀行名はそのままにします。",
          "支店コード999の支店は支店一覧にありません。支店名はそのままにします。"}, "1234", "999"},
        {true, "5", "300", "三菱ＵＦＪ銀行", "新宿支店", {}, "0005", "300"},
        // Codes typed in full-width digits, spaces around them, are the same codes.
        {true, "０００５", "３００", "三菱ＵＦＪ銀行", "新宿支店", {}, "0005", "300"},
        {true, " ５　", "　300 ", "三菱ＵＦＪ銀行", "新宿支店", {}, "0005", "300"},
        {true, "12", "7", "みずほ銀行", "渋谷支店",
         {"銀行コード0012の銀行は銀行一覧にありません。銀行名はそのままにします。",
          "支店コード007の支店は支店一覧にありません。支店名はそのままにします。"}, "12", "7"},
        {false, "1234", "999", "みずほ銀行", "渋谷支店", {}, "1234", "999"},
    };
    for (const Case& c : cases) {
        ServicesGuard services;
        if (!c.lists) ControlServices().banks = nullptr;
        CUiDriver::Instance().Reset();
        CAccount account;
        account.BankName = "みずほ銀行", account.BankCode = "1";
        account.SubName = "渋谷支店", account.SubCode = "200";
        CAccountLarge dlg;
        dlg.account = &account;
        CUiDriver::Instance().OnDialog(CAccountLarge::IDD, [&](CDialogDriver& d) {
            d.SetText(CAccountLarge::IDC_BANK_CODE, c.bankCode);
            dlg.GetDlgItem(CAccountLarge::IDC_BANK_CODE)->NotifyCommand(EN_KILLFOCUS);
            d.SetText(CAccountLarge::IDC_BRANCH_CODE, c.branchCode);
            dlg.GetDlgItem(CAccountLarge::IDC_BRANCH_CODE)->NotifyCommand(EN_KILLFOCUS);
            d.Click(IDOK);
        });
        ASSERT_EQ(IDOK, dlg.DoModal()) << c.bankCode;
        EXPECT_EQ(CString(c.bankName), account.BankName) << c.bankCode;
        EXPECT_EQ(CString(c.storedBankCode), account.BankCode);
        EXPECT_EQ(CString(c.branchName), account.SubName) << c.bankCode;
        EXPECT_EQ(CString(c.storedBranchCode), account.SubCode);
        std::vector<CString> shown;
        for (const auto& box : CUiDriver::Instance().MessageBoxes()) shown.push_back(box.text);
        ASSERT_EQ(shown.size(), c.messages.size()) << c.bankCode;
        for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], CString(c.messages[i]));
    }
}

// Names the account keeps show even when no row of the lists holds them. A new bank (its code typed
// or its row chosen) brings its own branches: the branch held stays when the new bank has one of its
// name, and a branch of another listed bank goes; a branch code typed then finds its row.
TEST(AccountLarge, KeptNamesShowAndTheBranchFollowsTheBank) {
    struct Case {
        const char* bank;
        const char* bankCode;
        const char* branch;
        const char* branchCode;
        const char* typedBankCode;  // or nullptr
        const char* chosenBank;     // or nullptr
        const char* typedBranchCode;
        // shown after the bank changed: bank, bank code, branch, branch code, branch rows
        const char* shownBank;
        const char* shownBankCode;
        const char* shownBranch;
        const char* shownBranchCode;
        int branchRows;
        const char* finalBranch;  // shown and stored after the branch code (if any) was typed
        const char* finalBranchCode;
    } cases[] = {
        // A bank the list lacks, with a branch of its own; the code of another bank typed.
        {"三井住友銀行", "9", "東京営業部", "1", "5", nullptr, "300", "三菱ＵＦＪ銀行", "0005", "", "", 1, "新宿支店",
         "300"},
        // Names without codes, neither a row; the bank chosen from the list finds the branch by name.
        {"りそな", "", "渋谷", "", nullptr, "みずほ銀行", nullptr, "みずほ銀行", "0001", "渋谷支店", "200", 2, "渋谷支店",
         "200"},
        // The same bank's code typed again: the branch stays; another branch's code finds its row.
        {"みずほ銀行", "1", "渋谷支店", "200", "1", nullptr, "100", "みずほ銀行", "0001", "渋谷支店", "200", 2, "本店",
         "100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bank);
        ServicesGuard services;
        CUiDriver::Instance().Reset();
        CAccount account;
        account.BankName = c.bank, account.BankCode = c.bankCode;
        account.SubName = c.branch, account.SubCode = c.branchCode;
        CAccountLarge dlg;
        dlg.account = &account;
        CUiDriver::Instance().OnDialog(CAccountLarge::IDD, [&](CDialogDriver& d) {
            EXPECT_EQ(CString(c.bank), d.Text(CAccountSmall::IDC_BANK));
            EXPECT_EQ(CString(c.branch), d.Text(CAccountSmall::IDC_BRANCH));
            if (c.typedBankCode) {
                d.SetText(CAccountLarge::IDC_BANK_CODE, c.typedBankCode);
                dlg.GetDlgItem(CAccountLarge::IDC_BANK_CODE)->NotifyCommand(EN_KILLFOCUS);
            } else {
                d.SelectString(CAccountSmall::IDC_BANK, c.chosenBank);
            }
            EXPECT_EQ(CString(c.shownBank), d.Text(CAccountSmall::IDC_BANK));
            EXPECT_EQ(CString(c.shownBankCode), d.Text(CAccountLarge::IDC_BANK_CODE));
            EXPECT_EQ(CString(c.shownBranch), d.Text(CAccountSmall::IDC_BRANCH));
            EXPECT_EQ(CString(c.shownBranchCode), d.Text(CAccountLarge::IDC_BRANCH_CODE));
            EXPECT_EQ(c.branchRows, dlg.branchList.GetCount());
            if (c.typedBranchCode) {
                d.SetText(CAccountLarge::IDC_BRANCH_CODE, c.typedBranchCode);
                dlg.GetDlgItem(CAccountLarge::IDC_BRANCH_CODE)->NotifyCommand(EN_KILLFOCUS);
            }
            EXPECT_EQ(CString(c.finalBranch), d.Text(CAccountSmall::IDC_BRANCH));
            EXPECT_EQ(CString(c.finalBranchCode), d.Text(CAccountLarge::IDC_BRANCH_CODE));
            d.Click(IDOK);
        });
        ASSERT_EQ(IDOK, dlg.DoModal());
        EXPECT_EQ(CString(c.shownBank), account.BankName);
        EXPECT_EQ(CString(c.shownBankCode), account.BankCode);
        EXPECT_EQ(CString(c.finalBranch), account.SubName);
        EXPECT_EQ(CString(c.finalBranchCode), account.SubCode);
        EXPECT_TRUE(CUiDriver::Instance().MessageBoxes().empty());
    }
}

// Branch codes of the shipped lists: one code names another branch in every bank, and 新宿支店
// has a code of its own in each.
class CCodeClashBankList : public IBankList {
public:
    void EnsureLoaded() override {
        m_banks = {{1, "みずほ銀行"}, {5, "三菱ＵＦＪ銀行"}, {9, "三井住友銀行"}, {10, "りそな銀行"}, {17, "埼玉りそな銀行"}};
        m_branches = {{1, 221, "祖師谷支店"}, {1, 240, "新宿支店"},     {5, 221, "名古屋駅前支店"},
                      {5, 341, "新宿支店"},   {9, 221, "新宿支店"},     {10, 221, "金岡支店"},
                      {10, 299, "新宿支店"},  {17, 221, "浦和中央支店"}};
    }
    const std::vector<CBankEntry>& Banks() const override { return m_banks; }
    const std::vector<CBranchEntry>& Branches() const override { return m_branches; }

private:
    std::vector<CBankEntry> m_banks;
    std::vector<CBranchEntry> m_branches;
};

// A branch code means nothing across banks: a new bank keeps the branch only when it has a branch
// of that name, else the pair goes, also when the branch list was never filled for the bank before.
TEST(AccountLarge, ANewBankKeepsTheBranchOnlyByName) {
    struct Case {
        const char* bank;
        const char* bankCode;
        const char* branch;
        const char* branchCode;
        const char* chosenBank;     // a row of the bank list, or
        const char* typedBankCode;  // a code typed
        const char* storedBranch;
        const char* storedBranchCode;
    } cases[] = {
        {"三井住友銀行", "9", "新宿支店", "221", "みずほ銀行", nullptr, "新宿支店", "240"},
        {"三井住友銀行", "9", "新宿支店", "221", nullptr, "5", "新宿支店", "341"},
        {"三井住友銀行", "9", "新宿支店", "221", "りそな銀行", nullptr, "新宿支店", "299"},
        {"三井住友銀行", "9", "新宿支店", "221", "埼玉りそな銀行", nullptr, "", ""},
        {"三井住友銀行", "9", "新宿", "221", "みずほ銀行", nullptr, "新宿支店", "240"},
        {"みずほ銀行", "1", "祖師谷支店", "221", nullptr, "9", "", ""},
        // Banks the list does not know: their branches were never listed.
        {"東海銀行", "", "名古屋支店", "221", "三菱ＵＦＪ銀行", nullptr, "", ""},
        {"東海銀行", "", "本山支店", "999", "みずほ銀行", nullptr, "", ""},
        {"東海銀行", "", "新宿支店", "77", nullptr, "10", "新宿支店", "299"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bank) + c.branch + "→" + (c.chosenBank ? c.chosenBank : c.typedBankCode));
        ServicesGuard services;
        CCodeClashBankList lists;
        ControlServices().banks = &lists;
        CUiDriver::Instance().Reset();
        CAccount account;
        account.BankName = c.bank, account.BankCode = c.bankCode;
        account.SubName = c.branch, account.SubCode = c.branchCode;
        CAccountLarge dlg;
        dlg.account = &account;
        CUiDriver::Instance().OnDialog(CAccountLarge::IDD, [&](CDialogDriver& d) {
            if (c.chosenBank) {
                d.SelectString(CAccountSmall::IDC_BANK, c.chosenBank);
            } else {
                d.SetText(CAccountLarge::IDC_BANK_CODE, c.typedBankCode);
                dlg.GetDlgItem(CAccountLarge::IDC_BANK_CODE)->NotifyCommand(EN_KILLFOCUS);
            }
            EXPECT_EQ(CString(c.storedBranch), d.Text(CAccountSmall::IDC_BRANCH));
            EXPECT_EQ(CString(c.storedBranchCode), d.Text(CAccountLarge::IDC_BRANCH_CODE));
            d.Click(IDOK);
        });
        ASSERT_EQ(IDOK, dlg.DoModal());
        EXPECT_EQ(CString(c.storedBranch), account.SubName);
        EXPECT_EQ(CString(c.storedBranchCode), account.SubCode);
        EXPECT_TRUE(CUiDriver::Instance().MessageBoxes().empty());
    }
}

TEST(SelCredit2, PicksAClaimAlsoOfAnotherDebtor) {
    ServicesGuard services;
    DebtorList debtors;
    TempFolder tmp;
    // Another debtor on disk, held in the list in header form only.
    {
        CCust full;
        full.Name = "佐藤花子";
        AddClaim(full, 31, "プロミス株式会社");
        AddClaim(full, 32, "レイク株式会社");
        full.filePath = tmp.Path("00000002.CUS");
        ASSERT_TRUE(full.SaveToFile());
    }
    auto* header = new CCust;
    ASSERT_TRUE(header->LoadHeader(tmp.Path("00000002.CUS")));
    ASSERT_TRUE(header->IsHeaderOnly());
    debtors.list.Add(header);

    CCust mine;
    AddClaim(mine, 11, "アコム株式会社");
    CSelCredit2 dlg;
    dlg.cust = &mine;
    dlg.allowOtherDebtor = 1;
    services.picker.answer = 0;
    CUiDriver::Instance().OnDialog(CSelCredit2::IDD, [&](CDialogDriver& d) {
        EXPECT_EQ(CString("債権者の選択"), d.Caption());
        EXPECT_EQ(1, dlg.list.GetCount());
        d.Click(CSelCredit2::IDC_OTHER);
        ASSERT_EQ(2, dlg.list.GetCount());
        EXPECT_EQ(CString("レイク株式会社"), dlg.list.GetText(1));
        d.Click(IDOK);  // nothing selected: stays open
        EXPECT_FALSE(d.Dialog().IsEnded());
        d.Select(CSelCredit2::IDC_LIST, 1);
        d.Click(IDOK);
    });
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(0, dlg.otherDebtorIndex);
    EXPECT_EQ(32, dlg.chosenClaimId);
    EXPECT_EQ(1, dlg.chosenRow);
    ASSERT_NE(nullptr, dlg.chosenCredit);
    EXPECT_EQ(CString("レイク株式会社"), dlg.chosenCredit->officialName);
    EXPECT_EQ(1, dlg.cust->rememberedClaimRow);

    CCust empty;
    CSelCredit2 none;
    none.cust = &empty;
    CUiDriver::Instance().OnDialog(CSelCredit2::IDD, [](CDialogDriver& d) {
        EXPECT_FALSE(d.IsEnabled(CSelCredit2::IDC_OTHER));
        d.Click(IDOK);
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, none.DoModal());
}
