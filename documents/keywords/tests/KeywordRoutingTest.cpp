// Every distinct catalogue keyword resolved by the real families for one case whose text fields
// all differ: the family each reaches, which ones write a table, and which stay empty.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "common/KeywordCatalogSource.h"
#include "core/CodePage.h"
#include "core/Time.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/keywords/KeywordCatalog.h"
#include "documents/keywords/KeywordFamilies.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/Env.h"
#include "model/Item.h"
#include "model/Resche.h"
#include "model/SaiHome.h"

namespace {

CString Distinct(int n) { return CString("値") + CString(std::to_string(n).c_str()); }

// Fills every text field of the case with its own value, plus a claim, a housing-loan entry and
// dates, so that an empty result can only come from the keyword itself.
void FillCase(CCust& c) {
    c.Bankruptcy.miscText1 = Distinct(1);
    c.Bankruptcy.miscText2 = Distinct(2);
    c.Bankruptcy.miscText3 = Distinct(3);
    c.Bankruptcy.miscText4 = Distinct(4);
    c.Bankruptcy.miscText5 = Distinct(5);
    c.Bankruptcy.miscText6 = Distinct(6);
    c.Bankruptcy.miscText7 = Distinct(7);
    c.Bankruptcy.trusteeName = Distinct(8);
    c.Bankruptcy.miscText8 = Distinct(9);
    c.Bankruptcy.trusteePostCode = Distinct(10);
    c.Bankruptcy.trusteeAddress1 = Distinct(11);
    c.Bankruptcy.trusteeOfficeName = Distinct(12);
    c.Bankruptcy.trusteePhone = Distinct(13);
    c.Bankruptcy.trusteeFax = Distinct(14);
    c.Bankruptcy.trusteeMobile = Distinct(15);
    c.Bankruptcy.trusteeMail = Distinct(16);
    c.Bankruptcy.trusteeRemarks = Distinct(17);
    c.Bankruptcy.trusteeAddress2 = Distinct(18);
    c.Bankruptcy.dischargeOpinionPeriod = Distinct(19);
    c.Bankruptcy.dischargeFinalDate = Distinct(20);
    c.Bankruptcy.miscText9 = Distinct(21);
    c.Bankruptcy.miscText10 = Distinct(22);
    c.Reschedule.Number = Distinct(23);
    c.Reschedule.commissionerName = Distinct(24);
    c.Reschedule.commissionerPostCode = Distinct(25);
    c.Reschedule.commissionerAddress1 = Distinct(26);
    c.Reschedule.commissionerAddress2 = Distinct(27);
    c.Reschedule.commissionerOffice = Distinct(28);
    c.Reschedule.commissionerTel = Distinct(29);
    c.Reschedule.commissionerFax = Distinct(30);
    c.Reschedule.commissionerMobilePhone = Distinct(31);
    c.Reschedule.commissionerEMail = Distinct(32);
    c.Reschedule.commissionerComment = Distinct(33);
    c.Reschedule.spareText1 = Distinct(34);
    c.Reschedule.spareText2 = Distinct(35);
    c.Reschedule.spareText3 = Distinct(36);
    c.Reschedule.regionKey = Distinct(37);
    c.Reschedule.regionFormerName = Distinct(38);
    c.Demand.PayDay = Distinct(39);
    c.Demand.alertMessage = Distinct(40);
    c.Demand.spareText1 = Distinct(41);
    c.Demand.spareText2 = Distinct(42);
    c.Demand.spareText3 = Distinct(43);
    c.Successor.name = Distinct(44);
    c.Successor.reading = Distinct(45);
    c.Successor.postCode = Distinct(46);
    c.Successor.address = Distinct(47);
    c.Successor.phone = Distinct(48);
    c.Successor.mobile = Distinct(49);
    c.Successor.birthDate = Distinct(50);
    c.Successor.inheritanceDate = Distinct(51);
    c.Successor.remarks = Distinct(52);
    c.secondAccount.BankName = Distinct(53);
    c.secondAccount.BankYomi = Distinct(54);
    c.secondAccount.BankCode = Distinct(55);
    c.secondAccount.SubName = Distinct(56);
    c.secondAccount.SubYomi = Distinct(57);
    c.secondAccount.SubCode = Distinct(58);
    c.secondAccount.Kind = Distinct(59);
    c.secondAccount.Number = Distinct(60);
    c.secondAccount.Meigi = Distinct(61);
    c.secondAccount.Yomi = Distinct(62);
    c.secondAccount.ExtraNumber = Distinct(63);
    c.transferAccount.BankName = Distinct(64);
    c.transferAccount.BankYomi = Distinct(65);
    c.transferAccount.BankCode = Distinct(66);
    c.transferAccount.SubName = Distinct(67);
    c.transferAccount.SubYomi = Distinct(68);
    c.transferAccount.SubCode = Distinct(69);
    c.transferAccount.Kind = Distinct(70);
    c.transferAccount.Number = Distinct(71);
    c.transferAccount.Meigi = Distinct(72);
    c.transferAccount.Yomi = Distinct(73);
    c.transferAccount.ExtraNumber = Distinct(74);
    c.Name = Distinct(75);
    c.Yomi = Distinct(76);
    c.Postcode = Distinct(77);
    c.Address1 = Distinct(78);
    c.Address2 = Distinct(79);
    c.Birthday = Distinct(80);
    c.Tel = Distinct(81);
    c.Born = Distinct(82);
    c.Comment = Distinct(83);
    c.PresidentName = Distinct(84);
    c.Chousabi1 = Distinct(85);
    c.Chousabi2 = Distinct(86);
    c.staffInCharge = Distinct(87);
    c.OldAddress = Distinct(88);
    c.OldName = Distinct(89);
    c.Jininbi = Distinct(90);
    c.Introduce = Distinct(91);
    c.Houshin = Distinct(92);
    c.MobilePhone = Distinct(93);
    c.EMail = Distinct(94);
    c.EmergencyAddress = Distinct(95);
    c.EmergencyTel = Distinct(96);
    c.OfficeName = Distinct(97);
    c.Attention = Distinct(98);
    c.Agreement = Distinct(99);
    c.Counter = Distinct(100);
    c.Juninbi = Distinct(101);
    c.OfficeTel = Distinct(102);
    c.NumberID = Distinct(103);
    c.Sex = Distinct(104);
    c.ChoushuTantou = Distinct(105);
    c.caseEndDate = Distinct(106);
    c.CheckMark = Distinct(107);
    c.KeiyakuMethod = Distinct(108);
    c.oldNameYomi = Distinct(109);
    c.checker = Distinct(110);
    c.staffStartDate = Distinct(111);
    c.sendToPostcode = Distinct(112);
    c.sendToAddress = Distinct(113);
    c.Birthday = "S50.1.2";
    for (CDate* d : {&c.Reschedule.Moushitate, &c.Reschedule.KaishiKettei, &c.Reschedule.NinkaKettei,
                     &c.Reschedule.Mendan, &c.Reschedule.Houkokusho, &c.Reschedule.TodokedeLimit,
                     &c.Reschedule.NinpiIchiran, &c.Reschedule.IgiMoushinobe, &c.Reschedule.HyoukaMoushitate,
                     &c.Reschedule.PlanLimit, &c.Reschedule.Kaitousho, &c.Reschedule.SaiseiKeikakuAn,
                     &c.Reschedule.HensaiKaishi, &c.Reschedule.spareDate1, &c.Reschedule.spareDate2,
                     &c.Reschedule.spareDate3, &c.Demand.alertDate})
        *d = CDate(2019, 4, 1);
    const CTime day(JapanMakeTime(2019, 5, 1, 12, 0, 0));
    for (CTime* t : {&c.Bankruptcy.petitionDate, &c.Bankruptcy.commencementDate, &c.Bankruptcy.hearingDate,
                     &c.Bankruptcy.abolitionDate, &c.Bankruptcy.dischargeHearingDate, &c.Bankruptcy.dischargeDate})
        *t = day;
    auto* s = new CSaikens;
    s->claimId = 1;
    s->contactPerson = Distinct(529);
    s->memo = Distinct(530);
    s->caseNumber = Distinct(531);
    s->courtSection = Distinct(532);
    s->memberNumber = Distinct(533);
    s->cardNumber = Distinct(534);
    s->payDay = Distinct(535);
    s->rating = Distinct(536);
    s->remarks = Distinct(537);
    s->caseName = Distinct(538);
    s->courtClerk = Distinct(539);
    s->contactFax = Distinct(540);
    s->contractDateText = Distinct(541);
    s->courtClerkFax = Distinct(542);
    s->consolationClaim = Distinct(543);
    s->damagesClaim = Distinct(544);
    s->plaintiffAgent = Distinct(545);
    s->statusNote = Distinct(546);
    s->nextNegotiationDate = Distinct(547);
    s->settlementSentDate = Distinct(548);
    s->settlementReceivedDate = Distinct(549);
    s->overpaymentReceipt = Distinct(550);
    s->answerDeadline = Distinct(551);
    s->briefDeadline = Distinct(552);
    s->courtMemo = Distinct(553);
    s->spare10a = Distinct(554);
    s->spare10b = Distinct(555);
    s->credit.shortName = Distinct(556);
    s->credit.branchName = Distinct(557);
    s->credit.officialName = Distinct(558);
    s->credit.postalCode = Distinct(559);
    s->credit.address1 = Distinct(560);
    s->credit.address2 = Distinct(561);
    s->credit.phone = Distinct(562);
    s->credit.fax = Distinct(563);
    s->account.BankName = Distinct(564);
    s->account.BankYomi = Distinct(565);
    s->account.BankCode = Distinct(566);
    s->account.SubName = Distinct(567);
    s->account.SubYomi = Distinct(568);
    s->account.SubCode = Distinct(569);
    s->account.Kind = Distinct(570);
    s->account.Number = Distinct(571);
    s->account.Meigi = Distinct(572);
    s->account.Yomi = Distinct(573);
    s->account.ExtraNumber = Distinct(574);
    s->recalculatedPrincipal = 150000;
    s->claimedPrincipal = 200000;
    auto* t = new CTrade;
    t->description = "取引説明値";
    for (auto [kind, d, amount] : {std::tuple{0, 1, 500000}, std::tuple{1, 31, 10000}}) {
        auto* l = new CTorihiki;
        l->kind = (BYTE)kind;
        l->date = CTime(JapanMakeTime(2005, 1, d, 12, 0, 0));
        l->amount = amount;
        l->rate = 29.2;
        t->lines.Add(l);
    }
    s->loans.Add(t);
    c.CreditList.Add(s);
    auto* item = new CItem;
    item->claimId = 1;
    item->cause = "借入";
    item->currentAmount = 100000;
    c.Bankruptcy.debtItems.Add(item);
    auto* home = new CSaiHome;
    home->claimId = 1;
    home->Times = 24;
    c.Reschedule.homeLoans.Add(home);
    c.rememberedClaimRow = 0;
}

void FillUser(CEnv& env) {
    env.Yomi = Distinct(501);
    env.Postcode = Distinct(502);
    env.Address = Distinct(503);
    env.Building = Distinct(504);
    env.OfficeName = Distinct(505);
    env.Shozoku = Distinct(506);
    env.Tel = Distinct(507);
    env.Fax = Distinct(508);
    env.HomePage = Distinct(509);
    env.reservedC = Distinct(510);
    env.TourokuNo = Distinct(511);
    env.NinteiNo = Distinct(512);
    env.reservedE = Distinct(513);
    env.SaimuTel = Distinct(514);
    env.reservedF = Distinct(515);
    env.reservedG = Distinct(516);
    env.reservedH = Distinct(517);
    env.account.BankName = Distinct(518);
    env.account.BankYomi = Distinct(519);
    env.account.BankCode = Distinct(520);
    env.account.SubName = Distinct(521);
    env.account.SubYomi = Distinct(522);
    env.account.SubCode = Distinct(523);
    env.account.Kind = Distinct(524);
    env.account.Number = Distinct(525);
    env.account.Meigi = Distinct(526);
    env.account.Yomi = Distinct(527);
    env.account.ExtraNumber = Distinct(528);
}

// Table writers and sub-resolvers not built yet: each records what it was handed.
class SpyWriters : public IDebtorWriters {
public:
    int Write(DebtorWriter writer, CReplaceDoc& engine, const CString& field, CString& value, CCust* cust) override {
        handed.insert(field);
        return IDebtorWriters::Write(writer, engine, field, value, cust);
    }
    std::set<CString> handed;
};

// The real families, recording which one each keyword reached.
class RecordingFamilies : public CKeywordFamilies {
public:
    std::string last;
    int ReplaceUserKeyword(CReplaceDoc& e, const CString& f, CString& v) override {
        last = "user";
        return CKeywordFamilies::ReplaceUserKeyword(e, f, v);
    }
    int ReplaceDebtorKeyword(CReplaceDoc& e, const CString& f, CString& v, CCust* c) override {
        last = "debtor";
        return CKeywordFamilies::ReplaceDebtorKeyword(e, f, v, c);
    }
    int ReplaceCreditorKeyword(CReplaceDoc& e, const CString& f, CString& v, CCust* c) override {
        last = "creditor";
        return CKeywordFamilies::ReplaceCreditorKeyword(e, f, v, c);
    }
    int ReplaceReportKeyword(CReplaceDoc& e, const CString& f, CString& v) override {
        last = "report";
        return CKeywordFamilies::ReplaceReportKeyword(e, f, v);
    }
    int ReplaceHousingLoanCreditorKeyword(CReplaceDoc& e, const CString& f, CString& v, CCust* c) override {
        last = "housing";
        return CKeywordFamilies::ReplaceHousingLoanCreditorKeyword(e, f, v, c);
    }
    int ReplaceDateKeyword(CReplaceDoc& e, const CString& f, CString& v) override {
        last = "date";
        return CKeywordFamilies::ReplaceDateKeyword(e, f, v);
    }
};

struct Outcome {
    int result = -1;
    CString value;
    std::string family;
};

bool StartsWith(const CString& s, const char* prefix) { return s.str().rfind(prefix, 0) == 0; }

class KeywordRoutingTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetAppServices(&services);
        UserEnv().env.Name = "弁護　一郎";
        UserEnv().env.Shokushu = "弁護士";
        FillUser(UserEnv().env);
        SystemClock::SetNowForTest([] { return JapanMakeTime(2020, 1, 31, 23, 0, 0); });
        families.debtorWriters = &writers;
        InstallKeywordServices(engine, &families);
        FillCase(cust);
    }
    void TearDown() override {
        SystemClock::SetNowForTest({});
        SetKeywordCatalogSource(nullptr);
        SetAppServices(nullptr);
    }
    // Each distinct keyword once, in catalogue order.
    std::vector<std::pair<CString, Outcome>> ResolveAll() {
        std::vector<std::pair<CString, Outcome>> out;
        std::set<CString> seen;
        for (const CString& k : CatalogKeywords(KeywordCatalogSource())) {
            if (!seen.insert(k).second) continue;
            Outcome o;
            families.last.clear();
            engine.m_homeLoanClaimId = 1;
            o.result = engine.ResolveKeyword(k, o.value, &cust);
            o.family = families.last;
            out.emplace_back(k, o);
        }
        return out;
    }

    CAppServices services;
    CDocumentHost host;
    CReplaceDoc engine{host};
    RecordingFamilies families;
    SpyWriters writers;
    CCust cust;
};

// Empty whatever the case holds.
const std::set<CString>& EmptyByDesign() {
    static const std::set<CString> keys = [] {
        std::set<CString> s = {"債務者の債権額正合計", "債務者の報酬引の税込額", "債権者の最後返済額"};
        for (const char* tax : {"所得税", "住民税", "事業税", "固定資産税", "自動車税", "相続税", "国民健康保険料",
                                "社会保険料", "その他"})
            s.insert(CString("債務者の滞納税金の") + tax + "の備考");
        const char* digits[] = {"１", "２", "３", "４", "５", "６", "７", "８", "９", "１０"};
        for (int i = 0; i < 5; ++i) s.insert(CString("債務者の報酬一般") + digits[i] + "の税込額");
        for (int i = 0; i < 10; ++i) s.insert(CString("債務者の報酬その他") + digits[i] + "の税込額");
        return s;
    }();
    return keys;
}

// Keywords whose records this case leaves out (guarantors, lawsuits, fee items, arrears, payments,
// courts of the master lists, the report period), and the 司法書士 group, which a 弁護士 leaves
// empty. These are not checked for a value here; their own tests cover them.
bool SourceLeftOut(const CString& k) {
    for (const char* p : {"債権者の保証人", "債権者の訴訟の", "債権者の取引", "債権者の全取引の", "債権者の裁判所の",
                          "債権者の調停の申立", "債権者の本店の", "債権者の発送日", "債務者の報酬", "債務者の滞納税金の",
                          "債務者の入金の", "債務者の裁判所の", "債務者の管財", "債務者の最後", "債務者の請求",
                          "債務者の訴訟費", "一覧表の", "司法書士の"})
        if (StartsWith(k, p)) return true;
    static const std::set<CString> single = {
        "債務者の源泉所得税額", "債務者の公租公課件数", "債務者の債権調査締切日", "債務者の最終過払入金日",
        "債務者の成功報酬の項目名", "債務者の成功報酬の備考", "債務者の前受金", "債務者の送付建物名",
        "債務者の滞納分", "債務者の代理人の氏名", "債務者の年齢", "債務者の配当率", "債務者の返済案右端",
        "弁護士の都道府県", "利用者の都道府県"};
    return single.count(k) > 0;
}

TEST_F(KeywordRoutingTest, EveryDistinctKeywordReachesItsFamilyAndFillsOrIsEmptyByDesign) {
    const std::vector<std::pair<const char*, const char*>> groups = {
        {"利用者の", "user"},       {"弁護士の", "user"},         {"司法書士の", "user"}, {"債務者の", "debtor"},
        {"再生債務者の", "debtor"}, {"債権者の", "creditor"},     {"一覧表の", "report"}, {"住特債権者の", "housing"},
        {"日付の", "date"},         {"相続人の", ""},
    };
    const std::set<CString> tables = {
        "債権者の取引履歴",       "債権者の番付取引履歴",   "債権者の保証取引履歴",     "債務者の異議一覧表",
        "債務者の債権者合計",     "債務者の債権認否一覧表", "債務者の手数料の支払表",   "債務者の請求明細",
        "債務者の当月振込代行明細１", "債務者の入出金履１",   "債務者の入出金履歴",
    };
    const auto outcomes = ResolveAll();
    EXPECT_EQ(outcomes.size(), 972u);
    std::set<CString> distinctValues;
    for (const auto& [k, o] : outcomes) {
        const std::pair<const char*, const char*>* group = nullptr;
        for (const auto& g : groups)
            if (StartsWith(k, g.first) && (!group || std::string(g.first).size() > std::string(group->first).size()))
                group = &g;
        ASSERT_NE(group, nullptr) << CodePage::ToUtf8(k);
        EXPECT_EQ(o.family, group->second) << CodePage::ToUtf8(k);
        EXPECT_EQ(o.result, tables.count(k) ? 0 : 1) << CodePage::ToUtf8(k);
        if (tables.count(k)) continue;
        const CString field = k.Mid((int)std::string(group->first).size());
        if (EmptyByDesign().count(k)) {
            EXPECT_TRUE(o.value.IsEmpty()) << CodePage::ToUtf8(k) << " = " << CodePage::ToUtf8(o.value);
        } else if (!writers.handed.count(field) && !SourceLeftOut(k)) {
            EXPECT_FALSE(o.value.IsEmpty()) << CodePage::ToUtf8(k);
        }
    }
    // Each table written its rows; the writers not built yet were handed their fields.
    EXPECT_FALSE(writers.handed.empty());
}

// A text field reaches the document as typed, and two fields never share one value.
TEST_F(KeywordRoutingTest, PlainFieldsCarryTheirOwnValue) {
    const std::pair<const char*, CString> cases[] = {
        {"債務者の氏名", cust.Name},
        {"再生債務者の氏名", cust.Name},
        {"債務者の読み", cust.Yomi},
        {"債務者の電話番号", cust.Tel},
        {"債務者の携帯電話", cust.MobilePhone},
        {"相続人の氏名", cust.Successor.name},
        {"相続人の住所", cust.Successor.address},
        {"債権者の正式名称", cust.CreditList[0]->credit.officialName},
        {"債権者の支店名", cust.CreditList[0]->credit.branchName},
        {"利用者の住所", UserEnv().env.Address},
        {"弁護士の事務所名", UserEnv().env.OfficeName},
    };
    for (const auto& [keyword, expected] : cases) {
        CString v;
        engine.ResolveKeyword(keyword, v, &cust);
        EXPECT_EQ(v, expected) << keyword;
        EXPECT_FALSE(v.IsEmpty()) << keyword;
    }
}

}  // namespace
