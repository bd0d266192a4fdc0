#include "printing/Addressees.h"

#include "common/TextConvert.h"
#include "printing/LabelDraw.h"
#include "masters/Masters.h"
#include "model/Cust.h"
#include "model/Person.h"
#include "model/Resche.h"

namespace {

int ProcedureKind(const CSaikens& claim) { return (int)(((DWORD)claim.flags >> 28) & 7); }
bool IsCourtProcedure(const CSaikens& claim) {
    const int k = ProcedureKind(claim);
    return k == 2 || k == 3 || k == 6;
}

CString CreditorText(const CCredit& credit, bool showBranch) {
    CString text = credit.shortName;
    if (showBranch) text += " " + credit.branchName;
    return text;
}

LabelFields CreditorFields(const CCredit& credit) {
    LabelFields f;
    f.postcode = credit.postalCode;
    f.address = credit.address1;
    f.building = credit.address2;
    f.name = credit.officialName;
    f.branch = credit.branchName;
    return f;
}

CString HeadOfficeRepresentative(const CCredit& credit) {
    CMasters& m = Masters();
    const int id = GetCreditHontenId(credit, m.credits);
    const CHonten* head = m.honten.FindHonten(id);
    return head ? head->representative : CString();
}

bool CourtFields(int courtId, LabelFields& f) {
    const CCourt* court = courtId ? Masters().courts.FindCourt(courtId) : nullptr;
    if (!court) return false;
    f.postcode = court->postalCode;
    f.address = court->address;
    f.building = court->building;
    f.name = court->name;
    return true;
}

CString CourtName(int courtId) {
    const CCourt* court = courtId ? Masters().courts.FindCourt(courtId) : nullptr;
    return court ? court->name : CString();
}

}  // namespace

LabelFields DebtorLabelFields(const CCust& cust) {
    LabelFields f;
    f.name = cust.Name;
    if (!cust.sendToPostcode.IsEmpty()) {
        f.postcode = cust.sendToPostcode;
        CString address = cust.sendToAddress;
        ToHankakuAlnum(address);
        const int space = FindMbChar(address, " ");
        if (space >= 0) {
            f.address = address.Left(space);
            f.building = address.Mid(space + 1);
        } else {
            f.address = address;
        }
    } else {
        f.postcode = cust.Postcode;
        f.address = cust.Address1;
        f.building = cust.Address2;
    }
    return f;
}

void CAddresseeList::Build(const CCust& cust, int mode, bool debtorEntry, bool showBranch,
                           const CString& officePrefecture) {
    m_cust = &cust;
    m_mode = mode;
    m_entries.clear();
    auto add = [&](AddresseeKind kind, const CString& text, int index, int number) {
        AddresseeEntry e;
        e.kind = kind, e.text = text, e.index = index, e.number = number;
        m_entries.push_back(e);
    };
    const auto& claims = cust.CreditList;
    switch (mode) {
        case kModeCommon:
        case kModeSearchResult:
            for (int i = 0; i < claims.GetSize(); ++i)
                add(AddresseeKind::creditor, CreditorText(claims[i]->credit, showBranch), i, i + 1);
            break;
        case kModeLitigation: {
            std::vector<int> qualifying;
            for (int i = 0; i < claims.GetSize(); ++i)
                if (IsCourtProcedure(*claims[i])) qualifying.push_back(i);
            for (int i : qualifying) add(AddresseeKind::creditor, CreditorText(claims[i]->credit, showBranch), i, i + 1);
            for (int i : qualifying) {
                const CString name = CourtName(claims[i]->courtId);
                if (!name.IsEmpty()) add(AddresseeKind::court, name, i, i + 1);
            }
            break;
        }
        case kModeBankruptcy: {
            const auto& items = cust.Bankruptcy.debtItems;
            int n = 0;
            for (int i = 0; i < items.GetSize(); ++i) {
                if (items[i]->excluded) continue;
                ++n;
                const CCredit* credit = cust.FindCreditBySaikensId(items[i]->claimId);
                if (credit) add(AddresseeKind::creditor, CreditorText(*credit, showBranch), i, n);
            }
            const CString court = CourtName(cust.Bankruptcy.courtId);
            if (!court.IsEmpty()) add(AddresseeKind::court, court, 0, 0);
            for (int i = 0; i < items.GetSize(); ++i)
                if (!items[i]->excluded && !items[i]->guarantorName.IsEmpty())
                    add(AddresseeKind::guarantor, items[i]->guarantorName, i, 0);
            if (!cust.Bankruptcy.trusteeName.IsEmpty()) add(AddresseeKind::trustee, cust.Bankruptcy.trusteeName, 0, 0);
            break;
        }
        case kModeRehabilitation: {
            // A claim filed twice is one creditor: addressed once, by the filing the plan counts.
            const auto& items = cust.Reschedule.claims;
            for (const CSaiItem* filed : LiveClaimsOnce(cust.Reschedule)) {
                int i = 0;
                while (i < items.GetSize() && items[i] != filed) ++i;
                const CCredit* credit = cust.FindCreditBySaikensId(filed->claimId);
                if (credit) add(AddresseeKind::creditor, CreditorText(*credit, showBranch), i, 0);
            }
            const CString court = CourtName(cust.Bankruptcy.courtId);
            if (!court.IsEmpty()) add(AddresseeKind::court, court, 0, 0);
            if (!cust.Reschedule.commissionerName.IsEmpty())
                add(AddresseeKind::commissioner, cust.Reschedule.commissionerName, 0, 0);
            break;
        }
        case kModeSupportCentre: {
            auto& offices = Masters().terasu.List();
            for (int i = 0; i < offices.GetSize(); ++i)
                if (officePrefecture.IsEmpty() || StartsWith(offices[i]->address1, officePrefecture))
                    add(AddresseeKind::office, offices[i]->shortName, i, 0);
            break;
        }
        default:
            break;
    }
    if (debtorEntry && mode != kModeSearchResult) add(AddresseeKind::debtor, "債務者", 0, 0);
}

LabelEntry CAddresseeList::Resolve(int position) const {
    LabelEntry out;
    if (!m_cust || position < 0 || position >= (int)m_entries.size()) return out;
    const CCust& cust = *m_cust;
    const AddresseeEntry& e = m_entries[position];
    LabelFields f;
    switch (e.kind) {
        case AddresseeKind::creditor: {
            const CSaikens* claim = nullptr;
            const CCredit* credit = nullptr;
            CString rehabNumber;
            if (m_mode == kModeBankruptcy) {
                const int id = cust.Bankruptcy.debtItems[e.index]->claimId;
                claim = cust.FindSaikensById(id);
                credit = cust.FindCreditBySaikensId(id);
            } else if (m_mode == kModeRehabilitation) {
                const CSaiItem* item = cust.Reschedule.claims[e.index];
                credit = cust.FindCreditBySaikensId(item->claimId);
                rehabNumber = item->CreditNumber;
            } else if (e.index < cust.CreditList.GetSize()) {
                claim = cust.CreditList[e.index];
                credit = &claim->credit;
            }
            if (!credit) return out;
            f = CreditorFields(*credit);
            f.representative = HeadOfficeRepresentative(*credit);
            if (m_mode == kModeRehabilitation) {
                f.number = rehabNumber;
                f.personInCharge = f.representative;
            } else {
                if (e.number > 0) f.number.Format("%d", e.number);
                if (claim) f.personInCharge = claim->contactPerson;
            }
            break;
        }
        case AddresseeKind::court:
            if (m_mode == kModeLitigation) {
                if (e.index >= cust.CreditList.GetSize()) return out;
                const CSaikens& claim = *cust.CreditList[e.index];
                if (!CourtFields(claim.courtId, f)) return out;
                f.number.Format("%d", e.number);
                f.personInCharge = claim.courtSection;
            } else {
                if (!CourtFields(cust.Bankruptcy.courtId, f)) return out;
                if (m_mode == kModeBankruptcy) f.personInCharge = cust.Bankruptcy.courtSection;
            }
            break;
        case AddresseeKind::guarantor: {
            const CItem& item = *cust.Bankruptcy.debtItems[e.index];
            f.postcode = item.guarantorPostCode;
            f.address = item.guarantorAddress;
            f.name = item.guarantorName;
            break;
        }
        case AddresseeKind::trustee:
            f.postcode = cust.Bankruptcy.trusteePostCode;
            f.address = cust.Bankruptcy.trusteeAddress1;
            f.building = cust.Bankruptcy.trusteeOfficeName;
            f.name = cust.Bankruptcy.trusteeName;
            break;
        case AddresseeKind::commissioner:
            f.postcode = cust.Reschedule.commissionerPostCode;
            f.address = cust.Reschedule.commissionerAddress1;
            f.building = cust.Reschedule.commissionerAddress2;
            f.name = cust.Reschedule.commissionerName;
            break;
        case AddresseeKind::office: {
            auto& offices = Masters().terasu.List();
            if (e.index >= offices.GetSize()) return out;
            f = CreditorFields(*offices[e.index]);
            break;
        }
        case AddresseeKind::debtor:
            f = DebtorLabelFields(cust);
            break;
    }
    out.push_back(f);
    return out;
}

std::vector<LabelEntry> CAddresseeList::ResolveSelection(const std::vector<int>& positions) const {
    std::vector<LabelEntry> out;
    for (int p : positions) {
        if ((int)out.size() >= kMaxSelectedAddressees) break;
        out.push_back(Resolve(p));
    }
    return out;
}
