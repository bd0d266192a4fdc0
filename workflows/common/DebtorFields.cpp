/*
 * Copies a debtor's particulars between the case record and a set of plain fields that a window
 * can edit. Load turns dates, flags and amounts into text, and Store carries the fields back,
 * keeping the stored registration date or balance when its text cannot be read. Load also
 * remembers the registration text it showed, which is how Store tells an edit from an untouched
 * field. The half-width conversion changes the fields in place, so it reaches the case only when
 * it runs before Store.
 */
#include "workflows/common/DebtorFields.h"

#include "common/Amount.h"
#include "common/TypedNumber.h"
#include "common/EraDate.h"
#include "common/TextConvert.h"
#include "core/MessageBox.h"
#include "model/Cust.h"

// Store compares a mark with entry 0, so "なし" has to stay first. The length is repeated in the
// header's extern declaration and must change in both places.
const char* const kListMarks[11] = {"なし", "◎", "×", "●", "○", "■", "□", "◆", "◇", "★", "☆"};

CString AcceptanceDateFromClaims(const CCust& cust) {
    // The bound is both the limit and the "nothing found" value: a notice dated on or after it
    // never replaces it, so the result stays empty.
    const __time64_t bound = CTime(2034, 12, 31, 0, 0, 0).GetTime();
    __time64_t earliest = bound;
    for (INT_PTR i = 0; i < cust.CreditList.GetSize(); ++i) {
        const CSaikens& c = *cust.CreditList[i];
        if ((c.flags & CSaikens::flagNoticeSent) && c.noticeSentAt.GetTime() < earliest)
            earliest = c.noticeSentAt.GetTime();
    }
    return earliest < bound ? FormatDateTime(earliest, 1) : CString();
}

void CDebtorFields::Load(const CCust& c) {
    name = c.Name;
    desk = c.Counter;
    policy = c.Houshin;
    reading = c.Yomi;
    // Read as it was typed, without a word: a stored text that names no day is shown as it was.
    CDate accepted(0, 0, 0);
    // Three outcomes: an empty text stays empty and falls through to the claims below, a readable
    // one is reformatted from the date that ReadTypedDate has just filled in, and any other is
    // shown unchanged.
    acceptDate = c.Juninbi.IsEmpty() ? CString() : ReadTypedDate(c.Juninbi, accepted) ? FormatDate(accepted) : c.Juninbi;
    // A date taken from the claims becomes an ordinary field value, so the next Store writes it
    // into the case as the acceptance date.
    if (acceptDate.IsEmpty()) acceptDate = AcceptanceDateFromClaims(c);
    acceptLoaded = acceptDate;
    // A creation time of zero or less shows as blank. Left blank, it equals the remembered text
    // and Store does not touch Created.
    registered = c.Created.GetTime() > 0 ? FormatDateTime(c.Created.GetTime(), 1) : CString();
    registeredLoaded = registered;
    staff = c.staffInCharge;
    staffStart = c.staffStartDate;
    birth = c.Birthday;
    birthLoaded = birth;
    oldName = c.OldName;
    oldNameReading = c.oldNameYomi;
    sex = c.Sex == "男" ? 0 : c.Sex == "女" ? 1 : -1;
    hearingStaff = c.ChoushuTantou;
    // The flag decides, not the text: with the flag clear a leftover mark is hidden, and with the
    // flag set but no text "◎" stands in.
    mark = (c.flags & CCust::flagCheckMark) ? (c.CheckMark.IsEmpty() ? CString("◎") : c.CheckMark) : CString();
    postcode = c.Postcode;
    numberId = c.NumberID;
    address1 = c.Address1;
    address2 = c.Address2;
    born = c.Born;
    oldAddress = c.OldAddress;
    tel = c.Tel;
    mobile = c.MobilePhone;
    email = c.EMail;
    introduce = c.Introduce;
    attention = c.Attention;
    heirName = c.Successor.name;
    emergencyAddress = c.EmergencyAddress;
    emergencyTel = c.EmergencyTel;
    office = c.OfficeName;
    officeTel = c.OfficeTel;
    agreement = c.Agreement;
    // Display text only; Store does not write it back to the account.
    accountText = c.transferAccount.GetDisplayText();
    balance = FormatAmountInt(c.depositBalance);
    company = c.FlagCorp;
    president = c.PresidentName;
    trustee = c.FlagCorva;
    noNoticeYet = (c.flags2 & CCust::flag2NoNoticeYet) ? 1 : 0;
    photo = c.photoFile;
    remarks = c.Comment;
    caseEnd = c.caseEndDate;
    resign = c.Jininbi;
    contract = c.KeiyakuMethod;
    checker = c.checker;
    sendToPostcode = c.sendToPostcode;
    sendToAddress = c.sendToAddress;
}

void CDebtorFields::ToHalfWidth() {
    for (CString* s : {&address1, &address2, &birth, &born, &postcode, &tel}) ToHankakuAlnum(*s);
    // OK pressed from within the mail field comes before the field converts it.
    ToHankakuAscii(email);
}

void CDebtorFields::Store(CCust& c) const {
    c.Name = name;
    c.Counter = desk;
    c.Houshin = policy;
    c.Yomi = reading;
    c.Juninbi = TypedDateText(acceptDate);
    // A changed date is read as every typed date (a day up to the end of 3000); one that names no day
    // is reported and the stored one stays.
    if (TypedDateText(registered) != TypedDateText(registeredLoaded)) {
        __time64_t reg = 0;
        if (ReadTypedMoment(TypedDateText(registered), reg))
            c.Created = CTime(reg);
        else
            AfxMessageBox("日付の指定が不正です", MB_OK);
    }
    c.staffInCharge = staff;
    c.staffStartDate = staffStart;
    c.Birthday = birth;
    c.OldName = oldName;
    c.oldNameYomi = oldNameReading;
    if (sex == 0) c.Sex = "男";
    if (sex == 1) c.Sex = "女";
    c.ChoushuTantou = hearingStaff;
    // Empty and "なし" both mean no mark. Text and flag change together because Load looks at the
    // flag first.
    if (!mark.IsEmpty() && mark != kListMarks[0]) {
        c.CheckMark = mark;
        c.flags |= CCust::flagCheckMark;
    } else {
        c.CheckMark.Empty();
        c.flags &= ~(DWORD)CCust::flagCheckMark;
    }
    c.Postcode = postcode;
    c.NumberID = numberId;
    c.Address1 = address1;
    c.Address2 = address2;
    c.Born = born;
    c.OldAddress = oldAddress;
    c.Tel = tel;
    c.MobilePhone = mobile;
    c.EMail = email;
    c.Introduce = introduce;
    c.Attention = attention;
    c.EmergencyAddress = emergencyAddress;
    c.EmergencyTel = emergencyTel;
    c.OfficeName = office;
    c.OfficeTel = officeTel;
    c.Agreement = agreement;
    // A balance the case cannot hold keeps the stored one (the page refuses it where it was typed).
    int amount = 0;
    if (kTypedYen.Read(balance, amount)) c.depositBalance = amount;
    c.FlagCorp = company;
    c.PresidentName = president;
    c.FlagCorva = trustee;
    // Clearing the bit before setting it again lets the field switch it either way while the other
    // bits of flags2 survive.
    c.flags2 &= ~(DWORD)CCust::flag2NoNoticeYet;
    if (noNoticeYet) c.flags2 |= CCust::flag2NoNoticeYet;
    c.photoFile = photo;
    c.Comment = remarks;
    c.caseEndDate = caseEnd;
    c.Jininbi = resign;
    c.KeiyakuMethod = contract;
    c.checker = checker;
    c.sendToPostcode = sendToPostcode;
    c.sendToAddress = sendToAddress;
    c.version = CCust::kVersion;
    // Runs on each Store, even when no field differs, so calling Store is enough to mark the case
    // modified.
    c.SetModified();
}
