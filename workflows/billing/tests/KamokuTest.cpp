/*
 * Checks the lists and amounts offered when money is entered: the item list read from KAMOKU.LST
 * or built in, the amount that goes with a deposit kind or a creditor's refund, and the payees
 * suggested for an address. The list tests write real files into a folder, load them and compare
 * the result as one joined string. The other tests fill the fixture's case and look only at what
 * the functions return.
 */
#include "workflows/billing/tests/BillingTestUtil.h"

#include <filesystem>

#include "core/Archive.h"
#include "core/File.h"

using namespace billingtest;

namespace {

class KamokuTest : public BillingFixture {
protected:
    void WriteList(std::initializer_list<const char*> items) { WriteList(folder.Native(), items); }
    static void WriteList(const std::string& nativeFolder, std::initializer_list<const char*> items) {
        // The layout is a WORD count followed by the strings in archive form. The archive is
        // closed before the bytes are taken, since it buffers what it writes.
        CMemFile mem;
        CArchive ar(&mem, CArchive::store);
        ar << (WORD)items.size();
        for (const char* s : items) ar << CString(s);
        ar.Close();
        WriteBytes(nativeFolder + "/KAMOKU.LST", std::string(mem.Data().begin(), mem.Data().end()));
    }
    static CString Items(const CKamokuList& list) {
        CString s;
        for (INT_PTR i = 0; i < list.items.GetSize(); ++i) s += list.items[i] + "|";
        return s;
    }
};

TEST_F(KamokuTest, FileOrBuiltInItems) {
    CKamokuList list;
    list.Refresh(folder.Path());
    // The second refresh shows that the built-in items are not appended twice.
    list.Refresh(folder.Path());
    EXPECT_EQ(Items(list), "返済|振込手数料|報酬|切手代|印紙代|予納金|");

    WriteList({"返済", "郵券"});
    list.Refresh(folder.Path());
    EXPECT_EQ(Items(list), "返済|郵券|");

    // An older file is not read again.
    WriteList({"古い"});
    std::filesystem::last_write_time(folder / "KAMOKU.LST", std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
    list.Refresh(folder.Path());
    EXPECT_EQ(Items(list), "返済|郵券|");

    // Count 5, then a string length of 1 with no character after it. The explicit size 3 keeps the
    // zero byte in the string.
    WriteBytes(folder / "KAMOKU.LST", std::string("\x05\x00\x01", 3));
    EXPECT_FALSE(list.Load(folder.Path()));
    EXPECT_EQ(Items(list), "返済|郵券|") << "a damaged file keeps the list";
    EXPECT_EQ(CMessageBoxDriver::Instance().MessageBoxes().size(), 1u);
}

// An OTHER folder whose name ends in a trail byte 0x5C (表, 予, ソ) holds its own list: the file is
// read from inside it, never from beside it.
TEST_F(KamokuTest, AFolderEndingInATrailByte0x5CHoldsItsOwnList) {
    for (const char* name : {"事務所一覧表", "山田佳予", "ソ"}) {
        SCOPED_TRACE(name);
        const CString other = folder.Path(name);
        const std::string native = ToNativePath(other);
        std::filesystem::create_directories(native);
        WriteList(native, {"返済", "郵券"});
        CKamokuList list;
        list.Refresh(other);
        EXPECT_EQ(Items(list), "返済|郵券|");
        // The separator is added although the folder's last byte equals a backslash.
        EXPECT_EQ(OtherFilePath(other, "BILL.TXT"), other + "/BILL.TXT");
    }
}

TEST_F(KamokuTest, DepositKinds) {
    int amount = 7;
    EXPECT_FALSE(DepositKindAmount(cust, "報酬の頭金", amount));
    // The 7 set above must survive a kind that has no amount.
    EXPECT_EQ(amount, 7);
    Plan(0, 2024, 1, {1000})->downPayment = 50000;
    Plan(5, 2024, 1, {300000})->times = 1;
    Plan(6, 2024, 1, {1000, 1000})->downPayment = 20000;
    ASSERT_TRUE(DepositKindAmount(cust, "報酬の頭金", amount));
    EXPECT_EQ(amount, 50000);
    ASSERT_TRUE(DepositKindAmount(cust, "債権者への返済の頭金", amount));
    EXPECT_EQ(amount, 20000);
    ASSERT_TRUE(DepositKindAmount(cust, "債権者への一括返済分", amount));
    // 300,000 of the single-payment plan plus the 20,000 down payment; the 1,000 instalments stay
    // out.
    EXPECT_EQ(amount, 320000);
    for (auto [name, value] : {std::pair{"報酬", 200000}, {"着手金", 50000}, {"値引", -10000}}) {
        auto* item = new CCostItem;
        item->name = name;
        item->amount = value;
        cust.FeeCalc.costItems.Add(item);
    }
    ASSERT_TRUE(DepositKindAmount(cust, "報酬の清算金", amount));
    // 200,000 - 10,000 - 50,000; the fee plan's down payment and the 着手金 item are both 50,000
    // here.
    EXPECT_EQ(amount, 140000);
    EXPECT_FALSE(DepositKindAmount(cust, "利息", amount));

    Claim(5, "東西ファイナンス", 440);
    auto* settled = new CHensaiPlan;
    settled->claimId = 5;
    // A negative settlement amount is money due back, returned as a positive 120,000.
    settled->amount = -120000;
    cust.PlanList.Add(settled);
    ASSERT_TRUE(OverpaymentRefund(cust, "東西ファイナンス", amount));
    EXPECT_EQ(amount, 120000);
    EXPECT_FALSE(OverpaymentRefund(cust, "南北信販", amount));
}

TEST_F(KamokuTest, Payees) {
    const std::vector<std::pair<CString, CString>> courts = {{"東京地方裁判所", "東京都千代田区霞が関1-1-4"},
                                                             {"大阪地方裁判所", "大阪府大阪市北区西天満2-1-10"}};
    const std::vector<CString> creditors = {"東京法務局", "東西ファイナンス株式会社", "千代田区役所", "新宿市役所"};
    auto joined = [](const std::vector<CString>& v) {
        CString s;
        for (const CString& x : v) s += x + "|";
        return s;
    };
    EXPECT_EQ(joined(BuildPayeeList("どこか", courts, creditors)), "事務所|依頼者|郵便局|弁護士会|司法協会|");
    // The court matches by prefecture although it stands in another ward, while 千代田区役所 is left
    // out. Matches go between 依頼者 and 郵便局.
    EXPECT_EQ(joined(BuildPayeeList("東京都新宿区西新宿1-1", courts, creditors)),
              "事務所|依頼者|東京地方裁判所|東京法務局|新宿市役所|郵便局|弁護士会|司法協会|");
}

}  // namespace
