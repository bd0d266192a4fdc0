// The case-exchange XML: the exported lines, the inventory taken back in (a round trip), and files
// that are refused whole: another root, a file cut short, a file too large.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "core/CodePage.h"
#include "core/Time.h"
#include "exchange/CaseExchangeXml.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/Env.h"
#include "model/Item.h"
#include "testing/TempFolder.h"

namespace {

// Searches from the top for the first row of this kind that IsAddingRow() and inserts there, so
// that row moves down one and assets of a kind keep the order in which they were added. The list
// must already hold the kind's add row: without one the result is null, and the calls here use the
// result at once. A row added with an empty name counts as an add row itself, so the next asset of
// its kind lands in front of it.
CStockItem2* ExchangeAddAsset(CCust& c, int kind, const char* name, LONGLONG book) {
    // Inserted before the kind's add row, as the page adds an asset.
    for (INT_PTR i = 0; i < c.stockItems.GetSize(); ++i) {
        CStockItem2* row = c.stockItems[i];
        if (row->kind == kind && row->IsAddingRow()) {
            auto* a = new CStockItem2;
            a->kind = (WORD)kind;
            a->name = name;
            a->bookValue.amount = book;
            c.stockItems.InsertAt(i, a);
            return a;
        }
    }
    return nullptr;
}

// A trustee case: two claims, debt items (one nested, one excluded, one with guarantors), assets.
void FillExchangeCase(CCust& c) {
    c.Name = "山田　太郎";
    c.Comment = "一行目\r\n二行目\tタブ";
    c.Address2 = "A&B <C>";
    c.FlagCorva = 1;
    // The same id as the court from ExchangeCourt(), which is handed to the export beside the
    // case.
    c.Bankruptcy.courtId = 7;
    c.Bankruptcy.caseNumber = "令和2年（フ）第12号";
    c.Bankruptcy.petitionDate = CTime(2020, 6, 1, 10, 0, 0);
    for (int i = 0; i < 2; ++i) {
        auto* s = new CSaikens;
        // The debt items below point to their creditor by this number: 1001 is プロミス, 1002 is アコム.
        // The export test relies on the match for the official name and the loans under an item.
        s->claimId = 1001 + i;
        s->credit.code = 1001 + i;
        s->credit.shortName = i ? "アコム" : "プロミス";
        s->credit.officialName = i ? "アコム株式会社" : "プロミス株式会社";
        auto* t = new CTrade;
        auto* l = new CTorihiki;
        l->date = CTime(2008, 1, 11, 12, 0, 0);
        l->amount = 100000;
        t->lines.Add(l);
        s->loans.Add(t);
        c.CreditList.Add(s);
    }
    auto* item = new CItem;
    item->claimId = 1001;
    item->currentAmount = 1234567;
    item->guarantors.Add(new CComaker);
    item->guarantors[0]->name = "記録だけの保証人";  // without an own guarantor: not written
    // The nested item shares claim 1001 with its parent, which has loans. The export test uses
    // this to check that the loans appear under the parent's block and are not repeated under the
    // nested one.
    item->hasSubItems = 1;
    auto* sub = new CItem;
    sub->claimId = 1001;
    sub->claimClass = 1;
    item->subItems.Add(sub);
    c.Bankruptcy.debtItems.Add(item);
    auto* second = new CItem;
    second->claimId = 1002;
    // With guarantorName set, the guarantors list is expected in the file too. The first item has
    // a list but no guarantorName, and its record must stay out.
    second->guarantorName = "保証　花子";
    second->guarantors.Add(new CComaker);
    second->guarantors[0]->name = "第二保証人";
    c.Bankruptcy.debtItems.Add(second);
    auto* gone = new CItem;
    gone->claimId = 1002;
    gone->excluded = 1;
    // A text found nowhere else in the case, so its absence from the export shows that the
    // excluded item was left out.
    gone->cause = "除外された債務";
    c.Bankruptcy.debtItems.Add(gone);

    // Must come before the ExchangeAddAsset calls: it creates the rows, among them the add rows
    // these calls look for, and puts the cash row at index 0.
    CStockItem2::BuildNewInventory(c.stockItems);
    c.stockItems[0]->bookValue.amount = 30000;  // the cash row
    c.stockItems[0]->remarks = "手元現金";
    CStockItem2* deposit = ExchangeAddAsset(c, 2, "三井住友銀行", 1200000);
    deposit->remarks = CString(std::string(6000, 'm').c_str());
    deposit->hasEvidence = 1;
    // Despite its name, isAddRow carries the number that the file holds as ID: the reading test
    // gets 12 here from <ID>12</ID>. A value other than 0 shows that it survives the round trip.
    deposit->isAddRow = 3;
    // The amount does not fit in 32 bits, and the text joins a character outside JIS X 0208 with
    // the five characters XML escapes, so one asset covers both number width and escaping.
    ExchangeAddAsset(c, 30, "プロミス過払金", 5000000000LL)->extraInfo1 = "①＆<>\"'";
    ExchangeAddAsset(c, 31, "株式会社見本", -2)->extraFlag2 = 1;
}

// No section is set here, yet the export test expects one in the Court block, so that text does
// not come from this fixture.
CCourt ExchangeCourt() {
    CCourt court;
    court.id = 7;
    court.name = "東京地方裁判所";
    court.postalCode = "100-8920";
    return court;
}

// Texts are compared as UTF-8, whatever code page CString holds them in. Expected texts with
// Japanese therefore use u8 literals, while pure ASCII ones can stay plain because their bytes are
// the same.
std::string ExchangeU8(const CString& s) { return CodePage::ToUtf8(s); }
// In C++20 a u8 literal consists of char8_t and does not convert to std::string; the cast reads
// the same bytes as char.
std::string ExchangeU8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// The named assets of an inventory, one line each: kind, name, amounts, texts, flags.
std::vector<std::string> ExchangeAssets(const CCust& c) {
    std::vector<std::string> out;
    for (INT_PTR i = 0; i < c.stockItems.GetSize(); ++i) {
        const CStockItem2* a = c.stockItems[i];
        // Nameless rows are add rows and headings carry no asset, except for kind 1: the cash row
        // is a heading that holds its own amount and remarks.
        if (a->name.IsEmpty() || (a->isHeading && a->kind != 1)) continue;
        out.push_back(std::to_string(a->kind) + " " + std::to_string(a->isHeading) + " " + ExchangeU8(a->name) + " " +
                      std::to_string(a->bookValue.amount) + " " + ExchangeU8(a->remarks) + " " +
                      ExchangeU8(a->extraInfo1) + " " + std::to_string(a->hasEvidence) + std::to_string(a->extraFlag2) +
                      " id" + std::to_string(a->isAddRow));
    }
    return out;
}

// A minimal file around an inventory section.
CString ExchangeFile(const char* inventory) {
    // The argument must be complete item elements. The frame closes both Inventory and Cust, so a
    // refusal of such a file comes from the items and not from a missing end.
    return CString("<?xml version=\"1.0\" encoding=\"shift_jis\"?>\r\n<Cust>\r\n  <Name>x</Name>\r\n  <List>\r\n  </List>\r\n"
                   "  <Inventory>\r\n") +
           inventory + "  </Inventory>\r\n</Cust>\r\n";
}

}  // namespace

TEST(CaseExchangeXml, ExportsTheCaseLineByLine) {
    // UserEnv() is shared by the whole test process. Its env is copied out, changed for the export
    // and copied back before the first check, so a failing check cannot leave the sample office
    // behind for other tests.
    CEnv saved;
    saved.CopyFrom(UserEnv().env);
    UserEnv().env.Name = "見本　一郎";
    UserEnv().env.OfficeName = "見本法律事務所";
    CCust c;
    FillExchangeCase(c);
    const CString xml = BuildCaseExchangeXml(c, ExchangeCourt());
    UserEnv().env.CopyFrom(saved);
    const std::string u8 = ExchangeU8(xml);
    auto has = [&u8](const std::string& s) { return u8.find(s) != std::string::npos; };
    // rfind with position 0 can match only at the very start, so this tests a prefix; the same
    // text further on would give npos.
    EXPECT_EQ(u8.rfind(ExchangeU8(u8"<?xml version=\"1.0\" encoding=\"shift_jis\"?>\r\n<Cust>\r\n  <Name>山田　太郎</Name>\r\n"), 0), 0u);
    // Each text is searched for in the whole export. The leading spaces and \r\n are part of it,
    // so a changed indent or line end fails the row as well.
    struct Case { const char* what; std::string text; bool present; } cases[] = {
        {"line breaks and tabs dropped", ExchangeU8(u8"  <Comment>一行目二行目タブ</Comment>\r\n"), true},
        {"markup escaped", "  <Address2>A&amp;B &lt;C&gt;</Address2>\r\n", true},
        {"a flag is always there", "  <FlagCorp>FALSE</FlagCorp>\r\n", true},
        {"an unset moment is not", "<Hearing>", false},
        {"office", ExchangeU8(u8"  <Lawyer>\r\n    <Name>見本　一郎</Name>\r\n    <Address3>見本法律事務所</Address3>\r\n  </Lawyer>\r\n"), true},
        {"court", ExchangeU8(u8"  <Court>\r\n    <Name>東京地方裁判所</Name>\r\n    <Postcode>100-8920</Postcode>\r\n"
                             u8"    <Section>民事部破産係</Section>\r\n  </Court>\r\n"), true},
        {"creditor by its official name", ExchangeU8(u8"  <Creditor>\r\n    <Name>プロミス株式会社</Name>\r\n"), true},
        {"amounts in comma groups", "      <Balance>1,234,567</Balance>\r\n", true},
        {"the item's loans", "      <Trade>\r\n        <TradeType>0</TradeType>\r\n", true},
        {"guarantor records without an own guarantor", ExchangeU8(u8"記録だけの保証人"), false},
        {"own guarantor", ExchangeU8(u8"      <Comaker>\r\n        <Name>保証　花子</Name>\r\n"), true},
        {"further guarantors", ExchangeU8(u8"        <Name>第二保証人</Name>\r\n"), true},
        {"excluded items", ExchangeU8(u8"除外された債務"), false},
        {"cash row", ExchangeU8(u8"  <ITEM>\r\n    <Kind>現金</Kind>\r\n    <ID>0</ID>\r\n    <Name>現金</Name>\r\n"), true},
        {"kind 30", ExchangeU8(u8"<Kind>過払金</Kind>"), true},
        {"kind 31", ExchangeU8(u8"<Kind>非上場株式</Kind>"), true},
        {"64-bit amount", "<BookValue>5,000,000,000</BookValue>", true},
        {"character outside JIS X 0208", "<ExtraInfo1>&#x2460;", true},
        {"no length limit", "<Comment>" + std::string(6000, 'm') + "</Comment>", true},
        {"headings and add rows", ExchangeU8(u8"<Name>有価証券</Name>"), false},
    };
    for (const auto& k : cases) EXPECT_EQ(has(k.text), k.present) << k.what;
    // The nested item has a CREDIT block of its own without loans.
    const size_t nested = u8.find("    <CREDIT>", u8.find("    </CREDIT>"));
    ASSERT_NE(nested, std::string::npos);
    // The creditor must close before another Trade opens. If no Trade followed at all, find would
    // return npos, the largest size_t, and the check would still hold.
    EXPECT_LT(u8.find("  </Creditor>", nested), u8.find("<Trade>", nested));
    // The check for well-formed XML is extra: where the shell finds no xmllint, it is skipped
    // without failing the test.
    if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
        TempFolder dir;
        // The original bytes are written, not the UTF-8 copy, because the header declares
        // shift_jis. Binary mode keeps \r\n as it is, and the temporary stream closes at the end
        // of this statement, before xmllint opens the file.
        std::ofstream(dir / "case.xml", std::ios::binary) << xml.str();
        EXPECT_EQ(std::system(("xmllint --noout '" + (dir / "case.xml") + "'").c_str()), 0);
    }
}

TEST(CaseExchangeXml, TheInventoryComesBackWhole) {
    CCust a;
    FillExchangeCase(a);
    const CString xml = BuildCaseExchangeXml(a, ExchangeCourt());
    CCust b;
    CStockItem2::BuildNewInventory(b.stockItems);
    const INT_PTR rows = b.stockItems.GetSize();
    CString message;
    ASSERT_TRUE(ImportCaseExchangeInventory(xml, b, message));
    EXPECT_EQ(message, "インポート成功!");
    EXPECT_TRUE(b.IsModified());
    EXPECT_EQ(ExchangeAssets(b), ExchangeAssets(a));
    // The three added rows are the deposit and the assets of kinds 30 and 31.
    EXPECT_EQ(b.stockItems.GetSize(), rows + 3);  // the cash row took the values in place
    EXPECT_EQ(b.stockItems[0]->isHeading, 1);
    // Each asset stands before its kind's add row, which stays for the next one.
    for (INT_PTR i = 1; i < b.stockItems.GetSize(); ++i) {
        const CStockItem2* r = b.stockItems[i];
        if (!r->isHeading && !r->name.IsEmpty()) {
            // This holds because the fixture has one added asset per kind; with two of a kind, the
            // first would be followed by the second and not by the add row.
            EXPECT_TRUE(b.stockItems[i + 1]->IsAddingRow()) << i;
        }
    }
}

TEST(CaseExchangeXml, ReadsTextsAsTheSisterProgramWritesThem) {
    CCust c;
    CStockItem2::BuildNewInventory(c.stockItems);
    // Both spellings, Item and ITEM, are read. An unknown element inside an item is passed over,
    // and an item of unknown kind is dropped, without the rest of the file being refused.
    const CString file = ExchangeFile(
        "  <Item>\r\n    <Kind>預金</Kind>\r\n    <Name>  みずほ銀行 　</Name>\r\n    <Comment></Comment>\r\n"
        "    <BookValue>1,200,000</BookValue>\r\n    <CurrentValue>-9,000,000,000</CurrentValue>\r\n"
        "    <FlagEvidence>true</FlagEvidence>\r\n    <FlagExpand>yes</FlagExpand>\r\n"
        "    <ExtraInfo1>&lt;a&gt; &amp; &quot;b&apos; &#x2460;&#9313;&#x1F600;&unknown;</ExtraInfo1>\r\n"
        "    <Unknown>x</Unknown>\r\n    <ID>12</ID>\r\n  </Item>\r\n"
        "  <ITEM>\r\n    <Kind>ゴルフ会員権</Kind>\r\n    <Name>見本カントリー</Name>\r\n  </ITEM>\r\n"
        "  <Item>\r\n    <Kind>存在しない種類</Kind>\r\n    <Name>捨てられる</Name>\r\n  </Item>\r\n");
    CString message;
    ASSERT_TRUE(ImportCaseExchangeInventory(file, c, message)) << ExchangeU8(message);
    const CStockItem2* deposit = nullptr;
    const CStockItem2* golf = nullptr;
    for (INT_PTR i = 0; i < c.stockItems.GetSize(); ++i) {
        const CStockItem2* r = c.stockItems[i];
        if (r->isHeading || r->name.IsEmpty()) continue;
        EXPECT_NE(r->name, "捨てられる");
        if (r->kind == 2) deposit = r;
        if (r->kind == 5) golf = r;
    }
    ASSERT_NE(deposit, nullptr);
    ASSERT_NE(golf, nullptr);
    // Trailing spaces go, half-width and full-width alike, while leading ones are kept.
    EXPECT_EQ(deposit->name, "  みずほ銀行");
    EXPECT_EQ(deposit->remarks, "");
    EXPECT_EQ(deposit->bookValue.amount, 1200000);
    EXPECT_EQ(deposit->appraisedValue.amount, -9000000000LL);
    EXPECT_EQ(deposit->hasEvidence, 1);
    // "yes" does not set a flag, whereas "true" in lower case does.
    EXPECT_EQ(deposit->expansionRequest, 0);
    EXPECT_EQ(deposit->isAddRow, 12);
    // References are read in hex and in decimal: &#x2460; gives ① and &#9313; gives ②. &#x1F600;
    // comes back as a question mark, and an unknown entity stays as written.
    EXPECT_EQ(ExchangeU8(deposit->extraInfo1), ExchangeU8(u8"<a> & \"b' ①②?&unknown;"));
}

// Assets of one kind keep their order, and an asset without a name (an add row once it is in)
// takes the ones after it in front of itself, as when each was put before the first add row.
TEST(CaseExchangeXml, AssetsStandWhereOneByOneInsertionPutsThem) {
    // For kind 2 the notes end up in the order 1, 4, 6, 10, 5, 3, then the original add row. Asset
    // 3 goes in front of that row and becomes the first add row; 4 goes before 3, 5 between 4 and
    // 3, and 6 and 10 before 5. Kind 11 gives 2, 8, 7 in the same way.
    struct Asset { const char* kind; int k; const char* name; const char* note; } assets[] = {
        {"預金", 2, "A", "1"}, {"土地", 11, "B", "2"}, {"預金", 2, "", "3"}, {"預金", 2, "C", "4"},
        {"預金", 2, "", "5"},  {"預金", 2, "D", "6"},  {"土地", 11, "", "7"}, {"土地", 11, "E", "8"},
        {"保険", 4, "F", "9"}, {"預金", 2, "G", "10"},
    };
    std::string items;
    CCust want;
    CStockItem2::BuildNewInventory(want.stockItems);
    for (const Asset& a : assets) {
        items += std::string("  <Item>\r\n    <Kind>") + a.kind + "</Kind>\r\n    <Name>" + a.name +
                 "</Name>\r\n    <Comment>" + a.note + "</Comment>\r\n  </Item>\r\n";
        // The note is the only thing that tells the nameless rows apart, so without it a wrong
        // order among them would go unnoticed.
        ExchangeAddAsset(want, a.k, a.name, 0)->remarks = a.note;
    }
    CCust got;
    CStockItem2::BuildNewInventory(got.stockItems);
    CString message;
    ASSERT_TRUE(ImportCaseExchangeInventory(ExchangeFile(items.c_str()), got, message)) << ExchangeU8(message);
    // Unlike ExchangeAssets, this lists headings and add rows too, so the comparison covers the
    // position of every row.
    auto rows = [](const CCust& c) {
        std::vector<std::string> out;
        for (INT_PTR i = 0; i < c.stockItems.GetSize(); ++i) {
            const CStockItem2* r = c.stockItems[i];
            out.push_back(std::to_string(r->kind) + ":" + ExchangeU8(r->name) + ":" + ExchangeU8(r->remarks));
        }
        return out;
    };
    EXPECT_EQ(rows(got), rows(want));
}

TEST(CaseExchangeXml, AFileThatCannotBeTakenWholeChangesNothing) {
    CCust source;
    FillExchangeCase(source);
    const std::string whole = BuildCaseExchangeXml(source, ExchangeCourt()).str();
    const std::string truncated = "ファイルが途中で終わっています。何もインポートしませんでした。";
    const std::string tooLarge = "金額が大きすぎるため合計できません。何もインポートしませんでした。";
    // The value is cut 8 bytes after the start of <Name>: 6 for the tag and 2 for one double-byte
    // character. The sum limit goes by size, not sign: 5000000000000000000 and its negative
    // together make 10^19, above the 64-bit maximum of about 9.22 * 10^18. Amounts in different
    // fields count together, even within one asset. The smallest 64-bit amount is refused alone,
    // as its positive counterpart does not fit.
    struct Case { const char* what; std::string bytes; std::string message; } cases[] = {
        {"another root", "<?xml version=\"1.0\"?>\r\n<velto>\r\n</velto>\r\n", "インポートできない形式です"},
        {"nothing at all", "", ""},
        {"no tag", "just text", ""},
        {"cut inside an item", whole.substr(0, whole.find("<FlagEvidence>")), truncated},
        {"cut inside a value", whole.substr(0, whole.find("<Name>", whole.find("<ITEM>")) + 8), truncated},
        {"cut inside the list", whole.substr(0, whole.find("<Trade>")), truncated},
        {"cut before the end of the case", whole.substr(0, whole.find("</Cust>")), truncated},
        {"too large", std::string(kMaxCaseExchangeBytes + 1, ' '), "ファイルが巨大過ぎます。"},
        {"amounts no sum can hold",
         ExchangeFile("  <Item>\r\n    <Kind>土地</Kind>\r\n    <Name>甲</Name>\r\n    <BookValue>5000000000000000000</BookValue>\r\n  </Item>\r\n"
                      "  <Item>\r\n    <Kind>建物</Kind>\r\n    <Name>乙</Name>\r\n    <CurrentValue>-5000000000000000000</CurrentValue>\r\n  </Item>\r\n")
             .str(),
         tooLarge},
        {"the smallest amount",
         ExchangeFile("  <Item>\r\n    <Kind>土地</Kind>\r\n    <Name>甲</Name>\r\n    <ExtraValue3>-9223372036854775808</ExtraValue3>\r\n  </Item>\r\n")
             .str(),
         tooLarge},
        {"one asset's alternatives",
         ExchangeFile("  <Item>\r\n    <Kind>過払金</Kind>\r\n    <Name>甲</Name>\r\n    <CurrentValue>5000000000000000000</CurrentValue>\r\n"
                      "    <RealValue>5000000000000000000</RealValue>\r\n  </Item>\r\n")
             .str(),
         tooLarge},
    };
    for (const auto& k : cases) {
        CCust c;
        CStockItem2::BuildNewInventory(c.stockItems);
        const INT_PTR rows = c.stockItems.GetSize();
        // Starts with an old text, so the rows that expect an empty message prove that the import
        // clears it.
        CString message = "前の文";
        // The length is passed explicitly, so the bytes are taken by count and not up to a
        // terminator.
        EXPECT_FALSE(ImportCaseExchangeInventory(CString(k.bytes.data(), (int)k.bytes.size()), c, message)) << k.what;
        EXPECT_EQ(ExchangeU8(message), ExchangeU8(CString(k.message.c_str()))) << k.what;
        EXPECT_EQ(c.stockItems.GetSize(), rows) << k.what;
        // The cut files come from a case with 30000 in the cash row, and one of them holds the
        // whole inventory. A 0 here shows that values read before the missing end were not
        // applied.
        EXPECT_EQ(c.stockItems[0]->bookValue.amount, 0) << k.what;
        EXPECT_FALSE(c.IsModified()) << k.what;
    }
}

// An asset's amount is read whole, full-width figures as half-width ones: a file with one that is no
// amount as a whole is refused, never taken with the figures in front of the first it could not read.
TEST(CaseExchangeXml, AnAmountIsReadWholeOrTheFileIsRefused) {
    // Blank text counts as 0, and a closing 円 is dropped. Commas must form proper groups, so
    // "1,00" is refused, as are a minus sign inside the figure and a number beyond 64 bits.
    struct Case { const char* text; bool read; LONGLONG amount; } cases[] = {
        {"1,200,000", true, 1200000},   {"１２００", true, 1200},       {"1５００", true, 1500},
        {"１，０００", true, 1000},     {" 1000 ", true, 1000},        {"-1,000", true, -1000},
        {"1500円", true, 1500},         {"", true, 0},                 {"０", true, 0},
        {"12abc", false, 0},            {"1e3", false, 0},             {"1.5", false, 0},
        {"1-000", false, 0},            {"1,00", false, 0},            {"99999999999999999999", false, 0},
        // A figure on a line of its own (a file laid out by an editor) is the figure, never nothing.
        {"\r\n      1500\r\n    ", true, 1500}, {"\n12abc\n", false, 0},   {"\r\n    ", true, 0},
    };
    for (const auto& k : cases) {
        CCust c;
        CStockItem2::BuildNewInventory(c.stockItems);
        const INT_PTR rows = c.stockItems.GetSize();
        const CString file = ExchangeFile((std::string("  <Item>\r\n    <Kind>土地</Kind>\r\n    <Name>甲</Name>\r\n    <BookValue>") +
                                           k.text + "</BookValue>\r\n  </Item>\r\n")
                                              .c_str());
        CString message;
        const bool taken = ImportCaseExchangeInventory(file, c, message);
        EXPECT_EQ(taken, k.read) << k.text;
        if (!k.read) {
            // The message quotes the text as it stood in the file, line breaks included, so
            // "\n12abc\n" appears between the brackets with both of them.
            EXPECT_EQ(ExchangeU8(message), ExchangeU8("金額[" + CString(k.text) + "]を読み取れません。何もインポートしませんでした。"))
                << k.text;
            EXPECT_EQ(c.stockItems.GetSize(), rows) << k.text;
            EXPECT_FALSE(c.IsModified()) << k.text;
            continue;
        }
        const CStockItem2* land = nullptr;
        for (INT_PTR i = 0; i < c.stockItems.GetSize(); ++i)
            if (c.stockItems[i]->name == "甲") land = c.stockItems[i];
        // The asset must be there even where the amount is blank: it comes in with 0 and is not
        // left out.
        ASSERT_NE(land, nullptr) << k.text;
        EXPECT_EQ(land->bookValue.amount, k.amount) << k.text;
    }
}
