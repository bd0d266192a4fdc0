/*
 * Carries a creditor's particulars between a record and dialog 201, and spreads a correction to
 * the other places that hold the same creditor. EditCreditorParticulars fills and runs the dialog
 * but leaves the record alone; TakeCreditorParticulars writes the result back.
 * PropagateCreditorChange needs the record as it was and as it is, so a caller has to copy it
 * before taking the dialog's values.
 */
#include "workflows/common/CreditorEditing.h"

#include "core/MessageBox.h"
#include "masters/HontenDatabase.h"
#include "masters/Masters.h"
#include "masters/dialogs/CreditDialogs.h"
#include "model/AppServices.h"
#include "model/CustLock.h"

int EditCreditorParticulars(CViewCredit& dlg, const CCredit& r) {
    dlg.m_mode = 1;
    dlg.m_officialName = r.officialName, dlg.m_shortName = r.shortName, dlg.m_branchName = r.branchName;
    dlg.m_postalCode = r.postalCode, dlg.m_address = r.address1, dlg.m_building = r.address2;
    dlg.m_phone = r.phone, dlg.m_fax = r.fax;
    CHontenDatabase& honten = Masters().honten;
    honten.EnsureLoaded();
    if (CHonten* h = honten.FindHonten(GetCreditHontenId(r, Masters().credits))) {
        dlg.m_hontenId = h->id, dlg.m_hontenName = h->name, dlg.m_hontenPostal = h->postalCode;
        dlg.m_hontenAddress = h->address, dlg.m_hontenRep = h->representative;
    } else {
        // 0xFFFF stands for no head office; CreditorParticularsChanged counts on getting it back
        // from an untouched dialog.
        dlg.m_hontenId = 0xFFFF;
    }
    dlg.m_register = (OptionWords().extFlags & 0x20000) ? 1 : 0;
    return (int)dlg.DoModal();
}

void TakeCreditorParticulars(const CViewCredit& dlg, CCredit& r) {
    r.officialName = dlg.m_officialName, r.shortName = dlg.m_shortName, r.branchName = dlg.m_branchName;
    r.postalCode = dlg.m_postalCode, r.address1 = dlg.m_address, r.address2 = dlg.m_building;
    r.phone = dlg.m_phone, r.fax = dlg.m_fax, r.headOfficeId = dlg.m_hontenId;
}

bool CreditorParticularsChanged(const CViewCredit& dlg, const CCredit& r) {
    // The dialog gives a field the clerk did not touch back as it was.
    const CCredit& before = r;
    CCredit after;
    after.CopyFrom(r);
    // Goes through the same transfer as the real update, so a field added there also needs a line
    // in the comparison below.
    TakeCreditorParticulars(dlg, after);
    // A record with no head office id of its own is compared with the one looked up for the
    // dialog. With 0 stored and 12 looked up, an untouched dialog returns 12, which must not count
    // as a change.
    const int head = r.headOfficeId == 0xFFFF || r.headOfficeId == 0 ? GetCreditHontenId(r, Masters().credits)
                                                                      : r.headOfficeId;
    return after.officialName != before.officialName || after.shortName != before.shortName ||
           after.branchName != before.branchName || after.postalCode != before.postalCode ||
           after.address1 != before.address1 || after.address2 != before.address2 || after.phone != before.phone ||
           after.fax != before.fax || (after.headOfficeId != head && !(after.headOfficeId == 0xFFFF && head == 0));
}

void PropagateCreditorChange(const CCredit& b, const CCredit& a) {
    if ((b.shortName != a.shortName || b.officialName != a.officialName) &&
        AfxMessageBox("債権者の名称または正式名称が変更されています。\n他の支店も同様に変更しますか？", MB_YESNO) == IDYES)
        Masters().credits.RenameCompany(b.shortName, a.shortName, a.officialName);
    const bool changed = b.shortName != a.shortName || b.officialName != a.officialName || b.phone != a.phone ||
                         b.fax != a.fax || b.postalCode != a.postalCode || b.address1 != a.address1 ||
                         b.address2 != a.address2;
    CCustLock* lock = DebtorAccess().custLock;
    // The search uses the old short name and branch name, because the other cases still hold the
    // creditor under those. The question appears only when such a case exists.
    if (changed && lock && lock->IsCreditorUsedByOtherCase(b.shortName, b.branchName) &&
        AfxMessageBox("他の債務者に登録されている債権者も同様に書き換えますか？", MB_YESNO) == IDYES)
        lock->ReplaceCreditorEverywhere(b.shortName, b.branchName, b, a);
}
