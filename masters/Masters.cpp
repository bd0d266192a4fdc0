/*
 * Holds the application's one set of master databases, built on first use, and answers its service
 * calls from them. While no postal-code index is loaded, the address services refuse or fall back
 * to the fixed prefecture list.
 */
#include "masters/Masters.h"

#include "model/AppServices.h"
#include "model/Env.h"

CMasters& Masters() {
    static CMasters m;
    return m;
}

int CMasterAppServices::NewCreditId() { return Masters().credits.NewCreditId(); }

bool CMasterAppServices::AddPrefecture(CString& address, CString& prefecture) {
    CPostCodeDirectory& d = Masters().postCodes;
    if (!d.HasIndex()) return false;
    CString full = address;
    // ToFullWidth empties its argument, hence the copy; address itself keeps its typed width
    // below.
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
