// A real-estate row of the liquidation inventory as its dialog edits it: the property type kept in the
// row's name, the register entries each type shows and the control each one is edited in, and the
// line a mortgage gets in the dialog's list.
#pragma once

#include <vector>

#include "core/String.h"
#include "model/SeisanItem.h"

enum { kEstateLand = 0, kEstateHouse = 1, kEstateMansion = 2, kEstateTypes = 3 };

// The type a row's name stands for ("土地", "一戸建て", "マンション"); any other name is land.
int EstateTypeOfName(const CString& name);
// The word the row's name takes for a type; "" outside.
const char* EstateTypeName(int type);

// One register entry of a type: the page's control and the row's string it edits. The types name
// a shared entry (the site's 所在, the building's 家屋番号 ...) by the same string, so a row that
// changes its type keeps what both types show.
struct CEstateField {
    int controlId;
    CString CSeisanItem::*member;
};
const std::vector<CEstateField>& EstateFields(int type);

// "<contract date>金銭消費貸借契約により同日設定した抵当権".
CString MortgageDescription(const CMortgage& m);
// The two entries of every owner combo: the debtor "【再生債務者】" and "乙【物上保証人】".
std::vector<CString> EstateOwnerChoices(const CString& debtorName);
