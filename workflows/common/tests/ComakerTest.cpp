#include "workflows/common/tests/CommonTestSupport.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "masters/Masters.h"
#include "model/AppServices.h"
#include "model/MasterRecords.h"
#include "model/Item.h"
#include "testing/TempFolder.h"
#include "workflows/common/ComakerDialogs.h"

namespace {

const std::pair<int, const char*> kNineTexts[] = {
    {CComakerForm::IDC_NAME, "保証一郎"},     {CComakerForm::IDC_READING, "ほしょう"},
    {CComakerForm::IDC_POSTAL, "１００－０００１"}, {CComakerForm::IDC_ADDRESS, "東京都千代田区１－１"},
    {CComakerForm::IDC_RELATION, "父"},        {CComakerForm::IDC_BIRTH, "1950/1/1"},
    {CComakerForm::IDC_TEL, "03-1"},          {CComakerForm::IDC_FAX, "03-2"},
    {CComakerForm::IDC_REMARK, "連帯保証"},
};

class Guarantors : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir / "DATA");
        saved = AppServices().dataFolder;
        AppServices().dataFolder = dir.Path("DATA");
        // The list of this test's folder, not one an earlier test read.
        Masters().comakers.Forget();
        Masters().comakers.EnsureLoaded();
        Masters().comakers.List().DeleteAll();
    }
    void TearDown() override {
        Masters().comakers.List().DeleteAll();
        AppServices().dataFolder = saved;
    }
    // Fills the form as the user would; optionally registers the person in the database.
    static void TypeNine(CDialogDriver& d, bool registerIt, const char* name = "保証一郎") {
        for (auto [id, text] : kNineTexts) d.SetText(id, text);
        d.SetText(CComakerForm::IDC_NAME, name);
        d.Check(CComakerForm::IDC_REGISTER, registerIt);
        d.Click(IDOK);
    }
    TempFolder dir;
    CString saved;
};

TEST_F(Guarantors, ItemModeFillsTheOwnGuarantorFirstAndMovesTheFirstEntryUpOnDelete) {
    CCust cust;
    CItem item;
    CComakerList dlg;
    dlg.m_pCust = &cust;
    dlg.m_itemMode = true;
    dlg.m_pItem = &item;
    CUiDriver::Instance().OnDialog(CComakerList::IDD, [&](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "保証人一覧");
        EXPECT_EQ(dlg.Grid().rows, 2);  // the header and the own guarantor's row, empty
        for (const char* name : {"保証一郎", "保証二郎", "保証三郎"}) {
            CUiDriver::Instance().OnDialog(CComakerDlg::IDD, [name](CDialogDriver& f) {
                EXPECT_EQ(f.Caption(), "保証人の情報");
                TypeNine(f, true, name);
            });
            d.Click(CComakerList::IDC_ADD);
        }
        EXPECT_EQ(item.guarantorName, "保証一郎");
        EXPECT_EQ(item.guarantorPostCode, "100-0001");
        EXPECT_EQ(item.guarantorAddress, "東京都千代田区1-1");
        EXPECT_EQ(item.guarantorRelation, "父");
        EXPECT_EQ(item.guarantorReading, "ほしょう");
        EXPECT_EQ(item.guarantorBirthDate, "1950/1/1");
        EXPECT_EQ(item.guarantorPhone, "03-1");
        EXPECT_EQ(item.guarantorFax, "03-2");
        EXPECT_EQ(item.guarantorRemarks, "連帯保証");
        ASSERT_EQ(item.guarantors.GetSize(), 2);
        EXPECT_EQ(dlg.Grid().rows, 4);
        CUiDriver::SaveWindowImage(&d.Dialog(), Shot("comakerlist.png"));
        dlg.Grid().SetSelRow(1);
        CUiDriver::Instance().AnswerMessageBox(IDYES);
        d.Click(CComakerList::IDC_DELETE);
        EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(), "保証一郎を削除してもよろしいですか？");
        EXPECT_EQ(item.guarantorName, "保証二郎");
        EXPECT_EQ(item.guarantors.GetSize(), 1);
        d.Click(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(cust.IsModified());
    // Three people with distinct names: three entries numbered after the largest.
    ASSERT_EQ(Masters().comakers.List().GetSize(), 3);
    EXPECT_EQ(Masters().comakers.List()[2]->id, 3);
}

// A guarantor no one named is no guarantor: 追加... refuses OK while 名前 is empty or blank, the text
// kept, and neither the claim, the item nor the list of known guarantors gains a nameless person.
TEST_F(Guarantors, NoGuarantorIsAddedWithoutAName) {
    for (const bool itemMode : {false, true}) {
        for (const char* typed : {"", "  ", "　", " 　 "}) {
            SCOPED_TRACE(std::string(itemMode ? "item" : "claim") + " [" + typed + "]");
            CUiDriver::Instance().Reset();
            CCust cust;
            CItem item;
            auto* claim = new CSaikens;
            cust.CreditList.Add(claim);
            CComakerList dlg;
            dlg.m_pCust = &cust;
            if (itemMode) {
                dlg.m_itemMode = true;
                dlg.m_pItem = &item;
            } else {
                dlg.m_pClaim = claim;
            }
            bool ended = true;
            CString kept;
            CUiDriver::Instance().OnDialog(CComakerList::IDD, [&](CDialogDriver& d) {
                CUiDriver::Instance().OnDialog(CComakerDlg::IDD, [&](CDialogDriver& f) {
                    TypeNine(f, true, typed);
                    ended = f.Dialog().IsEnded();
                    kept = f.Text(CComakerForm::IDC_NAME);
                    if (!ended) f.Click(IDCANCEL);
                });
                d.Click(CComakerList::IDC_ADD);
                d.Click(IDOK);
            });
            dlg.DoModal();
            EXPECT_FALSE(ended);
            EXPECT_EQ(kept, typed);
            ASSERT_EQ(CUiDriver::Instance().MessageBoxes().size(), 1u);
            EXPECT_EQ(CUiDriver::Instance().MessageBoxes()[0].text, "名前は必ず記載してください。");
            EXPECT_EQ(claim->guarantors.GetSize(), 0);
            EXPECT_EQ(item.guarantors.GetSize(), 0);
            EXPECT_EQ(item.guarantorAddress, "");
            EXPECT_EQ(Masters().comakers.List().GetSize(), 0);
        }
    }
}

// 修正 of the known guarantors' picker renames the person wherever the name stands: it refuses OK
// while 名前 is empty or blank, the text kept, for a person of the list of known guarantors and for
// one only the case's claims know; neither the list, the case nor the picker loses the name.
TEST_F(Guarantors, TheKnownGuarantorsPickerRenamesNoOneToNothing) {
    CComaker2 known;
    known.name = "登録一郎";
    known.address = "東京";
    Masters().comakers.Add(known);
    for (const char* person : {"登録一郎", "事件二郎"})
        for (const char* typed : {"", "  ", "　", " 　 ", "　\t　"}) {
            SCOPED_TRACE(std::string(person) + " [" + typed + "]");
            CUiDriver::Instance().Reset();
            CCust cust;
            auto* item = new CItem;
            item->guarantorName = person;
            auto* co = new CComaker;
            co->name = person;
            item->guarantors.Add(co);
            cust.Bankruptcy.debtItems.Add(item);
            std::vector<std::unique_ptr<CComaker>> candidates;
            candidates.push_back(std::make_unique<CComaker>());
            candidates[0]->name = person;
            candidates[0]->address = "東京";
            CSelectComaker picker;
            picker.m_candidates = &candidates;
            picker.m_pCust = &cust;
            bool ended = true;
            CString kept;
            CUiDriver::Instance().OnDialog(CSelectComaker::IDD, [&](CDialogDriver& d) {
                CUiDriver::Instance().OnDialog(CComakerEdit::IDD, [&](CDialogDriver& f) {
                    f.SetText(CComakerForm::IDC_NAME, typed);
                    f.Click(IDOK);
                    ended = f.Dialog().IsEnded();
                    kept = f.Text(CComakerForm::IDC_NAME);
                    if (!ended) f.Click(IDCANCEL);
                });
                d.Select(CSelectComaker::IDC_LIST, 0);
                d.Click(CSelectComaker::IDC_MODIFY);
                d.Click(IDCANCEL);
            });
            picker.DoModal();
            EXPECT_FALSE(ended);
            EXPECT_EQ(kept, typed);
            ASSERT_EQ(CUiDriver::Instance().MessageBoxes().size(), 1u);
            EXPECT_EQ(CUiDriver::Instance().MessageBoxes()[0].text, "名前は必ず記載してください。");
            EXPECT_EQ(candidates[0]->name, person);
            EXPECT_EQ(item->guarantorName, person);
            EXPECT_EQ(co->name, person);
            ASSERT_EQ(Masters().comakers.List().GetSize(), 1);
            EXPECT_EQ(Masters().comakers.List()[0]->name, "登録一郎");
        }
}

// A person only the case knows, under names that differ by spaces alone, is one line of the picker;
// 修正 of that line reaches every one of them. Each keeps its own spelling unless the clerk changed
// the name, which then names them all; a namesake apart from the spaces' person stays as it was.
TEST_F(Guarantors, ThePickersCorrectionReachesEverySpellingOfThePersonAndRenamesOnlyAsTyped) {
    const struct {
        const char* typedName;  // nullptr: the name box left as shown
        const char* names[3];   // the item's own guarantor, its listed one, the second item's own
        const char* typedRemark = nullptr;  // nullptr: each keeps its own remark
        const char* firstRemark = "";       // the remark the item's own guarantor held
    } cases[] = {
        {nullptr, {"山田　太郎", "山田 太郎", "山田太郎"}},
        {"山田　一郎", {"山田　一郎", "山田　一郎", "山田　一郎"}},
        {"山田太郎", {"山田太郎", "山田太郎", "山田太郎"}},
        // A remark the clerk writes is what every place of the person keeps, never dropped.
        {nullptr, {"山田　太郎", "山田 太郎", "山田太郎"}, "連帯保証人\r\n二行目"},
        // A remark of older data whose lines end in LF alone, shown and left as it was, is no remark
        // written: each place keeps its own.
        {nullptr, {"山田　太郎", "山田 太郎", "山田太郎"}, nullptr, "古い備考\n二行目"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typedName ? c.typedName : "(as shown)");
        CUiDriver::Instance().Reset();
        CCust cust;
        auto* first = new CItem;
        first->guarantorName = "山田　太郎";
        first->guarantorAddress = "東京";
        first->guarantorRemarks = c.firstRemark;
        auto* listed = new CComaker;
        listed->name = "山田 太郎";
        listed->address = "東京";
        listed->remarks = "その一";
        first->guarantors.Add(listed);
        auto* other = new CComaker;
        other->name = "佐藤 花子";
        other->address = "東京";
        first->guarantors.Add(other);
        cust.Bankruptcy.debtItems.Add(first);
        auto* second = new CItem;
        second->guarantorName = "山田太郎";
        second->guarantorAddress = "東京";
        cust.Bankruptcy.debtItems.Add(second);
        auto candidates = CComakerDlg::GatherCandidates(&cust);
        ASSERT_EQ(candidates.size(), 2u);
        CSelectComaker picker;
        picker.m_candidates = &candidates;
        picker.m_pCust = &cust;
        CUiDriver::Instance().OnDialog(CSelectComaker::IDD, [&](CDialogDriver& d) {
            CUiDriver::Instance().OnDialog(CComakerEdit::IDD, [&](CDialogDriver& f) {
                EXPECT_EQ(f.Text(CComakerForm::IDC_NAME), "山田　太郎");
                if (c.typedName) f.SetText(CComakerForm::IDC_NAME, c.typedName);
                if (c.typedRemark) f.SetText(CComakerForm::IDC_REMARK, c.typedRemark);
                f.SetText(CComakerForm::IDC_ADDRESS, "大阪");
                f.Click(IDOK);
            });
            d.Select(CSelectComaker::IDC_LIST, 0);
            d.Click(CSelectComaker::IDC_MODIFY);
            d.Click(IDCANCEL);
        });
        picker.DoModal();
        EXPECT_EQ(first->guarantorName, c.names[0]);
        EXPECT_EQ(listed->name, c.names[1]);
        EXPECT_EQ(second->guarantorName, c.names[2]);
        EXPECT_EQ(first->guarantorAddress, "大阪");
        EXPECT_EQ(listed->address, "大阪");
        EXPECT_EQ(second->guarantorAddress, "大阪");
        EXPECT_EQ(listed->remarks, c.typedRemark ? c.typedRemark : "その一");
        EXPECT_EQ(first->guarantorRemarks, c.typedRemark ? c.typedRemark : c.firstRemark);
        EXPECT_EQ(other->name, "佐藤 花子");
        EXPECT_EQ(other->address, "東京");
        EXPECT_TRUE(CUiDriver::Instance().MessageBoxes().empty());
    }
}

// Namesakes of one case at different addresses are different people: the picker lists each, and
// 修正 of one reaches that person's places only. One name spelled with spaces at one address stays
// one person.
TEST_F(Guarantors, NamesakesOfOneCaseAtTwoAddressesAreTwoChoices) {
    CUiDriver::Instance().Reset();
    CCust cust;
    auto* first = new CItem;
    first->guarantorName = "同名";
    first->guarantorAddress = "東京";
    auto* spelled = new CComaker;
    spelled->name = "同 名";
    spelled->address = "東京";
    first->guarantors.Add(spelled);
    cust.Bankruptcy.debtItems.Add(first);
    auto* second = new CItem;
    second->guarantorName = "同名";
    second->guarantorAddress = "大阪";
    cust.Bankruptcy.debtItems.Add(second);
    for (const char* address : {"大阪", "名古屋"}) {
        auto* claim = new CSaikens;
        auto* g = new CComaker;
        g->name = "同名";
        g->address = address;
        claim->guarantors.Add(g);
        cust.CreditList.Add(claim);
    }
    auto candidates = CComakerDlg::GatherCandidates(&cust);
    ASSERT_EQ(candidates.size(), 3u);
    EXPECT_EQ(candidates[0]->address, "東京");
    EXPECT_EQ(candidates[1]->address, "大阪");
    EXPECT_EQ(candidates[2]->address, "名古屋");
    CSelectComaker picker;
    picker.m_candidates = &candidates;
    picker.m_pCust = &cust;
    CUiDriver::Instance().OnDialog(CSelectComaker::IDD, [](CDialogDriver& d) {
        CUiDriver::Instance().OnDialog(CComakerEdit::IDD, [](CDialogDriver& f) {
            EXPECT_EQ(f.Text(CComakerForm::IDC_ADDRESS), "大阪");
            f.SetText(CComakerForm::IDC_ADDRESS, "京都");
            f.Click(IDOK);
        });
        d.Select(CSelectComaker::IDC_LIST, 1);
        d.Click(CSelectComaker::IDC_MODIFY);
        d.Click(IDCANCEL);
    });
    picker.DoModal();
    EXPECT_EQ(second->guarantorAddress, "京都");
    EXPECT_EQ(first->guarantorAddress, "東京");
    EXPECT_EQ(spelled->address, "東京");
    EXPECT_EQ(candidates[0]->address, "東京");
    EXPECT_EQ(candidates[1]->address, "京都");
    EXPECT_TRUE(CUiDriver::Instance().MessageBoxes().empty());
}

// Two namesakes of one case are one person when their addresses differ only by spaces or by the
// width of digits, letters and marks (as an older version or a transfer kept them): one line, and 修正
// reaches both places. At addresses that truly differ they are two lines the clerk can tell apart.
TEST_F(Guarantors, NamesakesAtOneAddressSpelledTwoWaysAreOnePersonAndTwoNamesakesAreToldApart) {
    const struct {
        const char* first;
        const char* second;
        bool samePerson;
    } pairs[] = {
        {"東京都千代田区1-2-3", "東京都千代田区１－２－３", true},
        {"東京都 千代田区1-2-3", "東京都千代田区　1-2-3", true},
        {"東京都千代田区1-2-3", "東京都千代田区1-2-4", false},
        {"", "大阪市北区1", false},
    };
    for (const auto& p : pairs) {
        SCOPED_TRACE(std::string(p.first) + " / " + p.second);
        CUiDriver::Instance().Reset();
        CCust cust;
        auto* item = new CItem;
        item->guarantorName = "同名";
        item->guarantorAddress = p.first;
        cust.Bankruptcy.debtItems.Add(item);
        auto* claim = new CSaikens;
        auto* g = new CComaker;
        g->name = "同名";
        g->address = p.second;
        claim->guarantors.Add(g);
        cust.CreditList.Add(claim);
        auto candidates = CComakerDlg::GatherCandidates(&cust);
        ASSERT_EQ(candidates.size(), p.samePerson ? 1u : 2u);
        CSelectComaker picker;
        picker.m_candidates = &candidates;
        picker.m_pCust = &cust;
        std::vector<CString> lines;
        CUiDriver::Instance().OnDialog(CSelectComaker::IDD, [&](CDialogDriver& d) {
            auto* list = static_cast<CListBox*>(d.Item(CSelectComaker::IDC_LIST));
            for (int i = 0; i < list->GetCount(); ++i) lines.push_back(list->GetText(i));
            CUiDriver::Instance().OnDialog(CComakerEdit::IDD, [](CDialogDriver& f) {
                f.SetText(CComakerForm::IDC_TEL, "03-1111-2222");
                f.Click(IDOK);
            });
            d.Select(CSelectComaker::IDC_LIST, 0);
            d.Click(CSelectComaker::IDC_MODIFY);
            d.Click(IDCANCEL);
        });
        picker.DoModal();
        ASSERT_EQ(lines.size(), candidates.size());
        if (!p.samePerson) {
            EXPECT_NE(lines[0], lines[1]);
        }
        EXPECT_EQ(item->guarantorPhone, "03-1111-2222");
        EXPECT_EQ(g->phone == "03-1111-2222", p.samePerson);
        EXPECT_TRUE(CUiDriver::Instance().MessageBoxes().empty());
    }
}

// Namesakes at one address are two people when both birthdays are known and differ (spaces and
// widths aside): two lines the clerk can tell apart, and 修正 of the first reaches that person alone,
// never the namesake kept in the known guarantors. A birthday not known parts no one, whatever the
// order the case holds them in.
TEST_F(Guarantors, NamesakesAtOneAddressWithDifferentBirthdaysAreTwoChoices) {
    enum Where { kItem, kClaim, kKnown };
    struct Person {
        Where where;
        const char* address;
        const char* birth;
        bool reached;  // by 修正 of the line corrected
    };
    const struct {
        const char* name;
        std::vector<Person> people;
        size_t lines;
        int corrected = 0;
    } cases[] = {
        {"two birthdays", {{kItem, "東京都1-2", "1950/1/1", true}, {kClaim, "東京都1-2", "1960/2/2", false}}, 2},
        {"one birthday, one unknown", {{kItem, "東京都1-2", "1950/1/1", true}, {kClaim, "東京都1-2", "", true}}, 1},
        {"one birthday spelled two ways",
         {{kItem, "東京都1-2", "1950/1/1", true}, {kClaim, "東京都 １－２", "１９５０/１/１", true}}, 1},
        // Birthdays are typed in any form a date field reads: one day written with an era is that day.
        {"one birthday written with an era and in the western calendar",
         {{kItem, "東京都1-2", "S25.1.1", true}, {kClaim, "東京都1-2", "1950/1/1", true}, {kClaim, "東京都1-2", "昭和25年1月1日", true}},
         1},
        {"two birthdays, one written with an era",
         {{kItem, "東京都1-2", "昭和25年1月1日", true}, {kClaim, "東京都1-2", "1960/2/2", false}}, 2},
        {"two birthdays, the address spelled two ways",
         {{kItem, "東京都 1-2", "1950/1/1", true}, {kClaim, "東京都１－２", "1960/2/2", false}}, 2},
        {"the first unknown, then two birthdays",
         {{kItem, "東京都1-2", "", true}, {kClaim, "東京都1-2", "1950/1/1", true}, {kClaim, "東京都1-2", "1960/2/2", false}},
         2},
        {"a namesake with another birthday among the known guarantors",
         {{kItem, "東京都1-2", "1950/1/1", true}, {kKnown, "東京都1-2", "1960/2/2", false}}, 2},
        // A known guarantor whose birthday is not known is the first line's person: correcting the
        // second line is no correction of that entry, and reaches the second line's guarantor.
        {"a known guarantor without a birthday, the second of two lines corrected",
         {{kItem, "東京都1-2", "1950/1/1", false}, {kClaim, "東京都1-2", "1960/2/2", true}, {kKnown, "東京都1-2", "", false}},
         2,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CUiDriver::Instance().Reset();
        Masters().comakers.List().DeleteAll();
        CCust cust;
        std::vector<std::function<CString()>> phones;
        for (const Person& p : c.people) {
            if (p.where == kItem) {
                auto* item = new CItem;
                item->guarantorName = "同名";
                item->guarantorAddress = p.address;
                item->guarantorBirthDate = p.birth;
                cust.Bankruptcy.debtItems.Add(item);
                phones.push_back([item] { return item->guarantorPhone; });
            } else if (p.where == kClaim) {
                auto* claim = new CSaikens;
                auto* g = new CComaker;
                g->name = "同名";
                g->address = p.address;
                g->birthday = p.birth;
                claim->guarantors.Add(g);
                cust.CreditList.Add(claim);
                phones.push_back([g] { return g->phone; });
            } else {
                CComaker2 known;
                known.name = "同名";
                known.address = p.address;
                known.birthday = p.birth;
                Masters().comakers.Add(known);
                phones.push_back([] {
                    const auto& list = Masters().comakers.List();
                    return list.GetSize() == 1 ? list[0]->phone : CString("(gone)");
                });
            }
        }
        auto candidates = CComakerDlg::GatherCandidates(&cust);
        ASSERT_EQ(candidates.size(), c.lines);
        CSelectComaker picker;
        picker.m_candidates = &candidates;
        picker.m_pCust = &cust;
        std::vector<CString> lines;
        CUiDriver::Instance().OnDialog(CSelectComaker::IDD, [&](CDialogDriver& d) {
            auto* list = static_cast<CListBox*>(d.Item(CSelectComaker::IDC_LIST));
            for (int i = 0; i < list->GetCount(); ++i) lines.push_back(list->GetText(i));
            CUiDriver::Instance().OnDialog(CComakerEdit::IDD, [](CDialogDriver& f) {
                f.SetText(CComakerForm::IDC_TEL, "03-1111-2222");
                f.Click(IDOK);
            });
            d.Select(CSelectComaker::IDC_LIST, c.corrected);
            d.Click(CSelectComaker::IDC_MODIFY);
            d.Click(IDCANCEL);
        });
        picker.DoModal();
        ASSERT_EQ(lines.size(), c.lines);
        for (size_t a = 0; a < lines.size(); ++a)
            for (size_t b = a + 1; b < lines.size(); ++b) EXPECT_NE(lines[a], lines[b]);
        for (size_t k = 0; k < c.people.size(); ++k)
            EXPECT_EQ(phones[k]() == "03-1111-2222", c.people[k].reached) << k;
        EXPECT_TRUE(CUiDriver::Instance().MessageBoxes().empty());
    }
}

// Corrections one after another in one picker: once the first namesake's birthday was cleared (not
// known after all), the second namesake, born on a day still known, stays its own line. Each
// correction reaches its own person; none reaches the other, nor clears the other's birthday.
TEST_F(Guarantors, SuccessiveCorrectionsOfNamesakesReachTheirOwnPeople) {
    Masters().comakers.List().DeleteAll();
    CCust cust;
    CItem* first = nullptr;
    CComaker* second = nullptr;
    {
        auto* item = new CItem;
        item->guarantorName = "同名";
        item->guarantorAddress = "東京都1-2";
        item->guarantorBirthDate = "1950/1/1";
        cust.Bankruptcy.debtItems.Add(item);
        first = item;
        auto* claim = new CSaikens;
        auto* g = new CComaker;
        g->name = "同名";
        g->address = "東京都1-2";
        g->birthday = "1960/2/2";
        claim->guarantors.Add(g);
        cust.CreditList.Add(claim);
        second = g;
    }
    auto candidates = CComakerDlg::GatherCandidates(&cust);
    ASSERT_EQ(candidates.size(), 2u);
    CSelectComaker picker;
    picker.m_candidates = &candidates;
    picker.m_pCust = &cust;
    const struct {
        int line;
        int field;
        const char* text;
    } corrections[] = {
        {0, CComakerForm::IDC_BIRTH, ""},
        {1, CComakerForm::IDC_TEL, "03-2222-2222"},
        {0, CComakerForm::IDC_TEL, "03-1111-1111"},
    };
    CUiDriver::Instance().Reset();
    CUiDriver::Instance().OnDialog(CSelectComaker::IDD, [&](CDialogDriver& d) {
        for (const auto& c : corrections) {
            CUiDriver::Instance().OnDialog(CComakerEdit::IDD, [&c](CDialogDriver& f) {
                f.SetText(c.field, c.text);
                f.Click(IDOK);
            });
            d.Select(CSelectComaker::IDC_LIST, c.line);
            d.Click(CSelectComaker::IDC_MODIFY);
        }
        d.Click(IDCANCEL);
    });
    picker.DoModal();
    EXPECT_EQ(first->guarantorBirthDate, "");
    EXPECT_EQ(first->guarantorPhone, "03-1111-1111");
    EXPECT_EQ(second->birthday, "1960/2/2");
    EXPECT_EQ(second->phone, "03-2222-2222");
    EXPECT_TRUE(CUiDriver::Instance().MessageBoxes().empty());
}

TEST_F(Guarantors, ClaimModeEditsTheRowsGuarantorInPlace) {
    CCust cust;
    auto* claim = new CSaikens;
    cust.CreditList.Add(claim);
    auto* g = new CComaker;
    g->name = "旧名";
    claim->guarantors.Add(g);
    CComakerList dlg;
    dlg.m_pCust = &cust;
    dlg.m_pClaim = claim;
    CUiDriver::Instance().OnDialog(CComakerList::IDD, [&](CDialogDriver& d) {
        dlg.Grid().SetSelRow(1);
        CUiDriver::Instance().OnDialog(CComakerDlg::IDD, [](CDialogDriver& f) {
            EXPECT_EQ(f.Text(CComakerForm::IDC_NAME), "旧名");
            TypeNine(f, false);
        });
        d.Click(CComakerList::IDC_MODIFY);
        d.Click(IDCANCEL);
    });
    dlg.DoModal();
    const CGuarantorTexts t = CGuarantorTexts::From(*g);
    EXPECT_EQ(t.name, "保証一郎");
    EXPECT_EQ(t.address, "東京都千代田区1-1");
    EXPECT_EQ(t.remark, "連帯保証");
    EXPECT_EQ(Masters().comakers.List().GetSize(), 0);
    EXPECT_TRUE(cust.IsModified());
}

// A name written with a full-width space, a half-width space or none is one person.
TEST_F(Guarantors, PickerListsANameOnceWhateverItsSpaces) {
    CCust cust;
    auto* item = new CItem;
    item->guarantorName = "山田　太郎";
    item->guarantorAddress = "東京";
    cust.Bankruptcy.debtItems.Add(item);
    auto* claim = new CSaikens;
    auto* g = new CComaker;
    g->name = "山田 太郎";
    g->address = "東京";
    claim->guarantors.Add(g);
    cust.CreditList.Add(claim);
    // Guarantors an older version kept without a name are no one to pick: a line naming nobody,
    // corrected, would give every unnamed guarantor of the case one name and address.
    for (const char* blank : {"", "　", " "}) {
        auto* unnamed = new CComaker;
        unnamed->name = blank;
        unnamed->address = "大阪";
        item->guarantors.Add(unnamed);
        auto* unnamedToo = new CComaker;
        unnamedToo->name = blank;
        claim->guarantors.Add(unnamedToo);
    }
    CComaker2 entry;
    entry.name = "山田太郎";
    entry.address = "東京";
    Masters().comakers.Add(entry);
    auto candidates = CComakerDlg::GatherCandidates(&cust);
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates[0]->name, "山田　太郎");
}

// The person the picker lists once whatever the spaces of the name is the one 削除 takes out of the
// known guarantors, though the case spells the name otherwise.
TEST_F(Guarantors, PickerDeletesTheEntryItListedUnderTheCasesSpelling) {
    CCust cust;
    auto* claim = new CSaikens;
    auto* g = new CComaker;
    g->name = "山田 太郎";
    g->address = "東京";
    claim->guarantors.Add(g);
    cust.CreditList.Add(claim);
    CComaker2 entry;
    entry.name = "山田太郎";
    entry.address = "東京";
    Masters().comakers.Add(entry);
    auto candidates = CComakerDlg::GatherCandidates(&cust);
    ASSERT_EQ(candidates.size(), 1u);
    CSelectComaker picker;
    picker.m_candidates = &candidates;
    picker.m_pCust = &cust;
    CUiDriver::Instance().Reset();
    CUiDriver::Instance().OnDialog(CSelectComaker::IDD, [](CDialogDriver& d) {
        d.Select(CSelectComaker::IDC_LIST, 0);
        d.Click(CSelectComaker::IDC_DELETE);
        d.Click(IDOK);
    });
    picker.DoModal();
    EXPECT_TRUE(CUiDriver::Instance().MessageBoxes().empty()) << CUiDriver::Instance().LastMessageBoxText();
    EXPECT_EQ(Masters().comakers.List().GetSize(), 0);
    EXPECT_EQ(cust.CreditList[0]->guarantors[0]->name, "山田 太郎");  // the case keeps its guarantor
}

TEST_F(Guarantors, PickerListsAPersonOnceAndActsOnTheEntryWithTheSameAddress) {
    CCust cust;
    for (int i = 0; i < 2; ++i) {
        auto* claim = new CSaikens;
        auto* g = new CComaker;
        g->name = "同名";
        g->address = "東京";
        claim->guarantors.Add(g);
        cust.CreditList.Add(claim);
    }
    CComaker2 same, other;
    same.name = other.name = "同名";
    same.address = "東京";
    other.address = "大阪";
    Masters().comakers.Add(other);
    Masters().comakers.Add(same);
    auto candidates = CComakerDlg::GatherCandidates(&cust);
    ASSERT_EQ(candidates.size(), 2u);  // the claims' person and the namesake in 大阪
    EXPECT_EQ(candidates[1]->address, "大阪");

    CSelectComaker picker;
    picker.m_candidates = &candidates;
    picker.m_pCust = &cust;
    CUiDriver::Instance().OnDialog(CSelectComaker::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "保証人の選択");
        d.Click(CSelectComaker::IDC_DELETE);
        EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(), "削除したい保証人を一覧から選択してください");
        d.Select(CSelectComaker::IDC_LIST, 0);
        d.Click(CSelectComaker::IDC_DELETE);
        d.Click(IDOK);
    });
    picker.DoModal();
    // The entry in 東京 went; the namesake in 大阪 stays.
    ASSERT_EQ(Masters().comakers.List().GetSize(), 1);
    EXPECT_EQ(Masters().comakers.List()[0]->address, "大阪");
    EXPECT_EQ(candidates.size(), 1u);
}

TEST_F(Guarantors, EditFormKeepsTheTextsAsTypedAndCannotRegister) {
    CComakerEdit dlg;
    CUiDriver::Instance().OnDialog(CComakerEdit::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "保証人の修正");
        EXPECT_FALSE(d.IsEnabled(CComakerForm::IDC_REGISTER));
        for (auto [id, text] : kNineTexts) d.SetText(id, text);
        d.Click(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_texts.postcode, "１００－０００１");
    EXPECT_EQ(dlg.m_texts.relation, "父");
}

TEST_F(Guarantors, TheSamePersonAddedTwiceIsRegisteredOnce) {
    CCust cust;
    auto* claim = new CSaikens;
    cust.CreditList.Add(claim);
    CComakerList dlg;
    dlg.m_pCust = &cust;
    dlg.m_pClaim = claim;
    CUiDriver::Instance().OnDialog(CComakerList::IDD, [&](CDialogDriver& d) {
        for (int i = 0; i < 2; ++i) {
            CUiDriver::Instance().OnDialog(CComakerDlg::IDD, [](CDialogDriver& f) { TypeNine(f, true); });
            d.Click(CComakerList::IDC_ADD);
        }
        d.Click(IDOK);
    });
    dlg.DoModal();
    EXPECT_EQ(claim->guarantors.GetSize(), 2);
    EXPECT_EQ(Masters().comakers.List().GetSize(), 1);
    EXPECT_TRUE(AppServices().dirtyMask & CComakerDatabase::kDirtyComaker);
}

}  // namespace

// The data folder changed (the options): the guarantors of the new folder are numbered and saved on
// their own, whatever the list of the folder before gave, even where the new folder has no list yet.
TEST_F(Guarantors, AnotherDataFolderNumbersItsOwnGuarantors) {
    for (const char* name : {"保証一郎", "保証二郎", "保証三郎"}) {
        CComaker2 rec;
        rec.name = name;
        rec.address = "東京";
        ASSERT_NE(Masters().comakers.Add(rec), nullptr);
    }
    ASSERT_TRUE(Masters().comakers.Save());
    std::filesystem::create_directories(dir / "OTHER");
    AppServices().dataFolder = dir.Path("OTHER");
    Masters().comakers.Forget();
    Masters().comakers.EnsureLoaded();
    EXPECT_EQ(Masters().comakers.List().GetSize(), 0);
    CComaker2 rec;
    rec.name = "別所四郎";
    rec.address = "大阪";
    const CComaker2* added = Masters().comakers.Add(rec);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->id, 1);
    ASSERT_TRUE(Masters().comakers.Save());
    // Read again from its file alone: one guarantor, numbered as the new folder's first.
    Masters().comakers.Forget();
    Masters().comakers.EnsureLoaded();
    ASSERT_EQ(Masters().comakers.List().GetSize(), 1);
    EXPECT_EQ(Masters().comakers.List()[0]->id, 1);
    CComaker2 next;
    next.name = "別所五郎";
    next.address = "大阪";
    added = Masters().comakers.Add(next);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->id, 2);
}
