/*
 * Checks the creditor list's CSV export and import, the numbering of claims, and the creditors
 * page with its registration dialogs. The first tests work on a bare CCust; those on the
 * CreditorsPage fixture open the real page over temporary copies of the sample lists and drive it
 * by clicks and messages. Answers to message boxes, menus and modal dialogs are queued before the
 * click that needs them. Another PC is played by a second database object on the same folder, or
 * by a file handle that denies writing. Masters(), AppServices(), ListFileMarks() and the drivers
 * are shared by the whole process, so tests reset or restore what they change there.
 */
#include "workflows/common/tests/CommonTestSupport.h"

#include <climits>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/Csv.h"
#include "core/File.h"
#include "masters/Masters.h"
#include "model/Daifuku.h"
#include "model/Demand.h"
#include "model/CustLock.h"
#include "testing/MessageBoxDriver.h"
#include "testing/TempFolder.h"
#include "workflows/billing/CaseBilling.h"
#include "workflows/billing/MoneyMoves.h"
#include "workflows/common/ClaimOps.h"
#include "workflows/common/CreditorListCsv.h"
#include "workflows/common/MenuComCredit.h"
#include "workflows/common/SelCredit.h"
#include "masters/dialogs/CreditDialogs.h"
#include "common/TextConvert.h"
#include "controls/Prompts.h"
#include "masters/dialogs/PrefSet.h"
#include "masters/dialogs/HeadOfficeDialogs.h"

namespace {

// Appends a claim whose claimId and creditor code are the same number, and whose official name is
// the short name with 株式会社 before it. The returned pointer is the object held in CreditList, so a
// test can go on filling it after the call; the tests do not delete it.
CSaikens* AddClaim(CCust& cust, int id, const char* name, int heard, int claimed, int recalculated) {
    auto* c = new CSaikens;
    c->claimId = id;
    c->credit.code = id;
    c->credit.shortName = name;
    c->credit.officialName = CString("株式会社") + name;
    c->heardAmount = heard;
    c->claimedPrincipal = claimed;
    c->recalculatedPrincipal = recalculated;
    cust.CreditList.Add(c);
    return c;
}

// Pins the export byte for byte: a heading line without quotes, then quoted fields with CRLF line
// ends. The two claims differ in which amount they have, so that both forms of the first amount
// column appear.
TEST(CreditorListCsv, BytesQuoteEveryFieldAndDoubleInnerQuotes) {
    CCust cust;
    CSaikens* a = AddClaim(cust, 5, "あおば", 120000, 0, 0);
    a->credit.postalCode = "160-0023";
    a->credit.address1 = "東京都新宿区";
    a->credit.address2 = "あおばビル";
    a->credit.phone = "03-0000-0101";
    // Inner quotes are doubled and the field is then wrapped, so 担当"A" must come out as "担当""A""".
    a->contactPerson = "担当\"A\"";
    CSaikens* b = AddClaim(cust, 6, "さくら", 0, 300000, -50000);
    b->nextNegotiationDate = "5/1";
    // The row number is padded to two places. あおば has only a heard amount, 120000, so its column
    // reads 約120,000; さくら has a claimed principal, 300000, which is written without 約. The
    // recalculated amounts 0 and -50000 read 0 and -50,000. With no account entered, the last
    // column is four blanks.
    const CString expected =
        "番号,〒,住所,債権者名,TEL,FAX,担当者名,再計算前債権額,再計算後債権額,次回交渉日,和解書発送日,和解書受領日,債権者口座\r\n"
        "\" 1\",\"160-0023\",\"東京都新宿区あおばビル\",\"株式会社あおば\",\"03-0000-0101\",\"\",\"担当\"\"A\"\"\",\"約120,000\",\"0\",\"\",\"\",\"\",\"    \"\r\n"
        "\" 2\",\"\",\"\",\"株式会社さくら\",\"\",\"\",\"\",\"300,000\",\"-50,000\",\"5/1\",\"\",\"\",\"    \"\r\n";
    EXPECT_EQ(BuildCreditorListCsv(cust), expected);
}

TEST(CreditorListCsv, ExportThenImportGivesTheSameCreditorsWithNewIds) {
    CCust cust;
    CSaikens* a = AddClaim(cust, 5, "あおば", 0, 250000, 1000);
    // The comma in the address and the quotes in the contact name would shift or end the fields if
    // the writer and the reader did not agree on quoting.
    a->credit.address1 = "東京都,新宿区";
    a->contactPerson = "名前に\"引用符\"";
    a->settlementSentDate = "6/1";
    AddClaim(cust, -1, "さくら", 0, 0, 0);
    const CString bytes = BuildCreditorListCsv(cust);
    CCust other;
    // The receiving case already holds one claim, with id -1. The import must append after it, so
    // the imported claims are looked for at index 1 and 2, and they must take ids past -1.
    AddClaim(other, -1, "既存", 0, 0, 0);
    CString message;
    ASSERT_TRUE(ReadCreditorListCsv(bytes, other, message)) << message;
    ASSERT_EQ(other.CreditList.GetSize(), 3);
    const CSaikens& r = *other.CreditList[1];
    EXPECT_EQ(r.credit.officialName, "株式会社あおば");
    EXPECT_EQ(r.credit.address1, "東京都,新宿区");
    EXPECT_EQ(r.contactPerson, "名前に\"引用符\"");
    EXPECT_EQ(r.claimedPrincipal, 250000);
    // The import puts the recalculated column into heardAmount: the 1000 written from
    // recalculatedPrincipal comes back there, while the column before it, 250,000, becomes the
    // claimed principal.
    EXPECT_EQ(r.heardAmount, 1000);
    EXPECT_EQ(r.settlementSentDate, "6/1");
    // The ids of the source case, 5 and -1, are not carried over. With -1 used here, the two rows
    // get -2 and -3, and the creditor code is set to the same number as the claim id.
    EXPECT_EQ(r.claimId, -2);
    EXPECT_EQ(r.credit.code, -2);
    EXPECT_EQ(other.CreditList[2]->claimId, -3);
    EXPECT_TRUE(other.IsModified());
}

TEST(CreditorListCsv, ImportReadsMultiLineAddressesAndRefusesWithoutAddingAnything) {
    struct Case {
        const char* bytes;
        bool ok;
        int added;
        const char* message;
    } cases[] = {
        {"会社名,住所\r\nA社,\"100-0001\r\n 東京都千代田区\n ビル\"\r\n\r\nB社,大阪\r\n", true, 2, ""},
        {"会社名,TEL\r\nA社,03\r\n", false, 0, "データ構造が分かりません。１行目に項目名を入れてください"},
        {"会社名,住所\r\nA社,東京\r\nB社,\"閉じない\r\n", false, 0, "3行目の引用符が閉じていません。読み込みを中止しました"},
        {"", true, 0, ""},
        // Rows of nothing but separators and blanks (a spreadsheet's trailing rows) name no creditor;
        // a blank name beside an address is still a row the clerk wrote.
        {"会社名,住所\r\nA社,東京\r\n,\r\n　,\t\r\n\"　\",\"\r\n \"\r\n", true, 1, ""},
        {"会社名,住所\r\n　\t,東京\r\n", true, 1, ""},
        // An amount that is no amount as a whole is never read by its leading figures: the file is
        // refused, the line named.
        {"会社名,住所,再計算前債権額\r\nA社,東京,1000\r\nB社,大阪,1５ab\r\n", false, 0,
         "3行目の金額[1５ab]を読み取れません。読み込みを中止しました"},
        {"会社名,住所,再計算後債権額\r\nA社,東京,\"2５,000.5\"\r\n", false, 0,
         "2行目の金額[2５,000.5]を読み取れません。読み込みを中止しました"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        // A fresh case for each row, so that the size of CreditList is the number of claims this
        // import added.
        CCust cust;
        CString message;
        EXPECT_EQ(ReadCreditorListCsv(c.bytes, cust, message), c.ok);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(cust.CreditList.GetSize(), c.added);
    }
    CCust cust;
    CString message;
    // One quoted address cell of three lines is taken apart: the full-width 〒 line becomes the
    // postal code 100-0001, the next line address1, and the last one address2 without its leading
    // blank. Of the two telephone columns, the text under TEL ends up in phone, turned into
    // half-width figures; the x under 電話番号 does not.
    ASSERT_TRUE(ReadCreditorListCsv("会社名,住所,電話番号,TEL\r\nA社,\"〒１００－０００１\n東京都\n ビル\",x,０３\r\n", cust, message));
    const CCredit& cr = cust.CreditList[0]->credit;
    EXPECT_EQ(cr.postalCode, "100-0001");
    // Figures of mixed widths read as the whole number they show; the export's "約" figure (an amount
    // only heard) is no claimed amount.
    CCust mixed;
    ASSERT_TRUE(ReadCreditorListCsv("会社名,住所,再計算前債権額,再計算後債権額\r\nA社,東京,1５００,\"１,5００\"\r\n"
                                    "B社,大阪,\"約1,000\",\r\n",
                                    mixed, message))
        << message;
    ASSERT_EQ(mixed.CreditList.GetSize(), 2);
    EXPECT_EQ(mixed.CreditList[0]->claimedPrincipal, 1500);
    EXPECT_EQ(mixed.CreditList[0]->heardAmount, 1500);
    EXPECT_EQ(mixed.CreditList[1]->claimedPrincipal, 0);
    // cr still refers to the claim read into cust above; the mixed case in between is a separate
    // object and leaves it alone.
    EXPECT_EQ(cr.address1, "東京都");
    EXPECT_EQ(cr.address2, "ビル");
    EXPECT_EQ(cr.phone, "03");
}

// A lead byte just before a closing quote (住所,社名 / "\x93",): the quote closes the field, and
// the reader's own continuation marker never becomes a text.
TEST(CreditorListCsv, LeadByteBeforeAQuoteEndsNoField) {
    // In Shift_JIS a quote, 0x22, cannot be the second byte of a character, so the lone lead byte
    // 0x93 must stay a text of its own and not swallow the quote. The file also ends right after a
    // comma with no line end, which must still give an empty last field and one finished row.
    const CString bytes("\x8f\x5a\x8f\x8a\x2c\x8e\xd0\x96\xbc\x0a\x22\x93\x22\x2c");
    CCust cust;
    CString message;
    ASSERT_TRUE(ReadCreditorListCsv(bytes, cust, message)) << message;
    ASSERT_EQ(cust.CreditList.GetSize(), 1);
    EXPECT_EQ(cust.CreditList[0]->credit.address1, "\x93");
    EXPECT_EQ(cust.CreditList[0]->credit.officialName, "");
}

// Every case's export imports back: as many claims, the same texts. The texts are drawn from the
// pieces that trouble a CSV reader: quotes, commas, line ends, stray lead bytes, trail bytes that
// look like "\" or "{", spaces.
TEST(CreditorListCsv, EveryExportImportsBackWithTheSameTexts) {
    // In Shift_JIS the second byte of 表 and ソ is 0x5C and that of 府 is 0x7B, so a reader that goes
    // byte by byte could take them for a backslash or a brace. The two lone lead bytes can land
    // just before a quote, a comma or a line end.
    const char* const pieces[] = {"あ", "表", "ソ", "府", "\"", ",", "\x93", "\x81", "a", " ", "\\", "{", "〒", "\"\""};
    const char* const lineEnd[] = {"\n"};
    // A fixed seed makes each run build the same 300 cases, so a failure can be repeated.
    unsigned seed = 7;
    auto next = [&](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        // The upper half of the state is used because the low bits of such a generator repeat
        // after short periods. From seed 7 the first state is 3429651764, whose upper half is
        // 52332; next(5) makes that 2, so the first round has two claims. The multiplication is
        // meant to wrap, which unsigned arithmetic defines.
        return (seed >> 16) % n;
    };
    // Joins 0 to 7 pieces, so empty texts occur too. With lines set, about one piece in six is a
    // line end. The extra draw next(6) is made only then, so changing a flag at one call shifts
    // the sequence for the texts that follow.
    auto text = [&](bool lines) {
        CString t;
        for (unsigned k = next(8); k > 0; --k) t += (lines && next(6) == 0) ? lineEnd[0] : pieces[next(14)];
        return t;
    };
    for (int round = 0; round < 300; ++round) {
        CCust cust;
        int count = (int)next(5);
        for (int i = 0; i < count; ++i) {
            CSaikens* c = AddClaim(cust, i + 1, "", 0, 0, 0);
            c->credit.officialName = text(true);
            // Addresses are built without line ends, because the import reads the lines of an
            // address cell as separate parts, as the multi-line test above shows. Names and
            // contact persons may contain them.
            c->credit.address1 = text(false);
            c->credit.address2 = text(false);
            c->credit.postalCode = next(2) ? "160-0023" : "";
            c->credit.phone = next(2) ? "03-0000-0101" : "";
            c->contactPerson = text(true);
            c->nextNegotiationDate = text(false);
            c->settlementSentDate = text(false);
            c->settlementReceivedDate = text(false);
        }
        const CString bytes = BuildCreditorListCsv(cust);
        // Shows the exported bytes with a failure, which is the input needed to repeat it by hand.
        SCOPED_TRACE(bytes);
        CCust back;
        CString message;
        ASSERT_TRUE(ReadCreditorListCsv(bytes, back, message)) << message;
        // The counts must match before the loop indexes both lists. A claim whose texts all came
        // out empty still has to return as a row, and a case without claims must give back none.
        ASSERT_EQ(back.CreditList.GetSize(), count);
        for (int i = 0; i < count; ++i) {
            const CSaikens& a = *cust.CreditList[i];
            const CSaikens& b = *back.CreditList[i];
            EXPECT_EQ(b.credit.officialName, a.credit.officialName);
            // The export writes the two address parts as one column, so where the split fell is
            // lost. Only the joined text can be compared.
            EXPECT_EQ(b.credit.address1 + b.credit.address2, a.credit.address1 + a.credit.address2);
            EXPECT_EQ(b.credit.postalCode, a.credit.postalCode);
            EXPECT_EQ(b.credit.phone, a.credit.phone);
            EXPECT_EQ(b.contactPerson, a.contactPerson);
            EXPECT_EQ(b.nextNegotiationDate, a.nextNegotiationDate);
            EXPECT_EQ(b.settlementSentDate, a.settlementSentDate);
            EXPECT_EQ(b.settlementReceivedDate, a.settlementReceivedDate);
        }
    }
}

// New ids go to -1 downwards past every id and every creditor code the case already uses.
TEST(ClaimOps, FreeIdsSkipUsedIdsAndCodes) {
    CCust cust;
    AddClaim(cust, -1, "a", 0, 0, 0);
    // Gives claim 5 a creditor code different from its id. The number -3 is thereby used as a code
    // alone, which a search through claim ids would not notice.
    AddClaim(cust, 5, "b", 0, 0, 0)->credit.code = -3;
    AddClaim(cust, -4, "c", 0, 0, 0);
    // Asking for the first free id reserves nothing: the same -2 is handed out again by Take
    // below.
    EXPECT_EQ(FirstFreeClaimId(cust), -2);
    // The object remembers what it has handed out, so several ids can be taken before any claim is
    // added. After -2 it passes over -3, a creditor code, and -4, a claim id, and gives -5, then
    // -6.
    CFreeClaimIds ids(cust);
    EXPECT_EQ(ids.Take(), -2);
    EXPECT_EQ(ids.Take(), -5);
    EXPECT_EQ(ids.Take(), -6);
}

TEST(ClaimOps, IdsTotalsAndReferences) {
    CCust cust;
    AddClaim(cust, 7, "a", 0, 0, 300000);
    AddClaim(cust, 7, "b", 0, 0, -50000);
    AddClaim(cust, -1, "c", 0, 0, 0);
    // The first claim with id 7 keeps it and the second is renumbered. As -1 belongs to the third
    // claim, the second gets -2. The return value tells whether something was changed, hence false
    // on the next call.
    EXPECT_TRUE(RepairDuplicateClaimIds(cust));
    EXPECT_EQ(cust.CreditList[1]->claimId, -2);
    EXPECT_FALSE(RepairDuplicateClaimIds(cust));
    const CClaimTotals t = SumClaims(cust);
    // Debts and overpayments are summed apart: 300000 and -50000 are not set off against each
    // other to 250000.
    EXPECT_EQ(t.net, 300000);
    EXPECT_EQ(t.overpaid, -50000);
    // A creditor code serves as the claim id as long as no claim uses it: 8 is free and is
    // returned as it is. 7 is taken, so the next free negative id is given, which is -3 after -1
    // and -2.
    EXPECT_EQ(ClaimIdForCode(cust, 7), -3);
    EXPECT_EQ(ClaimIdForCode(cust, 8), 8);

    // From here one object is put into each list that refers to a claim by its id: repayment
    // plans, bankruptcy items, the reschedule's claims and plans, billing plans, credit accounts
    // and success fees. A new kind of reference to a claim belongs in this set and in the check at
    // the end.
    auto* plan = new CHensaiPlan;
    plan->claimId = 7;
    cust.PlanList.Add(plan);
    auto* item = new CItem;
    item->claimId = 7;
    cust.Bankruptcy.debtItems.Add(item);
    auto* sai = new CSaiItem;
    sai->claimId = 7;
    cust.Reschedule.claims.Add(sai);
    auto* plan2 = new CHensaiPlan2;
    plan2->claimId = 7;
    cust.Reschedule.plans.Add(plan2);
    cust.Demand.extendedBilling = 1;
    auto* billing = new CHensaiPlan;
    billing->claimId = 7;
    cust.Demand.plans.Add(billing);
    auto* account = new CCreditAccount;
    account->claimId = 7;
    cust.Demand.creditAccounts.Add(account);
    auto* fee = new CSuccessFee;
    fee->claimId = 7;
    cust.FeeCalc.successFees.Add(fee);
    ReplaceClaimIdInCase(cust, 7, 70);
    // The objects are read through the pointers kept above, so this proves that the stored records
    // themselves were rewritten from 7 to 70.
    for (int id : {plan->claimId, item->claimId, sai->claimId, plan2->claimId, billing->claimId, account->claimId,
                   fee->claimId})
        EXPECT_EQ(id, 70);
}

// The new id still holds the collected money of a deleted claim, so much that the replaced claim's
// cannot join it: the claim keeps its id, and its plans and money stay with it. Also where the claim's
// amount was written before it held the fees collected with its months (an old file): the fees count.
// And where the new id holds a remittance of a month the claim holds one of too: the claim's goes back
// to the held money, which cannot take it.
TEST(ClaimIds, ReplacedIdRefusedByItsCollectedAmountChangesNothing) {
    // Both remittances made by this helper are for the same month, which is what makes them
    // collide once claim 7 would become 8. Each is 6000 with a fee of 440.
    auto remittance = [](int claimId) {
        auto* r = new CSendPlan;
        r->claimId = claimId;
        r->planMonth = CDate(2024, 2, 0);
        r->Val = 6000;
        r->Fee = 440;
        return r;
    };
    // The amounts are picked around the limit of int. In the first case 6440 meets room for 100.
    // In the second the room is 6200: the written 6000 would fit, but with the month's fee of 440
    // it is 6440 and does not, so the refusal depends on counting the fee. In the third the
    // accounts could be joined, and it is the held money, with room for 100, that cannot take the
    // returned remittance.
    const struct {
        const char* name;
        BYTE version;  // of the claim's collected amount
        int held;      // the claim's amount as written
        int atNewId;
        std::function<void(CCust&)> more;
        CString told;
    } cases[] = {
        {"the new id's amount too large", CCreditAccount::kVersion, 6440, INT_MAX - 100, nullptr, kCollectedRefused},
        {"the claim's amount written before it held its fees", 1, 6000, INT_MAX - 6200, nullptr, kCollectedRefused},
        {"the claim's remittance going back to held money too large", CCreditAccount::kVersion, 6440, 0,
         [&](CCust& c) {
             c.Demand.remittances.Add(remittance(7));
             c.Demand.remittances.Add(remittance(8));
             c.Demand.Azukarikin = INT_MAX - 100;
         },
         kHeldMoneyRefused},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        CCust cust;
        cust.Demand.extendedBilling = 1;
        auto* claim = new CSaikens;
        claim->claimId = 7;
        claim->transferFee = 440;
        cust.CreditList.Add(claim);
        auto* plan = new CHensaiPlan;
        plan->claimId = 7;
        cust.PlanList.Add(plan);
        // One month collected, not remitted: its fee is held with it.
        auto* billing = new CHensaiPlan;
        billing->claimId = 7;
        billing->startYear = 2024;
        billing->startMonth = 1;
        billing->monthAmounts.Add(6000);
        billing->monthFlags.Add((BYTE)(kMonthBilled | kMonthCollected));
        cust.Demand.plans.Add(billing);
        // The map is walked in order of its keys, so the account of claim 7 is added first and
        // that of 8 second. The checks below rely on these positions.
        for (const auto& [id, amount] : std::map<int, int>{{7, k.held}, {8, k.atNewId}}) {
            auto* account = new CCreditAccount;
            account->claimId = id;
            account->collectedAmount = amount;
            // Only the claim's own account takes the version of the case; the one at the new id is
            // written in the current form.
            account->version = id == 7 ? k.version : CCreditAccount::kVersion;
            cust.Demand.creditAccounts.Add(account);
        }
        if (k.more) k.more(cust);
        // Read after the case's extra step, since that step may itself set the held money.
        const int deposit = cust.Demand.Azukarikin;
        CMessageBoxDriver::Instance().Reset();
        EXPECT_FALSE(ReplaceClaimIdInCase(cust, 7, 8));
        EXPECT_EQ(plan->claimId, 7);
        EXPECT_EQ(billing->claimId, 7);
        ASSERT_EQ(cust.Demand.creditAccounts.GetSize(), 2);
        EXPECT_EQ(cust.Demand.creditAccounts[0]->claimId, 7);
        // The instalments without the fee are 6000 in all three cases, whether the account was
        // written as 6440 with its fee or as 6000 before fees were held. The refused change must
        // not have altered that reading.
        EXPECT_EQ(CollectedInstalments(cust, 7), 6000);
        EXPECT_EQ(cust.Demand.creditAccounts[1]->collectedAmount, k.atNewId);
        EXPECT_EQ(cust.Demand.Azukarikin, deposit);
        // Runs over nothing in the first two cases, which have no remittances. In the third the
        // first one must still name claim 7 and the second claim 8.
        for (INT_PTR i = 0; i < cust.Demand.remittances.GetSize(); ++i)
            EXPECT_EQ(cust.Demand.remittances[i]->claimId, i == 0 ? 7 : 8);
        // One message per refusal, and it must name the right obstacle: the collected amount or
        // the held money.
        ASSERT_EQ(CMessageBoxDriver::Instance().MessageBoxes().size(), 1u);
        EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(), k.told);
    }
}

// ---------------------------------------------------------------------------------------------
// The creditors page on the sample master lists

class CreditorsPage : public ::testing::Test {
protected:
    // Copies the sample lists to a temporary folder and points the application's folders there, so
    // that tests which save lists do not write to the samples. The credit lists are emptied before
    // loading, because Masters() may still hold records from an earlier test, and the company
    // names are built last, from both lists.
    void SetUp() override {
        const std::filesystem::path data = std::filesystem::path(VELTO_DATA_DIR);
        std::filesystem::create_directories(dir / "OTHER");
        std::filesystem::create_directories(dir / "DATA");
        for (const char* f : {"CREDIT.LST", "HONTEN.LST"})
            std::filesystem::copy_file(data / "OTHER" / f, dir / ("OTHER/" + std::string(f)));
        for (const char* f : {"USER.LST", "UHONTEN.LST"})
            std::filesystem::copy_file(data / "DATA" / f, dir / ("DATA/" + std::string(f)));
        saved = {AppServices().otherFolder, AppServices().dataFolder};
        AppServices().otherFolder = dir.Path("OTHER");
        AppServices().dataFolder = dir.Path("DATA");
        CCreditDatabase& db = Masters().credits;
        db.ClearCredits();
        db.ClearUserCredits();
        ASSERT_TRUE(db.LoadAllCredits());
        db.LoadUserCredits();
        db.BuildCompanyNameMaps();
        // The menu's fields must be set before OpenHost: openAt and tab make the host open on the
        // creditors page at once. The cast of CurrentPage() below depends on tab 1 being that
        // page.
        menu.cust = &cust;
        menu.openAt = true;
        menu.tab = 1;
        host = OpenHost(menu);
        page = static_cast<CMenuComCredit*>(host->CurrentPage());
    }
    // Destroys the host while the lists and the case still exist, then empties the shared lists
    // and rebuilds the name maps from the empty lists, so that they keep nothing of this test. The
    // folders go back last.
    void TearDown() override {
        host->DestroyWindow();
        Masters().credits.ClearCredits();
        Masters().credits.ClearUserCredits();
        Masters().credits.BuildCompanyNameMaps();
        AppServices().otherFolder = saved.first;
        AppServices().dataFolder = saved.second;
    }
    // Chooses the company first, because the branch list shows the branches of the chosen company.
    // The dialog must already be open; the ASSERT leaves this helper only, not the test that
    // called it. In add mode the dialog stays open afterwards, so the helper can be called several
    // times in a row.
    void Register(const char* company, const char* branch) {
        CSelCredit* sel = page->Registration();
        ASSERT_NE(sel, nullptr);
        CDialogDriver d(*sel);
        d.SelectString(CSelCredit::IDC_COMPANY, company);
        d.SelectString(CSelCredit::IDC_BRANCH, branch);
        d.Click(IDOK);
    }
    // あおば信販 新宿支店 registered as the case's first claim.
    void Register0() {
        // Opens the registration dialog by its button, registers, and then makes the call that
        // belongs to leaving the page, so the test goes on from a page at rest.
        CDialogDriver(*page).Click(CMenuComCredit::IDC_ADD);
        Register("あおば信販", "新宿支店");
        page->StoreBeforeLeaving();
        ASSERT_EQ(cust.CreditList.GetSize(), 1);
    }
    // UHONTEN.LST as saved holds the head office id with that name.
    static void ExpectHeadOfficeOnDisk(int id, const char* name) {
        // A database object of its own reads the file afresh. Looking in Masters() would show the
        // list held in memory, which may differ from what was written.
        CHontenDatabase onDisk;
        ASSERT_TRUE(onDisk.LoadUserHonten());
        const CHonten* head = nullptr;
        for (INT_PTR i = 0; i < onDisk.User().GetSize(); ++i)
            if (onDisk.User()[i]->id == id) head = onDisk.User()[i];
        ASSERT_NE(head, nullptr) << id;
        EXPECT_EQ(head->name, name);
    }
    // The order of these members matters: they are destroyed from the last to the first, so the
    // host goes before the menu it refers to, the menu before the case it points to, and the
    // temporary folder at the end.
    TempFolder dir;
    std::pair<CString, CString> saved;
    CCust cust;
    FakeMenu menu;
    std::unique_ptr<CMenuCommon> host;
    CMenuComCredit* page = nullptr;
};

TEST_F(CreditorsPage, RegistersFromTheSampleListsWithDistinctIds) {
    CDialogDriver d(*page);
    d.Click(CMenuComCredit::IDC_ADD);
    ASSERT_NE(page->Registration(), nullptr);
    // The add button is off while a registration dialog is open, so a second one cannot be started
    // from it.
    EXPECT_FALSE(d.IsEnabled(CMenuComCredit::IDC_ADD));
    {
        CDialogDriver sel(*page->Registration());
        sel.SelectString(CSelCredit::IDC_COMPANY, "あおば信販");
        sel.SelectString(CSelCredit::IDC_BRANCH, "新宿支店");
        EXPECT_TRUE(sel.IsEnabled(IDOK));
        EXPECT_EQ(sel.Text(CSelCredit::IDC_INFO), "あおば信販株式会社\r\n東京都新宿区西新宿９丁目あおばビル３階\r\n(TEL:03-0000-0101)");
        CUiDriver::SaveWindowImage(page->Registration(), Shot("selcredit.png"));
    }
    Register("あおば信販", "新宿支店");
    Register("あおば信販", "新宿支店");
    Register("やまびこ商事", "本社");
    ASSERT_EQ(cust.CreditList.GetSize(), 3);
    // The creditor's code becomes the claim id when it is free: 1 for the first, 100001 for
    // やまびこ商事. The second registration of the same branch finds 1 taken and gets the free id -1, so
    // the same creditor can be listed twice without sharing an id.
    EXPECT_EQ(cust.CreditList[0]->claimId, 1);
    EXPECT_EQ(cust.CreditList[1]->claimId, -1);
    EXPECT_EQ(cust.CreditList[2]->claimId, 100001);
    EXPECT_EQ(cust.CreditList[0]->credit.officialName, "あおば信販株式会社");
    EXPECT_TRUE(cust.flags & CCust::flagCreditorsEntered);
    EXPECT_TRUE(cust.IsModified());
    EXPECT_EQ(d.Text(CMenuComCredit::IDC_NET_TOTAL), "0");
    // Leaving the page closes the registration dialog and gives the buttons back.
    host->SaveActivePage();
    EXPECT_EQ(page->Registration(), nullptr);
    EXPECT_TRUE(d.IsEnabled(CMenuComCredit::IDC_ADD));
    // The principals are changed behind the page's back, so FillList has to be called before the
    // two totals can show them.
    cust.CreditList[0]->recalculatedPrincipal = 300000;
    cust.CreditList[1]->recalculatedPrincipal = -50000;
    page->FillList();
    EXPECT_EQ(d.Text(CMenuComCredit::IDC_NET_TOTAL), "300,000");
    EXPECT_EQ(d.Text(CMenuComCredit::IDC_OVERPAID_TOTAL), "-50,000");
    ShotPage(*page, "comcredit.png");
}

// A CREDIT.LST import the other PC's hold kept from the file: its rows still waiting for their codes
// (without a code, or a later row of a code) are offered neither as a company nor as a branch; the
// row naming its own code is.
TEST_F(CreditorsPage, RegistrationOffersNoImportedRowWaitingForItsCode) {
    const std::string in = dir / "in.csv";
    // Four rows: one naming code 900, one of the same company without a code, one repeating 900,
    // and one of another company without a code. Only the first may be offered: 輸入社 appears with
    // the single branch 本店, and 待機社 does not appear at all.
    WriteBytes(in, CString("900,0,輸入社株式会社,本店,輸入社,東京都,,東京都港区1,,03-1,,0\r\n"
                           ",0,輸入社株式会社,大阪支店,輸入社,大阪府,,大阪府大阪市2,,06-2,,0\r\n"
                           "900,0,輸入社株式会社,横浜支店,輸入社,神奈川県,,神奈川県横浜市3,,045-3,,0\r\n"
                           "待機社株式会社,本店,待機社,,東京都,,東京都品川区4,,0\r\n")
                       .str());
    {
        // While this handle denies writing, the import cannot save CREDIT.LST and answers false,
        // but its rows are already in the list in memory. The block closes the handle before the
        // page is used.
        CFile hold;
        ASSERT_TRUE(hold.Open(dir.Path("OTHER/CREDIT.LST"), CFile::modeRead | CFile::shareDenyWrite));
        CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
        EXPECT_FALSE(Masters().credits.ImportCreditCsv(CString(in.c_str())));
    }
    CDialogDriver(*page).Click(CMenuComCredit::IDC_ADD);
    CSelCredit* sel = page->Registration();
    ASSERT_NE(sel, nullptr);
    CDialogDriver d(*sel);
    auto* companies = dynamic_cast<CComboBox*>(d.Item(CSelCredit::IDC_COMPANY));
    auto* branches = dynamic_cast<CListBox*>(d.Item(CSelCredit::IDC_BRANCH));
    ASSERT_NE(companies, nullptr);
    ASSERT_NE(branches, nullptr);
    EXPECT_GE(companies->FindStringExact(-1, "輸入社"), 0);
    EXPECT_LT(companies->FindStringExact(-1, "待機社"), 0);
    d.SelectString(CSelCredit::IDC_COMPANY, "輸入社");
    ASSERT_EQ(branches->GetCount(), 1);
    EXPECT_EQ(branches->GetText(0), "本店");
}

TEST_F(CreditorsPage, DeletesTheConfirmedClaimsAndReordersThem) {
    CDialogDriver d(*page);
    d.Click(CMenuComCredit::IDC_DELETE);
    EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(), "削除する債権者が選択されていません");
    for (const char* n : {"ん社", "あ社", "か社"}) AddClaim(cust, FirstFreeClaimId(cust), n, 0, 0, 0);
    page->FillList();
    // Grid rows count from 1 below the heading, so row 3 is the third claim, index 2. Moving it up
    // puts か社 at index 1.
    page->Grid().SetSelRow(3);
    d.Click(CMenuComCredit::IDC_UP);
    EXPECT_EQ(cust.CreditList[1]->credit.shortName, "か社");
    d.Click(CMenuComCredit::IDC_SORT);
    EXPECT_EQ(cust.CreditList[0]->credit.shortName, "あ社");
    EXPECT_EQ(cust.CreditList[2]->credit.shortName, "ん社");
    // An invoice billed both: the deleted claim's line reads as a claim that no longer exists.
    auto* bill = new CBillMonth;
    for (const char* name : {"あ社", "ん社"}) {
        auto* line = new CBill;
        line->Name = name;
        line->Val = 15000;
        bill->lines.Add(line);
    }
    cust.Demand.bills.Add(bill);
    // These are item numbers counted from 0, unlike the rows given to SetSelRow: after the sort
    // they are あ社 and ん社.
    for (int i : {0, 2}) page->Grid().SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
    // One question is asked per selected claim, and the answers are used in the order queued: yes
    // for あ社, no for ん社. The second claim must survive, and its invoice line must keep its name.
    CUiDriver::Instance().AnswerMessageBox(IDYES);
    CUiDriver::Instance().AnswerMessageBox(IDNO);
    d.Click(CMenuComCredit::IDC_DELETE);
    ASSERT_EQ(cust.CreditList.GetSize(), 2);
    EXPECT_EQ(cust.CreditList[0]->credit.shortName, "か社");
    // Invoice lines refer to a claim by name and not by id, so a deletion has to relabel them as
    // well.
    EXPECT_EQ(bill->lines[0]->Name, "不明");
    EXPECT_EQ(bill->lines[1]->Name, "ん社");
}

TEST_F(CreditorsPage, ExportAndImportThroughThePage) {
    AddClaim(cust, 1, "あおば", 120000, 0, 0);
    // The id decides the name of the case's document folder: 0x1A2B becomes 00001A2B, eight
    // hexadecimal digits.
    cust.ID = 0x1A2B;
    const CString savedCsv = OptionWords().csvOut, savedDoc = AppFolders().docFolder;
    OptionWords().csvOut = dir.Path("CsvOut");
    AppFolders().docFolder = dir.Path("DOC");
    const CString path = dir.Path("債権者一覧.CSV");
    // The file name and the menu choice are both queued before the click on the CSV button, which
    // needs first the one and then the other. The queue is filled again for the import, which
    // reads the file just exported.
    CUiDriver::Instance().AnswerFileDialog(path);
    CUiDriver::Instance().AnswerPopupMenu(CMenuComCredit::IDC_CSV_EXPORT);
    CDialogDriver d(*page);
    d.Click(CMenuComCredit::IDC_CSV);
    CUiDriver::Pump();
    CUiDriver::Instance().AnswerFileDialog(path);
    CUiDriver::Instance().AnswerPopupMenu(CMenuComCredit::IDC_CSV_IMPORT);
    d.Click(CMenuComCredit::IDC_CSV);
    CUiDriver::Pump();
    // Export opens in the case's document folder, import where the office keeps its CSV files.
    const std::vector<CString> folders = {dir.Path("DOC") + "\\00001A2B", dir.Path("CsvOut")};
    EXPECT_EQ(CUiDriver::Instance().FileDialogFolders(), folders);
    // The shared settings are put back before the ASSERT below, which could leave the test early.
    OptionWords().csvOut = savedCsv;
    AppFolders().docFolder = savedDoc;
    ASSERT_EQ(cust.CreditList.GetSize(), 2);
    EXPECT_EQ(cust.CreditList[1]->credit.officialName, "株式会社あおば");
    // Importing the case's own export appends a second claim. It comes from the same creditor but
    // gets the free id -1, as 1 is in use.
    EXPECT_EQ(cust.CreditList[1]->claimId, -1);
}

TEST_F(CreditorsPage, NewCreditorForThisCaseOnlyStaysOutOfTheDatabase) {
    CDialogDriver(*page).Click(CMenuComCredit::IDC_ADD);
    const INT_PTR users = Masters().credits.UserCredits().GetSize();
    // 204 is the dialog for a new creditor. The handler must be set before the click, since the
    // dialog is modal: the click returns once the handler has closed it.
    CUiDriver::Instance().OnDialog(204, [](CDialogDriver& d) {
        d.SetText(CCreditForm::IDC_OFFICIAL, "株式会社ひとときローン");
        d.SetText(CCreditForm::IDC_SHORT, "ひとときローン");
        d.SetText(CCreditForm::IDC_BRANCH, "本店");
        // With the box off, the creditor goes into this case alone. Having no record in the user
        // list it has no code either, so the claim gets the free negative id -1.
        d.Check(CCreditForm::IDC_REGISTER, false);
        d.Click(IDOK);
    });
    CDialogDriver(*page->Registration()).Click(CSelCredit::IDC_NEW_CREDIT);
    ASSERT_EQ(cust.CreditList.GetSize(), 1);
    EXPECT_EQ(cust.CreditList[0]->credit.shortName, "ひとときローン");
    EXPECT_EQ(cust.CreditList[0]->claimId, -1);
    EXPECT_EQ(Masters().credits.UserCredits().GetSize(), users);
}

TEST_F(CreditorsPage, NewBranchOfACompanyWithoutHeadOfficeMakesAProvisionalOne) {
    CDialogDriver(*page).Click(CMenuComCredit::IDC_ADD);
    CDialogDriver sel(*page->Registration());
    sel.Check(CSelCredit::IDC_OFFICES, true);
    sel.SelectString(CSelCredit::IDC_COMPANY, "架空市役所");
    int headId = 0;
    CUiDriver::Instance().OnDialog(204, [&](CDialogDriver& d) {
        EXPECT_EQ(d.Text(CCreditForm::IDC_SHORT), "架空市役所");
        d.SetText(CCreditForm::IDC_BRANCH, "新支店");
        d.Click(IDOK);
        // Read after OK, because saving can still give the head office another id than the one
        // first shown.
        headId = static_cast<CNewCredit&>(d.Dialog()).m_hontenId;
    });
    sel.Click(CSelCredit::IDC_NEW_BRANCH);
    EXPECT_EQ(CUiDriver::Instance().MessageBoxes().front().text,
              "仮の本店データを登録しました。\n調停や訴訟を行う場合は、本店データを正しいものに修正してください。");
    // Ids handed out for the office's own head offices start at 4097, which tells a provisional
    // one from a head office of the supplied list.
    EXPECT_GE(headId, 4097);
    ASSERT_EQ(cust.CreditList.GetSize(), 1);
    EXPECT_EQ(cust.CreditList[0]->credit.headOfficeId, headId);
    EXPECT_EQ(cust.CreditList[0]->credit.branchName, "新支店");
    ExpectHeadOfficeOnDisk(headId, "架空市役所");
}

// 新規支店 of a company without head office, the new branch's dialog cancelled: the head-office list,
// held and on disk, stays as it was, and nothing tells of a head office registered.
TEST_F(CreditorsPage, ANewBranchCancelledRegistersNoProvisionalHeadOffice) {
    CDialogDriver(*page).Click(CMenuComCredit::IDC_ADD);
    CDialogDriver sel(*page->Registration());
    sel.Check(CSelCredit::IDC_OFFICES, true);
    sel.SelectString(CSelCredit::IDC_COMPANY, "架空市役所");
    CHontenDatabase before;
    // Counts the head offices in the file before anything is clicked. The comparison at the end is
    // made with the file and not with the list in memory.
    before.LoadUserHonten();
    const INT_PTR onDisk = before.User().GetSize();
    int shownId = 0;
    CUiDriver::Instance().OnDialog(204, [&](CDialogDriver& d) {
        shownId = static_cast<CNewCredit&>(d.Dialog()).m_hontenId;
        d.SetText(CCreditForm::IDC_BRANCH, "取消支店");
        d.Click(IDCANCEL);
    });
    sel.Click(CSelCredit::IDC_NEW_BRANCH);
    // The dialog did show an id for the provisional head office. That number was only proposed:
    // neither the list in memory nor the file may hold it after the cancel.
    EXPECT_GE(shownId, 4097);
    EXPECT_TRUE(CUiDriver::Instance().MessageBoxes().empty());
    for (INT_PTR i = 0; i < Masters().honten.User().GetSize(); ++i) EXPECT_NE(Masters().honten.User()[i]->id, shownId);
    CHontenDatabase after;
    ASSERT_TRUE(after.LoadUserHonten());
    EXPECT_EQ(after.User().GetSize(), onDisk);
    for (INT_PTR i = 0; i < after.User().GetSize(); ++i) EXPECT_NE(after.User()[i]->id, shownId);
    EXPECT_EQ(cust.CreditList.GetSize(), 0);
}

// 新規支店 with no company chosen (nothing, or blanks typed) has no company whose head office to look
// for or make: the new creditor opens without one, as 新規登録 does, and no nameless head office
// reaches UHONTEN.LST, whether the clerk registers or cancels.
TEST_F(CreditorsPage, ANewBranchOfNoCompanyMakesNoNamelessHeadOffice) {
    // Two spellings of no company, the empty text and a full-width blank followed by a plain one,
    // each tried with OK and with Cancel: four rounds in all.
    for (const char* company : {"", "　 "})
        for (bool registers : {true, false}) {
            SCOPED_TRACE(CString("[") + company + "]" + (registers ? " registered" : " cancelled"));
            // Clears the claims of the round before, so that the size at the end is 1 after a
            // registration and 0 after a cancel.
            cust.CreditList.RemoveAll();
            CUiDriver::Instance().Reset();
            CDialogDriver(*page).Click(CMenuComCredit::IDC_ADD);
            ASSERT_NE(page->Registration(), nullptr);
            CDialogDriver sel(*page->Registration());
            sel.SetText(CSelCredit::IDC_COMPANY, company);
            CHontenDatabase before;
            before.LoadUserHonten();
            const INT_PTR heads = before.User().GetSize();
            int shownId = 0;
            CUiDriver::Instance().OnDialog(204, [&](CDialogDriver& d) {
                shownId = static_cast<CNewCredit&>(d.Dialog()).m_hontenId;
                d.SetText(CCreditForm::IDC_OFFICIAL, "株式会社無名前");
                d.SetText(CCreditForm::IDC_SHORT, "無名前");
                d.SetText(CCreditForm::IDC_BRANCH, *company ? "空白支店" : "本店");  // each registered once
                d.Click(registers ? IDOK : IDCANCEL);
            });
            sel.Click(CSelCredit::IDC_NEW_BRANCH);
            EXPECT_TRUE(CUiDriver::Instance().MessageBoxes().empty());
            // 65535 is the head office id that means none. The claim registered from this dialog
            // must carry the same value.
            EXPECT_EQ(shownId, 65535);
            CHontenDatabase after;
            after.LoadUserHonten();
            EXPECT_EQ(after.User().GetSize(), heads);
            for (INT_PTR i = 0; i < after.User().GetSize(); ++i) EXPECT_FALSE(IsBlankText(after.User()[i]->name));
            if (registers) {
                ASSERT_EQ(cust.CreditList.GetSize(), 1);
                EXPECT_EQ(cust.CreditList[0]->credit.headOfficeId, 65535);
            } else {
                EXPECT_EQ(cust.CreditList.GetSize(), 0);
            }
            // Makes the call of leaving the page, so the next round starts from the add button
            // again.
            page->StoreBeforeLeaving();
        }
}

// A branch that replaces a claim's creditor closes the registration dialog while it registers; its
// provisional head office still reaches UHONTEN.LST.
TEST_F(CreditorsPage, ANewBranchReplacingACreditorKeepsItsProvisionalHeadOffice) {
    CSaikens* target = AddClaim(cust, -1, "旧債権者", 0, 0, 0);
    // Opening with a claim puts the dialog into replacing mode: what it registers goes into that
    // claim and does not become a second one.
    page->OpenRegistration(target);
    ASSERT_NE(page->Registration(), nullptr);
    CDialogDriver sel(*page->Registration());
    sel.Check(CSelCredit::IDC_OFFICES, true);
    sel.SelectString(CSelCredit::IDC_COMPANY, "架空市役所");
    int headId = 0;
    CUiDriver::Instance().OnDialog(204, [&](CDialogDriver& d) {
        d.SetText(CCreditForm::IDC_BRANCH, "差替支店");
        d.Click(IDOK);
        headId = static_cast<CNewCredit&>(d.Dialog()).m_hontenId;
    });
    sel.Click(CSelCredit::IDC_NEW_BRANCH);
    // The dialog is gone at this point, so sel must not be used any more.
    EXPECT_EQ(page->Registration(), nullptr);
    ASSERT_EQ(cust.CreditList.GetSize(), 1);
    // target is still the same object, with its creditor rewritten in place, so pointers to the
    // claim remain good after a replacement.
    EXPECT_EQ(target->credit.branchName, "差替支店");
    EXPECT_EQ(target->credit.headOfficeId, headId);
    ExpectHeadOfficeOnDisk(headId, "架空市役所");
}

// 新規支店 of a company without head office while another PC registers a head office of its own, which
// takes the id this PC's provisional one was shown with: the provisional head office goes to a fresh
// id at its save, and the branch's record in USER.LST, like the claim, names it there, never the
// other PC's company.
TEST_F(CreditorsPage, ANewBranchsProvisionalHeadOfficeMovedByItsSaveIsWhatTheRecordNames) {
    for (bool otherRegisters : {true, false}) {
        SCOPED_TRACE(otherRegisters ? "the other PC registers meanwhile" : "nothing meanwhile");
        cust.CreditList.RemoveAll();
        CUiDriver::Instance().Reset();
        CDialogDriver(*page).Click(CMenuComCredit::IDC_ADD);
        CDialogDriver sel(*page->Registration());
        sel.Check(CSelCredit::IDC_OFFICES, true);
        sel.SelectString(CSelCredit::IDC_COMPANY, "架空市役所");
        int shownId = 0, otherId = 0;
        const CString branch = otherRegisters ? "他PC後支店" : "単独支店";
        CUiDriver::Instance().OnDialog(204, [&](CDialogDriver& d) {
            shownId = static_cast<CNewCredit&>(d.Dialog()).m_hontenId;
            // Runs while the dialog is open, after it has been given its id and before OK: the one
            // moment in which the other PC can take the same number.
            if (otherRegisters) {
                CHontenDatabase otherPc;
                ASSERT_TRUE(otherPc.LoadUserHonten());
                auto* h = new CHonten;
                h->id = otherId = otherPc.NewUserId();
                h->name = "他PC本店";
                otherPc.User().Add(h);
                ASSERT_TRUE(otherPc.SaveUserHonten());
            }
            d.SetText(CCreditForm::IDC_BRANCH, branch);
            d.Click(IDOK);
        });
        sel.Click(CSelCredit::IDC_NEW_BRANCH);
        if (otherRegisters) {
            // Secures the premise of the round. If the two ids differed there would be no
            // collision, and the checks below would pass without having tested the move.
            ASSERT_EQ(otherId, shownId);
        }
        ASSERT_EQ(cust.CreditList.GetSize(), 1);
        const int claimNames = cust.CreditList[0]->credit.headOfficeId;
        CCreditDatabase users;
        ASSERT_TRUE(users.LoadUserCredits());
        int recordNames = -1;
        // Finds the saved record by its branch name, which differs between the rounds. If none is
        // found recordNames stays -1, which cannot match the claim's head office.
        for (INT_PTR i = 0; i < users.UserCredits().GetSize(); ++i)
            if (users.UserCredits()[i]->branchName == branch) recordNames = users.UserCredits()[i]->headOfficeId;
        // Record and claim must agree with each other, and the id they share must carry the name
        // 架空市役所 in the file. A branch record written before the head office moved would fail here.
        EXPECT_EQ(recordNames, claimNames);
        ExpectHeadOfficeOnDisk(recordNames, "架空市役所");
        if (otherRegisters) ExpectHeadOfficeOnDisk(otherId, "他PC本店");
        page->StoreBeforeLeaving();
    }
}

// A head office of the office's own whose UHONTEN.LST write does not go: the list there could not be
// read, another PC holds it, or another PC's write broke off inside it after this PC read it. The clerk
// hears once, in words of its own, that nothing was registered; neither the list held here nor the
// file gains the head office, and 新規支店 registers no branch naming it.
TEST_F(CreditorsPage, AHeadOfficeWhoseWriteDoesNotGoIsToldAndNotRegistered) {
    const std::string path = dir / "DATA/UHONTEN.LST";
    const std::string whole = ReadBytes(path);
    ASSERT_GT(whole.size(), 8u);
    // Three bytes short, so the file ends in the middle of a record. Writing this text plays a
    // file that was never readable or, at a later moment, a write that broke off.
    const std::string cut = whole.substr(0, whole.size() - 3);  // inside the last head office
    enum class Fails { unreadable, held, brokenSinceRead };
    const struct {
        const char* what;
        Fails fails;
    } states[] = {
        {"the list could not be read", Fails::unreadable},
        {"another PC holds the list", Fails::held},
        {"another PC's write broke off after the read", Fails::brokenSinceRead},
    };
    struct Writer {
        const char* what;
        const char* told;
        const char* name;  // the head office the clerk registers
        // Runs the clerk's steps; breakIn is called while the dialog is open. Answers whether the
        // dialog claimed a head office (ended with one, or registered a branch).
        std::function<bool(const std::function<void()>& breakIn)> run;
        int readReports;  // messages of the list's own reading that a state broken since the read shows
    };
    const Writer writers[] = {
        {"新規支店", "UHONTEN.LSTに保存できなかったため、仮の本店データと新しい支店は登録していません。", "架空市役所",
         [this](const std::function<void()>& breakIn) {
             cust.CreditList.RemoveAll();
             CDialogDriver(*page).Click(CMenuComCredit::IDC_ADD);
             CDialogDriver sel(*page->Registration());
             sel.Check(CSelCredit::IDC_OFFICES, true);
             sel.SelectString(CSelCredit::IDC_COMPANY, "架空市役所");
             CUiDriver::Instance().OnDialog(204, [&](CDialogDriver& d) {
                 d.SetText(CCreditForm::IDC_BRANCH, "保存不可支店");
                 breakIn();
                 d.Click(IDOK);
             });
             sel.Click(CSelCredit::IDC_NEW_BRANCH);
             // Counts as claimed if the case gained a claim, or if the user list gained the branch
             // even without one.
             bool claimed = cust.CreditList.GetSize() != 0;
             for (INT_PTR i = 0; i < Masters().credits.UserCredits().GetSize(); ++i)
                 claimed = claimed || Masters().credits.UserCredits()[i]->branchName == "保存不可支店";
             page->StoreBeforeLeaving();
             return claimed;
         },
         0},
        {"本店選択の新規登録", "UHONTEN.LSTに保存できなかったため、本店データは登録していません。", "保存不可商事",
         [](const std::function<void()>& breakIn) {
             CSelHonten dlg;
             dlg.m_hontenId = 65535;
             bool ended = false;
             CUiDriver::Instance().OnDialog(CSelHonten::IDD, [&](CDialogDriver& d) {
                 d.Check(CSelHonten::IDC_MODE_NEW);
                 d.SetText(CSelHonten::IDC_NAME, "保存不可商事");
                 d.SetText(CSelHonten::IDC_ADDRESS, "東京都港区芝1-2");
                 d.SetText(CSelHonten::IDC_REP, "代表者");
                 breakIn();
                 d.Click(IDOK);
                 CUiDriver::Pump();
                 // A refused OK must leave the selection dialog open with what the clerk typed.
                 // The handler then has to cancel it itself, or DoModal would not return.
                 ended = d.Dialog().IsEnded();
                 if (!ended) d.Click(IDCANCEL);
             });
             dlg.DoModal();
             return ended || dlg.m_hontenId != 65535;
         },
         1},
    };
    for (const Writer& w : writers)
        for (const auto& state : states) {
            SCOPED_TRACE(std::string(w.what) + ": " + state.what);
            CHontenDatabase& honten = Masters().honten;
            // Drops the list held in memory, so that EnsureLoaded really reads the file as this
            // state prepared it. Otherwise the list of the round before would be used.
            honten.ForgetUser();
            WriteBytes(path, state.fails == Fails::unreadable ? cut : whole);
            CUiDriver::Instance().Reset();
            honten.EnsureLoaded();
            // Discards what loading a broken list told, so the messages counted later belong to
            // the clerk's steps.
            CUiDriver::Instance().Reset();
            CFile held;
            if (state.fails == Fails::held) {
                // Opened for writing without truncating, so the contents stay as they are while
                // others are kept from writing.
                ASSERT_TRUE(held.Open(dir.Path("DATA/UHONTEN.LST"),
                                      CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate));
            }
            // The mark may already have been set before the steps, so it is compared before and
            // after and not expected to be clear.
            const DWORD changedBefore = ListFileMarks().dirtyMask & CHontenDatabase::kDirtyUserHonten;
            const bool claimed = w.run([&] {
                if (state.fails == Fails::brokenSinceRead) WriteBytes(path, cut);
            });
            // Released before the file is read back for the comparison below.
            if (state.fails == Fails::held) held.Close();
            EXPECT_FALSE(claimed);
            std::vector<CString> shown;
            for (const auto& box : CUiDriver::Instance().MessageBoxes()) shown.push_back(box.text);
            const size_t reads = state.fails == Fails::brokenSinceRead ? (size_t)w.readReports : 0;
            // One message of the writer's own, and for the second writer one more from reading the
            // list again when it broke after the first read. The writer's own text must come last.
            ASSERT_EQ(shown.size(), reads + 1);
            EXPECT_EQ(shown.back(), w.told);
            for (INT_PTR i = 0; i < honten.User().GetSize(); ++i) EXPECT_NE(honten.User()[i]->name, w.name);
            EXPECT_EQ(ListFileMarks().dirtyMask & CHontenDatabase::kDirtyUserHonten, changedBefore);
            // A failed save must not touch the file: the held one is still whole, and the broken
            // ones are still the broken text and not a shorter list written over it.
            EXPECT_EQ(ReadBytes(path), state.fails == Fails::held ? whole : cut);
            WriteBytes(path, whole);
            honten.ForgetUser();
            CUiDriver::Instance().Reset();
        }
}

// 新規支店 of a maker's creditor whose record names no head office (架空農協, code 10) offers the head
// office the office chose for its code, whatever its name (a holding company's). A code with no choice
// (none was made, or the maker's update gave the code another company) is offered the head office the
// list names as the company, else a provisional one.
TEST_F(CreditorsPage, ANewBranchOffersTheHeadOfficeNamedAsTheCompany) {
    CCreditDatabase& db = Masters().credits;
    CHontenDatabase& honten = Masters().honten;
    honten.EnsureLoaded();
    // Makes sure that 架空農協 comes from the supplied list alone. A record in the user list could
    // bring a head office of its own and decide the outcome.
    for (INT_PTR i = 0; i < db.UserCredits().GetSize(); ++i) ASSERT_NE(db.UserCredits()[i]->shortName, "架空農協");
    ASSERT_NE(db.FindIndexEntry(10), nullptr);
    const CHonten* another = honten.FindHonten(1);
    ASSERT_NE(another, nullptr);
    // The holding-company cases use head office 1 as a name that does not match. This confirms
    // that it is あおば信販株式会社.
    ASSERT_TRUE(CompanyNamesEqual(another->name, "あおば信販株式会社"));
    auto* own = new CHonten;
    own->id = honten.NewUserId();
    own->name = "架空農業協同組合";
    ASSERT_TRUE(honten.AddUserHonten(own));
    const int ownId = own->id;
    // chosen is written into the index entry of code 10, with 65535 for no choice, and ownNamed
    // renames the office's head office. Together they show the order of precedence: a choice wins
    // even under a foreign name, then a matching name in the list, and a provisional head office
    // under the short name 架空農協 comes last.
    const struct {
        const char* what;
        int chosen;               // the office's choice for the code
        const char* ownNamed;     // the name the office's head office ownId bears
        int offered;              // 0: a provisional head office
        const char* offeredName;
        bool byAnotherPc = false;  // the choice saved to CREDIT.IDX by another PC while this one ran
    } cases[] = {
        {"the office's choice bears the company's name", ownId, "架空農業協同組合", ownId, "架空農業協同組合"},
        {"the office chose another company's (a holding company's)", 1, "架空農業協同組合", 1, "あおば信販株式会社"},
        {"no choice, the list names the company's", 65535, "架空農業協同組合", ownId, "架空農業協同組合"},
        {"no choice, the list names none as the company", 65535, "無関係の組合", 0, "架空農協"},
        {"another PC chose another company's since", 1, "無関係の組合", 1, "あおば信販株式会社", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cust.CreditList.RemoveAll();
        CUiDriver::Instance().Reset();
        for (INT_PTR i = 0; i < honten.User().GetSize(); ++i)
            if (honten.User()[i]->id == ownId) honten.User()[i]->name = c.ownNamed;
        // The name was changed directly in the record, which marks nothing, so the dirty bit is
        // set by hand to make the save write it.
        ListFileMarks().dirtyMask |= CHontenDatabase::kDirtyUserHonten;
        ASSERT_TRUE(honten.SaveUserHonten());
        if (c.byAnotherPc) {
            // First saves the state without a choice, so that this PC's own entry says 65535 and
            // the choice can only come from the file the other PC writes next.
            db.FindIndexEntry(10)->headOfficeId = 65535;
            ListFileMarks().dirtyMask |= CCreditDatabase::kDirtyIndex;
            ASSERT_TRUE(db.SaveIndex());
            CCreditDatabase otherPc;
            ASSERT_TRUE(otherPc.LoadAllCredits());
            ASSERT_NE(otherPc.FindIndexEntry(10), nullptr);
            otherPc.FindIndexEntry(10)->headOfficeId = c.chosen;
            ListFileMarks().dirtyMask |= CCreditDatabase::kDirtyIndex;
            ASSERT_TRUE(otherPc.SaveIndex());
            const std::filesystem::path index = dir / "DATA/CREDIT.IDX";
            // Pushes the file time ten seconds ahead. Both saves happen within moments, and a
            // comparison by file time could otherwise miss the second one.
            std::filesystem::last_write_time(index, std::filesystem::last_write_time(index) + std::chrono::seconds(10));
        } else {
            db.FindIndexEntry(10)->headOfficeId = c.chosen;
        }
        CDialogDriver(*page).Click(CMenuComCredit::IDC_ADD);
        CDialogDriver sel(*page->Registration());
        sel.Check(CSelCredit::IDC_JA, true);
        sel.SelectString(CSelCredit::IDC_COMPANY, "架空農協");
        int offered = -1;
        CString offeredName;
        CUiDriver::Instance().OnDialog(204, [&](CDialogDriver& d) {
            const auto& form = static_cast<CNewCredit&>(d.Dialog());
            offered = form.m_hontenId;
            offeredName = form.m_hontenName;
            d.Click(IDCANCEL);
        });
        sel.Click(CSelCredit::IDC_NEW_BRANCH);
        if (c.offered) {
            EXPECT_EQ(offered, c.offered);
        } else {
            // For a provisional head office the exact id is not known beforehand. It must lie in
            // the office's own range and must not be the unrelated head office.
            EXPECT_GE(offered, 4097);
            EXPECT_NE(offered, ownId);
        }
        EXPECT_EQ(offeredName, CString(c.offeredName));
        page->StoreBeforeLeaving();
    }
}

TEST_F(CreditorsPage, ARecordWithoutCodeGivesItsIdToTheClaimOnlyAndOpensItsHistory) {
    // code is left at 0. The record is added straight to the list, so the name maps have to be
    // rebuilt before the company can be chosen in the dialog.
    auto* nocode = new CCredit;
    nocode->shortName = "コードなし商事";
    nocode->branchName = "本店";
    nocode->officialName = "コードなし商事株式会社";
    Masters().credits.UserCredits().Add(nocode);
    Masters().credits.BuildCompanyNameMaps();
    AddClaim(cust, -1, "既存", 0, 0, 0);
    CSaikens* opened = nullptr;
    // Replaces the history window by a function that notes which claim it was opened for and
    // answers cancel. It refers to a local variable, so it is taken out again as soon as the click
    // has returned.
    CommonWorkflowServices().historySum = [&](CCust&, CSaikens& c, const CString&, CWnd*) {
        opened = &c;
        return (int)IDCANCEL;
    };
    CDialogDriver(*page).Click(CMenuComCredit::IDC_ADD);
    CDialogDriver sel(*page->Registration());
    sel.SelectString(CSelCredit::IDC_COMPANY, "コードなし商事");
    sel.SelectString(CSelCredit::IDC_BRANCH, "本店");
    sel.Click(CSelCredit::IDC_WITH_AMOUNTS);
    CommonWorkflowServices().historySum = nullptr;
    ASSERT_EQ(cust.CreditList.GetSize(), 2);
    // The existing claim uses -1, so the new one gets -2, both as its id and as the code of its
    // own copy of the creditor.
    EXPECT_EQ(cust.CreditList[1]->claimId, -2);
    EXPECT_EQ(cust.CreditList[1]->credit.code, -2);
    EXPECT_EQ(nocode->code, 0);  // the database record keeps no per-case id
    EXPECT_EQ(opened, cust.CreditList[1]);
    EXPECT_EQ(page->Registration(), nullptr);
}

TEST_F(CreditorsPage, ReplacingACreditorRewritesTheClaimsReferences) {
    CSaikens* target = AddClaim(cust, -1, "旧債権者", 0, 0, 0);
    auto* plan = new CHensaiPlan;
    plan->claimId = -1;
    cust.PlanList.Add(plan);
    // October's invoice: the claim's instalment and a line added by hand under another name.
    auto* bill = new CBillMonth;
    // Invoice lines hold a name, not a claim id. The second line checks that only lines bearing
    // the replaced creditor's name are rewritten.
    for (const char* name : {"旧債権者", "追加費用"}) {
        auto* line = new CBill;
        line->Name = name;
        line->Val = 15000;
        bill->lines.Add(line);
    }
    cust.Demand.bills.Add(bill);
    page->OpenRegistration(target);
    EXPECT_FALSE(page->IsAddMode());
    Register("さくらクレジット", "本社");
    EXPECT_EQ(bill->lines[0]->Name, "さくらクレジット") << "the instalment follows its claim";
    EXPECT_EQ(bill->lines[1]->Name, "追加費用");
    EXPECT_EQ(page->Registration(), nullptr);
    ASSERT_EQ(cust.CreditList.GetSize(), 1);
    // The claim takes the code of the new creditor, 3, as its id and keeps the old one, -1, in
    // previousClaimId. The repayment plan has to follow to 3, or it would refer to a claim that no
    // longer exists.
    EXPECT_EQ(target->claimId, 3);
    EXPECT_EQ(target->previousClaimId, -1);
    EXPECT_EQ(target->credit.shortName, "さくらクレジット");
    EXPECT_EQ(plan->claimId, 3);
}

TEST_F(CreditorsPage, RightClickMenusAndIgnoredDrops) {
    for (int i = 0; i < 11; ++i) AddClaim(cust, -1 - i, CString::Printf("社%d", i), 0, 0, 0);
    page->FillList();
    auto shownMenu = [&](int row) {
        page->Grid().SetSelRow(row);
        // Answers the menu with no command, so that its entries can be read without changing the
        // case.
        CUiDriver::Instance().AnswerPopupMenu(0);
        page->SendMessage(WM_COMMAND, IDC_FLXGRID_RCLICK, 0);
        return CUiDriver::Instance().PopupMenus().back();
    };
    EXPECT_EQ(shownMenu(1), (std::vector<CString>{"担当窓口変更", "住所変更", "上へ", "下へ", "名前で並替", "受任通知済みに", "債権者検索"}));
    // Row 12 lies below the eleven claims. With no claim under the click, only the commands for
    // the whole list are offered.
    EXPECT_EQ(shownMenu(12), (std::vector<CString>{"名前で並替", "債権者検索"}));
    // A drop outside the rows has the target -1 and must change nothing. draggedRows is set once
    // and serves the second drop too.
    page->Grid().dropRow = -1;
    page->Grid().draggedRows = {0};
    page->SendMessage(WM_COMMAND, CMenuComCredit::IDC_DROP, 0);
    EXPECT_EQ(cust.CreditList[0]->credit.shortName, "社0");
    page->Grid().dropRow = 3;
    page->SendMessage(WM_COMMAND, CMenuComCredit::IDC_DROP, 0);
    // Dropping the first claim at 3 puts it at index 3, and the claims between move up by one, so
    // 社1 is now first.
    EXPECT_EQ(cust.CreditList[3]->credit.shortName, "社0");
    EXPECT_EQ(cust.CreditList[0]->credit.shortName, "社1");
}

TEST_F(CreditorsPage, CorrectingAMakerRecordKeepsTheCorrectionInTheUserList) {
    CDialogDriver(*page).Click(CMenuComCredit::IDC_ADD);
    CDialogDriver sel(*page->Registration());
    sel.SelectString(CSelCredit::IDC_COMPANY, "さくらクレジット");
    sel.SelectString(CSelCredit::IDC_BRANCH, "本社");
    CCreditDatabase& db = Masters().credits;
    const INT_PTR users = db.UserCredits().GetSize();
    // OK without an edit must not create a copy in the user list, or a mere look at a record would
    // cut it off from the supplied one.
    CUiDriver::Instance().OnDialog(CViewCredit::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
    sel.Click(CSelCredit::IDC_EDIT);
    EXPECT_EQ(db.UserCredits().GetSize(), users);  // nothing changed: nothing saved
    CUiDriver::Instance().OnDialog(CViewCredit::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Text(CCreditForm::IDC_PHONE), "03-0000-0201");
        d.SetText(CCreditForm::IDC_PHONE, "03-9999-0201");
        // The box is off, yet the correction is kept in the user list: unlike a new creditor, a
        // corrected one has no other place to be stored.
        d.Check(CCreditForm::IDC_REGISTER, false);
        d.Click(IDOK);
    });
    sel.Click(CSelCredit::IDC_EDIT);
    ASSERT_EQ(db.UserCredits().GetSize(), users + 1);
    const CCredit& copy = *db.UserCredits()[users];
    // The copy keeps the supplied record's code, 3, so the two are known as one creditor and the
    // corrected one is used.
    EXPECT_EQ(copy.code, 3);
    EXPECT_EQ(copy.phone, "03-9999-0201");
    EXPECT_NE(sel.Text(CSelCredit::IDC_INFO).Find("03-9999-0201"), -1);
    // The user list is the one registered now.
    sel.Click(IDOK);
    ASSERT_EQ(cust.CreditList.GetSize(), 1);
    EXPECT_EQ(cust.CreditList[0]->credit.phone, "03-9999-0201");
}

// 修正… → 削除 of a company's only branch takes the company out of the combo, its name too.
TEST_F(CreditorsPage, DeletingACompanysOnlyBranchTakesItFromTheCombo) {
    CCreditDatabase& db = Masters().credits;
    auto* only = new CCredit;
    // Takes a proper code of the list's own, so the record is an ordinary one of the office and
    // can be deleted.
    only->code = db.NewCreditId();
    only->shortName = "単独商事";
    only->branchName = "本店";
    only->officialName = "単独商事株式会社";
    db.UserCredits().Add(only);
    db.BuildCompanyNameMaps();
    CDialogDriver(*page).Click(CMenuComCredit::IDC_ADD);
    CDialogDriver sel(*page->Registration());
    sel.SelectString(CSelCredit::IDC_COMPANY, "単独商事");
    sel.SelectString(CSelCredit::IDC_BRANCH, "本店");
    // Answers the question asked before a deletion. It is queued before the dialog opens, since
    // the click that asks it is made inside the handler.
    CUiDriver::Instance().AnswerMessageBox(IDYES);
    CUiDriver::Instance().OnDialog(CViewCredit::IDD, [](CDialogDriver& d) { d.Click(CCreditForm::IDC_DELETE); });
    sel.Click(CSelCredit::IDC_EDIT);
    auto& combo = static_cast<CComboBox&>(*page->Registration()->GetDlgItem(CSelCredit::IDC_COMPANY));
    EXPECT_LT(combo.FindStringExact(-1, "単独商事"), 0);
    EXPECT_EQ(sel.Text(CSelCredit::IDC_COMPANY), "");
}

TEST_F(CreditorsPage, ChangingTheBranchGivesTheClaimTheBranchsIdAndRewritesItsReferences) {
    Register0();
    CSaikens* claim = cust.CreditList[0];
    auto* plan = new CHensaiPlan;
    plan->claimId = claim->claimId;
    cust.PlanList.Add(plan);
    // Row 1 is the claim just registered. The branch command works on the selected row, so without
    // this it would have no claim to change.
    page->Grid().SetSelRow(1);
    CUiDriver::Instance().OnDialog(CChangeAddress::IDD, [](CDialogDriver& d) {
        d.SelectString(CChangeAddress::IDC_BRANCHES, "横浜支店");
        d.Click(IDOK);
    });
    page->SendMessage(WM_COMMAND, CMenuComCredit::IDC_CHANGE_BRANCH, 0);
    // Going from 新宿支店 to 横浜支店 takes the id from 1 to 2, the code of the new branch. The old id
    // stays in previousClaimId, and the plan moves with the claim.
    EXPECT_EQ(claim->claimId, 2);
    EXPECT_EQ(claim->previousClaimId, 1);
    EXPECT_EQ(claim->credit.branchName, "横浜支店");
    EXPECT_EQ(plan->claimId, 2);
}

TEST_F(CreditorsPage, AnAddressChangeIsCarriedIntoTheUserListAndAnotherDebtorsFile) {
    // Another debtor whose file holds a claim on the same creditor.
    CCust other;
    other.ID = 0x2001;
    other.Name = "他の債務者";
    other.filePath = dir.Path("DATA/2001.CUS");
    auto* theirs = new CSaikens;
    theirs->claimId = 1;
    theirs->credit.shortName = "あおば信販";
    theirs->credit.branchName = "新宿支店";
    other.CreditList.Add(theirs);
    // The other debtor must exist as a file, since the change is to be carried into the file. The
    // list gets a separate object with just the header loaded, as a list of debtors would have it.
    ASSERT_TRUE(other.SaveToFile());
    auto* listed = new CCust;
    ASSERT_TRUE(listed->LoadHeader(other.filePath));
    CCustPtrArray list;
    list.Add(listed);
    CCustPtrArray* savedList = AppServices().custList;
    // The application's list now points to a local variable, and so does the lock set below. Both
    // have to be taken back before the test returns.
    AppServices().custList = &list;
    cust.ID = 0x2002;
    cust.filePath = dir.Path("DATA/2002.CUS");
    CCustLock lock;
    lock.cust = &cust;
    DebtorAccess().custLock = &lock;

    Register0();
    page->Grid().SetSelRow(1);
    CUiDriver::Instance().OnDialog(CViewCredit::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "債権者情報の修正");
        d.SetText(CCreditForm::IDC_ADDRESS, "東京都新宿区新宿1-1");
        d.Check(CCreditForm::IDC_REGISTER, true);
        d.Click(IDOK);
    });
    // Agrees to the question whether the same creditor in other debtors' files is to be rewritten
    // too. The text of the question is checked after the command.
    CUiDriver::Instance().AnswerMessageBox(IDYES);
    page->SendMessage(WM_COMMAND, CMenuComCredit::IDC_CHANGE_ADDRESS, 0);
    EXPECT_EQ(CUiDriver::Instance().MessageBoxes().back().text, "他の債務者に登録されている債権者も同様に書き換えますか？");
    EXPECT_EQ(cust.CreditList[0]->credit.address1, "東京都新宿区新宿1-1");
    bool inUserList = false;
    for (INT_PTR i = 0; i < Masters().credits.UserCredits().GetSize(); ++i)
        inUserList = inUserList || Masters().credits.UserCredits()[i]->address1 == "東京都新宿区新宿1-1";
    EXPECT_TRUE(inUserList);
    CCust reread;
    // Reads the file into a new object. The header alone is not enough to compare claims, so the
    // reload follows before CreditList is looked at.
    ASSERT_TRUE(reread.LoadHeader(other.filePath));
    reread.ReloadIfNewer(true);
    ASSERT_EQ(reread.CreditList.GetSize(), 1);
    EXPECT_EQ(reread.CreditList[0]->credit.address1, "東京都新宿区新宿1-1");

    lock.Close();
    lock.cust = nullptr;
    DebtorAccess().custLock = nullptr;
    AppServices().custList = savedList;
    // Empties the list before its entry is deleted, so that no pointer to the deleted debtor stays
    // in it.
    list.RemoveAll();
    delete listed;
}

TEST_F(CreditorsPage, OpeningRepairsDuplicateIdsOnceAndDerivesTheFlags) {
    // Closes the page opened by SetUp, because the repair happens on opening. From here on page
    // refers to the former host's page and must not be used; the test looks at the claims
    // directly.
    host->DestroyWindow();
    CSaikens* a = AddClaim(cust, 5, "a", 0, 0, 1000);
    CSaikens* b = AddClaim(cust, 5, "b", 0, 0, 0);
    CSaikens* c = AddClaim(cust, 5, "c", 0, 0, 0);
    a->flags = CSaikens::flagPlanSettled;
    // The plan stays with the claim that keeps id 5, the first one. The two renumbered claims
    // therefore have no plan.
    auto* plan = new CHensaiPlan;
    plan->claimId = 5;
    plan->state = 3;
    cust.PlanList.Add(plan);
    c->flags = CSaikens::flagPlanSettled | CSaikens::flagPlanPending;
    CUiDriver::Instance().Reset();
    host = OpenHost(menu);
    EXPECT_EQ(b->claimId, -1);
    EXPECT_EQ(c->claimId, -2);
    // Two claims were renumbered, to -1 and -2, but the clerk is told once.
    ASSERT_EQ(CUiDriver::Instance().MessageBoxes().size(), 1u);
    EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(), "内部データに矛盾があり，強制的に修正しました");
    // The stored flags are not trusted but worked out again: the principal of 1000 and the plan in
    // state 3 set the two bits on the first claim, and the third loses both plan bits, as no plan
    // names its id.
    EXPECT_TRUE(a->flags & CSaikens::flagPrincipalLeft);
    EXPECT_TRUE(a->flags & CSaikens::flagPlanPending);
    EXPECT_EQ(c->flags & (CSaikens::flagPlanSettled | CSaikens::flagPlanPending), 0u);
}

TEST_F(CreditorsPage, SearchSelectsTheFirstClaimWhoseNameHoldsTheText) {
    for (const char* n : {"あおば信販", "さくらクレジット", "みどり銀行"}) AddClaim(cust, FirstFreeClaimId(cust), n, 0, 0, 0);
    page->FillList();
    // row is the expected grid row, counted from 1, or -1 where no row is checked. Cancelling the
    // prompt is expected to give 存在しません and not the 検索しません of an empty text, which the last row
    // pins.
    struct Case {
        const char* typed;
        bool ok;
        int row;
        const char* message;
    } cases[] = {{"クレ", true, 2, nullptr}, {"", true, -1, "検索しません"}, {"なし", true, -1, "存在しません"},
                 {"x", false, -1, "存在しません"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CUiDriver::Instance().Reset();
        // Puts the selection on row 1 first, so that finding さくらクレジット in row 2 is a visible move.
        page->Grid().SetSelRow(1);
        CUiDriver::Instance().OnDialog(CInputBox::IDD, [&](CDialogDriver& d) {
            EXPECT_EQ(d.Text(CInputBox::IDC_PROMPT), "検索する業者名の名称の一部を入力してください");
            d.SetText(CInputBox::IDC_VALUE, c.typed);
            d.Click(c.ok ? IDOK : IDCANCEL);
        });
        page->SendMessage(WM_COMMAND, CMenuComCredit::IDC_SEARCH, 0);
        if (c.message) {
            EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(), c.message);
        }
        if (c.row > 0) {
            EXPECT_EQ(page->Grid().GetSelRow(), c.row);
        }
    }
}

TEST_F(CreditorsPage, ANewCreditorKeptInTheUserListAndADeletedRecordLeavesTheLists) {
    CDialogDriver(*page).Click(CMenuComCredit::IDC_ADD);
    CCreditDatabase& db = Masters().credits;
    const INT_PTR users = db.UserCredits().GetSize();
    CUiDriver::Instance().OnDialog(204, [](CDialogDriver& d) {
        d.SetText(CCreditForm::IDC_OFFICIAL, "株式会社ながいきローン");
        d.SetText(CCreditForm::IDC_SHORT, "ながいきローン");
        d.SetText(CCreditForm::IDC_BRANCH, "本店");
        d.Click(IDOK);
    });
    CSelCredit* sel = page->Registration();
    CDialogDriver(*sel).Click(CSelCredit::IDC_NEW_CREDIT);
    ASSERT_EQ(db.UserCredits().GetSize(), users + 1);
    // Refers to the record itself and not to its place in the list, so it can still be read after
    // later changes to the list.
    const CCredit& kept = *db.UserCredits()[users];
    ASSERT_EQ(cust.CreditList.GetSize(), 1);
    // A creditor kept in the user list has a positive code, and the claim takes it as its id, in
    // contrast to the -1 given when the creditor stays in the case.
    EXPECT_EQ(cust.CreditList[0]->claimId, kept.code);
    EXPECT_GT(kept.code, 0);
    // The company is offered from now on; its record can be deleted again.
    CDialogDriver d(*sel);
    d.SelectString(CSelCredit::IDC_COMPANY, "ながいきローン");
    d.SelectString(CSelCredit::IDC_BRANCH, "本店");
    CUiDriver::Instance().OnDialog(CViewCredit::IDD, [](CDialogDriver& v) {
        CUiDriver::Instance().AnswerMessageBox(IDYES);
        v.Click(CCreditForm::IDC_DELETE);
    });
    d.Click(CSelCredit::IDC_EDIT);
    // Deleting marks the record and leaves it in the list, which is why kept can still be read.
    // The company combo must pass over records marked like this.
    EXPECT_TRUE(kept.flags & 0x2);
    auto* combo = static_cast<CComboBox*>(sel->GetDlgItem(CSelCredit::IDC_COMPANY));
    EXPECT_EQ(combo->FindStringExact(-1, "ながいきローン"), -1);
}

// The first save of a new creditor finds USER.LST held by another PC, which then saves a creditor
// of its own under the same code. The next save here moves this PC's creditor to a free code, and
// the claim of the case open for editing goes with it.
TEST_F(CreditorsPage, ACreditorWhoseCodeAnotherPcTookMovesWithItsClaim) {
    CCustLock lock;
    lock.cust = &cust;
    CCustLock* const savedLock = AppServices().custLock;
    // The save changes codes in the case open for editing, which it reaches through this lock. The
    // former pointer is put back right after the save, as the lock is a local variable.
    AppServices().custLock = &lock;
    CFile held;
    ASSERT_TRUE(held.Open(dir.Path("DATA/USER.LST"), CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate));
    CDialogDriver(*page).Click(CMenuComCredit::IDC_ADD);
    CUiDriver::Instance().OnDialog(204, [](CDialogDriver& d) {
        d.SetText(CCreditForm::IDC_OFFICIAL, "一号ファイナンス株式会社");
        d.SetText(CCreditForm::IDC_SHORT, "一号ファイナンス");
        d.SetText(CCreditForm::IDC_BRANCH, "本店");
        d.Click(IDOK);
    });
    CDialogDriver(*page->Registration()).Click(CSelCredit::IDC_NEW_CREDIT);
    held.Close();
    ASSERT_EQ(cust.CreditList.GetSize(), 1);
    const int taken = cust.CreditList[0]->credit.code;
    ASSERT_GT(taken, 0);
    // The failed save must leave the user list marked as changed. Without that mark the next save
    // would have nothing to do, and the creditor would never reach the file.
    ASSERT_TRUE(ListFileMarks().dirtyMask & CCreditDatabase::kDirtyUser);

    CCreditDatabase otherPc;
    ASSERT_TRUE(otherPc.LoadUserCredits());
    auto* theirs = new CCredit;
    theirs->code = taken;  // its lists gave it the same next code
    theirs->shortName = "二号ファイナンス";
    otherPc.UserCredits().Add(theirs);
    ASSERT_TRUE(otherPc.SaveUserCredits());

    CUiDriver::Instance().Reset();
    // This save reads what the other PC wrote, finds the code used by another creditor and gives
    // the record here a free one, in the user list as well as in the case.
    ASSERT_TRUE(Masters().credits.SaveUserCredits());
    AppServices().custLock = savedLock;
    const int moved = cust.CreditList[0]->credit.code;
    EXPECT_NE(moved, taken);
    EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(),
              CString::Printf("債権者コード%dは他のPCで別の債権者に使われていたため、"
                              "一号ファイナンス 本店の債権者コードを%dに変更しました。",
                              taken, moved));
    EXPECT_TRUE(cust.IsModified());
    CCreditDatabase onDisk;
    ASSERT_TRUE(onDisk.LoadUserCredits());
    std::map<int, CString> byCode;
    for (INT_PTR i = 0; i < onDisk.UserCredits().GetSize(); ++i)
        byCode[onDisk.UserCredits()[i]->code] += onDisk.UserCredits()[i]->shortName;
    EXPECT_EQ(byCode[taken], "二号ファイナンス");
    EXPECT_EQ(byCode[moved], "一号ファイナンス");
    // The two sides agree in number only if the other PC's creditor was taken into the list held
    // here as well.
    EXPECT_EQ(onDisk.UserCredits().GetSize(), Masters().credits.UserCredits().GetSize());
}

// 新規支店 registers あおば信販 池袋支店 while another PC's save holds USER.LST; that PC then registers the
// same branch under a code of its own. The next save here finds it there: this PC's record goes to
// it, the claim follows, and USER.LST holds the branch once.
TEST_F(CreditorsPage, ANewBranchAnotherPcRegisteredMeanwhileIsRegisteredOnce) {
    CCustLock lock;
    lock.cust = &cust;
    CCustLock* const savedLock = AppServices().custLock;
    AppServices().custLock = &lock;
    CFile held;
    ASSERT_TRUE(held.Open(dir.Path("DATA/USER.LST"), CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate));
    CDialogDriver(*page).Click(CMenuComCredit::IDC_ADD);
    CDialogDriver sel(*page->Registration());
    sel.SelectString(CSelCredit::IDC_COMPANY, "あおば信販");
    CUiDriver::Instance().OnDialog(204, [](CDialogDriver& d) {
        d.SetText(CCreditForm::IDC_BRANCH, "池袋支店");
        d.SetText(CCreditForm::IDC_ADDRESS, "東京都豊島区南池袋1-1");
        d.SetText(CCreditForm::IDC_PHONE, "03-5555-6666");
        d.Click(IDOK);
    });
    sel.Click(CSelCredit::IDC_NEW_BRANCH);
    held.Close();
    ASSERT_EQ(cust.CreditList.GetSize(), 1);
    const int mine = cust.CreditList[0]->credit.code;
    ASSERT_GT(mine, 0);

    CCreditDatabase otherPc;
    ASSERT_TRUE(otherPc.LoadUserCredits());
    auto* theirs = new CCredit;
    theirs->CopyFrom(cust.CreditList[0]->credit);
    // A different code for the same branch. Had the codes been equal, this would not show that the
    // two records are matched by what they describe.
    theirs->code = otherPc.NewCreditId() + 3;  // its cases hold the codes between
    otherPc.UserCredits().Add(theirs);
    ASSERT_TRUE(otherPc.SaveUserCredits());

    CUiDriver::Instance().Reset();
    ASSERT_TRUE(Masters().credits.SaveUserCredits());
    AppServices().custLock = savedLock;
    // The other PC's code wins, as it is already in the file. The record here gives way, and the
    // claim is moved to that code.
    EXPECT_EQ(cust.CreditList[0]->credit.code, theirs->code);
    EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(),
              CString::Printf("あおば信販 池袋支店は他のPCでも登録されていたため、債権者コードを%dから%dに変更しました。",
                              mine, theirs->code));
    CCreditDatabase onDisk;
    ASSERT_TRUE(onDisk.LoadUserCredits());
    int branches = 0;
    for (INT_PTR i = 0; i < onDisk.UserCredits().GetSize(); ++i)
        branches += onDisk.UserCredits()[i]->branchName == "池袋支店";
    EXPECT_EQ(branches, 1);
    EXPECT_EQ(onDisk.UserCredits().GetSize(), Masters().credits.UserCredits().GetSize());
}

// The case still names 五号商事 under the code it had before a save moved it; that code now belongs to
// 六号ローン, registered on another PC. Registering the corrected address writes 五号商事's own record
// and the claim takes its code: 六号ローン stays as it was.
TEST_F(CreditorsPage, ACorrectionUnderACodeThatMovedNeverWritesOverTheOtherCreditor) {
    CCreditDatabase& db = Masters().credits;
    const int taken = db.NewCreditId();
    auto add = [&](int code, const char* name) {
        auto* c = new CCredit;
        c->code = code;
        c->shortName = name;
        c->branchName = "本店";
        c->officialName = CString(name) + "株式会社";
        db.UserCredits().Add(c);
    };
    // The file is set up as after such a move: the old code belongs to 六号ローン and 五号商事 has the next
    // one. The claim made below still carries the old code.
    add(taken, "六号ローン");
    add(taken + 1, "五号商事");
    ListFileMarks().dirtyMask |= CCreditDatabase::kDirtyUser;
    ASSERT_TRUE(db.SaveUserCredits());
    const INT_PTR records = db.UserCredits().GetSize();
    CSaikens* claim = AddClaim(cust, taken, "五号商事", 0, 0, 0);
    claim->credit.branchName = "本店";
    page->FillList();
    page->Grid().SetSelRow(1);
    CUiDriver::Instance().OnDialog(CViewCredit::IDD, [](CDialogDriver& d) {
        d.SetText(CCreditForm::IDC_ADDRESS, "東京都港区芝1-1");
        d.Check(CCreditForm::IDC_REGISTER, true);
        d.Click(IDOK);
    });
    page->SendMessage(WM_COMMAND, CMenuComCredit::IDC_CHANGE_ADDRESS, 0);
    // The creditor is recognised by its name and branch, not by the code alone, so the claim is
    // brought to its own record's code.
    EXPECT_EQ(claim->credit.code, taken + 1);
    CCreditDatabase onDisk;
    ASSERT_TRUE(onDisk.LoadUserCredits());
    EXPECT_EQ(onDisk.UserCredits().GetSize(), records);
    std::map<int, std::pair<CString, CString>> byCode;
    for (INT_PTR i = 0; i < onDisk.UserCredits().GetSize(); ++i)
        byCode[onDisk.UserCredits()[i]->code] = {onDisk.UserCredits()[i]->shortName, onDisk.UserCredits()[i]->address1};
    // 六号ローン has no address before the correction and must have none after it. An address here
    // would mean the correction was written by code.
    EXPECT_EQ(byCode[taken], std::make_pair(CString("六号ローン"), CString()));
    EXPECT_EQ(byCode[taken + 1], std::make_pair(CString("五号商事"), CString("東京都港区芝1-1")));
}

// The case names 青山 本店 under a code whose registration never reached USER.LST; another PC then
// registered 赤羽 本店 under that code. A corrected 電話番号 registered here goes to a record of 青山's
// own under a free code, which the claim takes: 赤羽's record stays as the other PC saved it.
TEST_F(CreditorsPage, ACorrectionUnderACodeAnotherCreditorTookRegistersItsOwnCreditorAgain) {
    CCreditDatabase otherPc;
    ASSERT_TRUE(otherPc.LoadUserCredits());
    auto* theirs = new CCredit;
    theirs->code = otherPc.NewCreditId();
    theirs->shortName = "赤羽";
    theirs->branchName = "本店";
    theirs->officialName = "赤羽株式会社";
    theirs->address1 = "東京都北区赤羽1-1";
    otherPc.UserCredits().Add(theirs);
    ASSERT_TRUE(otherPc.SaveUserCredits());
    const int taken = theirs->code;
    const INT_PTR records = otherPc.UserCredits().GetSize();
    CSaikens* claim = AddClaim(cust, taken, "青山", 0, 0, 0);
    // Name and branch together identify the creditor. The branch 本店 is the same for both here, so
    // it is the name that tells 青山 from 赤羽.
    claim->credit.branchName = "本店";
    page->FillList();
    page->Grid().SetSelRow(1);
    CUiDriver::Instance().OnDialog(CViewCredit::IDD, [](CDialogDriver& d) {
        d.SetText(CCreditForm::IDC_PHONE, "03-3333-9999");
        d.Check(CCreditForm::IDC_REGISTER, true);
        d.Click(IDOK);
    });
    page->SendMessage(WM_COMMAND, CMenuComCredit::IDC_CHANGE_ADDRESS, 0);
    const int own = claim->credit.code;
    EXPECT_NE(own, taken);
    EXPECT_GT(own, 0);
    CCreditDatabase onDisk;
    ASSERT_TRUE(onDisk.LoadUserCredits());
    // One record more than before: here 青山 has no record to correct, so its own is created, unlike
    // in the test before, where the number stayed the same.
    EXPECT_EQ(onDisk.UserCredits().GetSize(), records + 1);
    std::map<int, std::vector<CString>> byCode;
    for (INT_PTR i = 0; i < onDisk.UserCredits().GetSize(); ++i) {
        const CCredit& c = *onDisk.UserCredits()[i];
        // Appends three texts per record, so a second record under the same code would make six
        // and fail the comparison.
        byCode[c.code].insert(byCode[c.code].end(), {c.shortName, c.address1, c.phone});
    }
    EXPECT_EQ(byCode[taken], (std::vector<CString>{"赤羽", "東京都北区赤羽1-1", ""}));
    EXPECT_EQ(byCode[own], (std::vector<CString>{"青山", "", "03-3333-9999"}));
}

// Another PC registers creditors within a second of this PC's own save. The 会社名 list offers them
// when the registration dialog opens and while it stays open, and registering one of them again is
// refused as the system refuses any creditor already registered.
TEST_F(CreditorsPage, TheOtherPcsCreditorsShowInTheCompanyListAndAreNotRegisteredTwice) {
    CCreditDatabase& db = Masters().credits;
    // Marks the list as changed so that the save really writes. The other PC's save then follows
    // at once, which a comparison of file times in whole seconds would not notice.
    ListFileMarks().dirtyMask |= CCreditDatabase::kDirtyUser;
    ASSERT_TRUE(db.SaveUserCredits());
    CCreditDatabase otherPc;
    ASSERT_TRUE(otherPc.LoadUserCredits());
    // The other PC's object stays alive through the test, so its second registration continues
    // from its first. An ASSERT in here leaves only this function.
    auto registerThere = [&](const char* name) {
        auto* c = new CCredit;
        c->code = otherPc.NewCreditId();
        c->shortName = name;
        c->branchName = "本店";
        c->officialName = CString(name) + "株式会社";
        otherPc.UserCredits().Add(c);
        ASSERT_TRUE(otherPc.SaveUserCredits());
    };
    registerThere("七号ファイナンス");
    CDialogDriver(*page).Click(CMenuComCredit::IDC_ADD);
    CSelCredit* sel = page->Registration();
    ASSERT_NE(sel, nullptr);
    auto* combo = static_cast<CComboBox*>(sel->GetDlgItem(CSelCredit::IDC_COMPANY));
    EXPECT_NE(combo->FindStringExact(-1, "七号ファイナンス"), -1);

    // Registered while the dialog is open, so the combo filled on opening cannot know it. The
    // attempt below to register the same creditor must notice it in the file.
    registerThere("八号ファイナンス");
    const INT_PTR records = otherPc.UserCredits().GetSize();
    CUiDriver::Instance().Reset();
    CUiDriver::Instance().OnDialog(204, [](CDialogDriver& d) {
        d.SetText(CCreditForm::IDC_OFFICIAL, "八号ファイナンス株式会社");
        d.SetText(CCreditForm::IDC_SHORT, "八号ファイナンス");
        d.SetText(CCreditForm::IDC_BRANCH, "本店");
        d.Click(IDOK);
    });
    CDialogDriver(*sel).Click(CSelCredit::IDC_NEW_CREDIT);
    EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(), "この債権者は既に登録されているため、追加は行いません。");
    // The refused attempt has also brought the company into the open combo, so the clerk can pick
    // it there.
    EXPECT_NE(combo->FindStringExact(-1, "八号ファイナンス"), -1);
    CCreditDatabase onDisk;
    ASSERT_TRUE(onDisk.LoadUserCredits());
    EXPECT_EQ(onDisk.UserCredits().GetSize(), records);
}

// Another PC changed 五号商事's record after this case took its copy: it renamed the creditor, or gave
// it a new 電話番号. This PC's clerk corrects the address of the claim and registers it: the record
// takes the address, keeps what the other PC changed and stays one record.
TEST_F(CreditorsPage, ARegisteredCorrectionKeepsWhatTheOtherPcChanged) {
    struct Case {
        const char* what;
        const char* shortName;
        const char* phone;
    } cases[] = {
        {"renamed", "五号ファイナンス", "03-1111-1111"},
        {"new phone", "五号商事", "03-9999-9999"},
    };
    CCreditDatabase& db = Masters().credits;
    int row = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int code = db.NewCreditId();
        auto* rec = new CCredit;
        rec->code = code;
        rec->shortName = "五号商事";
        rec->branchName = "本店";
        rec->officialName = "五号商事株式会社";
        rec->phone = "03-1111-1111";
        db.UserCredits().Add(rec);
        ListFileMarks().dirtyMask |= CCreditDatabase::kDirtyUser;
        ASSERT_TRUE(db.SaveUserCredits());
        CSaikens* claim = AddClaim(cust, code, "五号商事", 0, 0, 0);
        // The claim takes its copy before the other PC's change, so its name and telephone are the
        // old ones. A correction that wrote the whole copy back would undo that change.
        claim->credit.CopyFrom(*rec);
        {
            CCreditDatabase other;
            ASSERT_TRUE(other.LoadUserCredits());
            // The record added last stands at the end of the list; the code check that follows
            // confirms it is the right one.
            CCredit* theirs = other.UserCredits()[other.UserCredits().GetSize() - 1];
            ASSERT_EQ(theirs->code, code);
            theirs->shortName = c.shortName;
            theirs->phone = c.phone;
            ASSERT_TRUE(other.SaveUserCredits());
        }
        const INT_PTR records = db.UserCredits().GetSize();
        page->FillList();
        // Claims are not removed between the rounds, so the first round's claim is in row 1 and
        // the second's in row 2.
        page->Grid().SetSelRow(row++);
        CUiDriver::Instance().OnDialog(CViewCredit::IDD, [](CDialogDriver& d) {
            d.SetText(CCreditForm::IDC_ADDRESS, "東京都港区芝1-1");
            d.Check(CCreditForm::IDC_REGISTER, true);
            d.Click(IDOK);
        });
        page->SendMessage(WM_COMMAND, CMenuComCredit::IDC_CHANGE_ADDRESS, 0);
        CCreditDatabase onDisk;
        ASSERT_TRUE(onDisk.LoadUserCredits());
        EXPECT_EQ(onDisk.UserCredits().GetSize(), records);
        const CCredit& now = *onDisk.UserCredits()[onDisk.UserCredits().GetSize() - 1];
        EXPECT_EQ(now.code, code);
        // The address comes from this PC, and name and telephone from the other. In the renamed
        // round the code still leads to the record although its name no longer matches the
        // claim's.
        EXPECT_EQ(now.shortName, c.shortName);
        EXPECT_EQ(now.phone, c.phone);
        EXPECT_EQ(now.address1, "東京都港区芝1-1");
        EXPECT_EQ(claim->credit.code, code);
    }
}

TEST_F(CreditorsPage, NoChosenRecordOutlivesAReloadOfTheLists) {
    CDialogDriver(*page).Click(CMenuComCredit::IDC_ADD);
    CSelCredit* sel = page->Registration();
    CDialogDriver d(*sel);
    d.SelectString(CSelCredit::IDC_COMPANY, "あおば信販");
    d.SelectString(CSelCredit::IDC_BRANCH, "新宿支店");
    // Makes sure a record was really chosen, since the null expected below would prove nothing
    // otherwise.
    ASSERT_NE(sel->Chosen(), nullptr);
    CUiDriver::Instance().OnDialog(CPrefSet::IDD, [](CDialogDriver& p) { p.Click(IDOK); });
    d.Click(CSelCredit::IDC_PREFS);
    // The preferences dialog ended with OK reloads the lists, which replaces the record objects.
    // The dialog must let go of its choice, or it would keep a pointer to a record that is gone.
    EXPECT_EQ(sel->Chosen(), nullptr);
    d.Click(IDCANCEL);
    Masters().credits.ClearCredits();
    ASSERT_TRUE(Masters().credits.LoadAllCredits());
    Masters().credits.BuildCompanyNameMaps();
    // The page's address change reads USER.LST again while the dialog stays open.
    Register0();
    CDialogDriver(*page).Click(CMenuComCredit::IDC_ADD);
    sel = page->Registration();
    CDialogDriver(*sel).SelectString(CSelCredit::IDC_COMPANY, "あおば信販");
    CDialogDriver(*sel).SelectString(CSelCredit::IDC_BRANCH, "新宿支店");
    page->Grid().SetSelRow(1);
    CUiDriver::Instance().OnDialog(CViewCredit::IDD, [](CDialogDriver& v) {
        v.Check(CCreditForm::IDC_REGISTER, true);
        v.Click(IDOK);
    });
    page->SendMessage(WM_COMMAND, CMenuComCredit::IDC_CHANGE_ADDRESS, 0);
    EXPECT_EQ(sel->Chosen(), nullptr);
    // With no record chosen, OK must be off as well, so the clerk has to choose again from the new
    // lists before registering.
    EXPECT_FALSE(CDialogDriver(*sel).IsEnabled(IDOK));
}

}  // namespace
