#include "masters/Masters.h"

#include "model/AppServices.h"
#include "model/Env.h"

void CMasters::SaveDirty() {
    DWORD dirty = AppServices().dirtyMask;
    if (dirty & CCreditDatabase::kDirtyCredit) credits.SaveCreditList();
    if (dirty & CCreditDatabase::kDirtyUser) credits.SaveUserCredits();
    if (dirty & CCreditDatabase::kDirtyIndex) credits.SaveIndex();
    if (dirty & CHontenDatabase::kDirtyHonten) honten.SaveHonten();
    if (dirty & CHontenDatabase::kDirtyUserHonten) honten.SaveUserHonten();
    if (dirty & CCourtDatabase::kDirtyCourt) {
        if (courts.courtsPending) courts.SaveCourts();
        if (courts.subsPending) courts.SaveCourtSubs();
    }
    if (dirty & CComakerDatabase::kDirtyComaker) comakers.Save();
}

CMasters& Masters() {
    static CMasters m;
    return m;
}

int CMasterAppServices::NewCreditId() { return Masters().credits.NewCreditId(); }

bool CMasterAppServices::AddPrefecture(CString& address, CString& prefecture) {
    CPostCodeDirectory& d = Masters().postCodes;
    if (!d.HasIndex()) return false;
    CString full = address;
    CString wide = CPostCodeDirectory::ToFullWidth(full);
    if (!d.AddPrefecture(wide, prefecture)) return false;
    address = prefecture + address;
    return true;
}

CString CMasterAppServices::ListAddressCandidates(const CString& text) {
    CPostCodeDirectory& d = Masters().postCodes;
    if (!d.HasIndex()) return text.IsEmpty() ? CString(CPostCodeDirectory::PrefectureCandidates()) : CString();
    return d.ListAddressCandidates(text);
}

CString OfficeAddress() {
    const CString& set = CreditSearch().officeAddress;
    return set.IsEmpty() ? UserEnv().env.Address : set;
}
