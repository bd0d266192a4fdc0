// A case (and signed-in user) whose every text field holds its own value, with one claim, one
// history, one housing-loan entry and dates: an empty keyword can only come from the keyword itself.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/Time.h"
#include "documents/engine/DocumentHost.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/Env.h"
#include "model/Item.h"
#include "model/Resche.h"
#include "model/SaiHome.h"

// Joins the fixed word and the number, so Distinct(7) gives 値7. Nothing here checks for reuse:
// values differ only while every caller takes its own number. The case uses 1 to 113, the
// signed-in user 501 to 528 and the claim 529 to 574, so a new field needs a number outside those
// ranges.
inline CString Distinct(int n) { return CString("値") + CString(std::to_string(n).c_str()); }

// Expects an empty case. Text fields and dates are simply overwritten, but the claim, the debt
// item and the housing-loan entry are appended, so a second call on the same case would leave two
// of each with the same claimId.
inline void FillCase(CCust& c) {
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
    c.Demand.subAccountName = Distinct(41);
    c.Demand.downPaymentText = Distinct(42);
    c.Demand.instalmentStartText = Distinct(43);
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
    // Same eleven fields as secondAccount, with 64 to 74 in place of 53 to 63. The user's account
    // (518 to 528) and the claim's (564 to 574) follow the same pattern, so a keyword that reads
    // the wrong account prints a visibly different number.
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
    // Replaces the 値80 given above with a text that names a day, which the numbered value does
    // not. It has to stay below that assignment, or the placeholder would win.
    c.Birthday = "S50.1.2";
    // All of these share one day, so a date keyword can be checked for being filled but not for
    // reading the right field. A test that must tell two dates apart has to set them itself after
    // FillCase.
    for (CDate* d : {&c.Reschedule.Moushitate, &c.Reschedule.KaishiKettei, &c.Reschedule.NinkaKettei,
                     &c.Reschedule.Mendan, &c.Reschedule.Houkokusho, &c.Reschedule.TodokedeLimit,
                     &c.Reschedule.NinpiIchiran, &c.Reschedule.IgiMoushinobe, &c.Reschedule.HyoukaMoushitate,
                     &c.Reschedule.PlanLimit, &c.Reschedule.Kaitousho, &c.Reschedule.SaiseiKeikakuAn,
                     &c.Reschedule.HensaiKaishi, &c.Reschedule.spareDate1, &c.Reschedule.spareDate2,
                     &c.Reschedule.spareDate3, &c.Demand.alertDate})
        *d = CDate(2019, 4, 1);
    // Noon in Japan is 03:00 UTC on the same date, so the calendar day stays 1 May in either zone.
    // One month separates it from the CDate fields above, which shows whether a printed date came
    // from a CDate or a CTime field.
    const CTime day(JapanMakeTime(2019, 5, 1, 12, 0, 0));
    for (CTime* t : {&c.Bankruptcy.petitionDate, &c.Bankruptcy.commencementDate, &c.Bankruptcy.hearingDate,
                     &c.Bankruptcy.abolitionDate, &c.Bankruptcy.dischargeHearingDate, &c.Bankruptcy.dischargeDate})
        *t = day;
    // claimId 1 is the link between the records: the debt item and the housing-loan entry below
    // carry the same number, and a test that chooses a housing loan must set the engine's
    // m_homeLoanClaimId to 1 to reach this one.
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
    // The claim keeps these dates and deadlines as text, so they take numbered values such as
    // 値547, which name no day. A keyword that began to parse them would have nothing to read here.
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
    // The two principals differ on purpose of the checks: 150,000 recalculated against 200,000
    // claimed, and the debt item below holds 100,000, so an amount in a document shows which of
    // the three was read.
    s->recalculatedPrincipal = 150000;
    s->claimedPrincipal = 200000;
    auto* t = new CTrade;
    t->description = "取引説明値";
    // Two lines make the shortest history with both kinds and a span of time: kind 0 for 500,000
    // on 1 January 2005 and kind 1 for 10,000 on 31 January, 30 days later. The tuple's middle
    // number is only the day; year, month and rate are common to both. The lines are added in date
    // order.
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
    // Filed in the bankruptcy list rather than on the claim itself, and tied to it by claimId
    // alone. Without it, keywords that look in debtItems would find no record for the claim.
    auto* item = new CItem;
    item->claimId = 1;
    item->cause = "借入";
    item->currentAmount = 100000;
    c.Bankruptcy.debtItems.Add(item);
    // Only the claim number and Times are set; every other member keeps what the constructor gives
    // it. A test of the housing-loan wording has to fill in the method, rate and payments itself.
    auto* home = new CSaiHome;
    home->claimId = 1;
    home->Times = 24;
    c.Reschedule.homeLoans.Add(home);
    // An index into CreditList, not a claimId: row 0 is the claim just added, whose number is 1.
    // It is valid only because the list is no longer empty at this point.
    c.rememberedClaimRow = 0;
}

// Name and Shokushu are left alone, since the title decides what some keywords print and a
// numbered value would be no title. The caller sets both, as PrepareHost does. The numbers start
// at 501 to stay clear of those FillCase uses.
inline void FillUser(CEnv& env) {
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

// The keywords that write a table for this case (result 0).
inline const std::set<CString>& TableKeywords() {
    // Whole keywords, group prefix included, so look them up before the prefix is cut off. The set
    // is built on the first call and shared by every source file that includes this header, as the
    // function is inline. A keyword that starts or stops writing a table must be added or removed
    // here.
    static const std::set<CString> tables = {
        "債権者の取引履歴",       "債権者の番付取引履歴",   "債権者の保証取引履歴",     "債務者の異議一覧表",
        "債務者の債権者合計",     "債務者の債権認否一覧表", "債務者の手数料の支払表",   "債務者の請求明細",
        "債務者の当月振込代行明細１", "債務者の入出金履１",   "債務者の入出金履歴",
    };
    return tables;
}

// A host over the TEMPLATE and DOC folders of root whose opened documents are collected, and a
// signed-in 弁護士.
template <class Folder>
void PrepareHost(CDocumentHost& host, Folder& root, std::vector<CString>& opened) {
    // Folder has to offer both operator/ giving a filesystem path and Path() giving something a
    // CString can take. Folders that already exist are accepted; a failure to create one throws,
    // before the host has been changed.
    std::filesystem::create_directories(root / "TEMPLATE");
    std::filesystem::create_directories(root / "DOC");
    host.templateFolder = root.Path("TEMPLATE");
    host.docFolder = root.Path("DOC");
    // Shares the TEMPLATE folder, so a file put there is found through either setting and no third
    // directory is needed.
    host.otherFolder = root.Path("TEMPLATE");
    // Nothing is launched: the path is only noted. The vector is captured by reference and must
    // outlive every use of the host. By the Windows ShellExecute convention a result above 32
    // means success, so 42 counts as opened.
    host.shellExecute = [&opened](const CString& path, bool) {
        opened.push_back(path);
        return 42;
    };
    // Written to the shared user record, not to the host, so both values remain after the host is
    // gone. A test that cares about the user's name or title afterwards has to put the old ones
    // back.
    UserEnv().env.Name = "弁護　一郎";
    UserEnv().env.Shokushu = "弁護士";
}
