// The inventories a plan with a housing-loan clause attaches: the debtor's real estate in the
// wording of the land register and the mortgages on it, as multi-line texts numbered １, ２, ...
#include "common/Amount.h"
#include "common/TextConvert.h"
#include "documents/tables/RehabTables.h"
#include "model/Resche.h"
#include "model/SeisanItem.h"

namespace {

const int kRealEstate = 10;

bool IsRealEstate(const CSeisanItem* e) { return e && e->IsDetailLine() && e->SeisanKind() == kRealEstate; }

class CNumbers {
public:
    CString Next() {
        CString s = IntToTextOrEmpty(++n);
        ToZenkaku(s, 0);
        return s;
    }

private:
    int n = 0;
};

const char* S(const CString& s) { return (const char*)s; }

TableResult Properties(CRehabCall& c) {
    CNumbers numbers;
    const auto& items = c.resche.liquidationItems;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        const CSeisanItem* e = items[i];
        if (!IsRealEstate(e)) continue;
        if (e->Name == "土地") {
            const CString n = numbers.Next();
            c.value += CString::Printf(
                "%s 土　地\r\n\t所　　在\t%s\r\n\t地　　番\t%s\r\n\t地　　目\t%s\r\n\t地　　積\t%s平方メートル(所有者　%s)\r\n", S(n),
                S(e->LandPlace), S(e->Tiban), S(e->Timoku), S(e->Tiseki), S(e->LandOwner));
        } else if (e->Name == "一戸建て") {
            const CString n1 = numbers.Next(), n2 = numbers.Next();
            c.value += CString::Printf(
                "%s　住　宅\r\n\t所　　在\t%s\r\n\t家屋番号\t%s\r\n\t種　　類\t%s\r\n\t構　　造\t%s\r\n\t床 面 積\t%s平方メートル(所有者　%s)\r\n"
                "\r\n%s　住宅の敷地\r\n\t所　　在\t%s\r\n\t地　　番\t%s\r\n\t地　　目\t%s\r\n\t地　　積\t%s平方メートル(所有者　%s)\r\n",
                S(n1), S(e->detail1), S(e->detail2), S(e->detail3), S(e->Kouzo), S(e->Yukamenseki), S(e->HouseOwner), S(n2),
                S(e->LandPlace), S(e->Tiban), S(e->Timoku), S(e->Tiseki), S(e->LandOwner));
        } else if (e->Name == "マンション") {
            const CString n1 = numbers.Next(), n2 = numbers.Next(), n3 = numbers.Next();
            c.value += CString::Printf(
                "%s　一棟の建物の表示\r\n\t所　　　在\t%s\r\n\t建物の名称\t%s\r\n%s　専有部分の建物の表示\r\n\t家 屋 番 号\t%s\r\n"
                "\t建物の名称\t%s\r\n\t種　　　類\t%s\r\n\t構　　　造\t%s\r\n\t床　面　積\t%s平方メートル\r\n\t\t(所有者　%s)\r\n"
                "\r\n%s　敷地権の表示\r\n\t土地の符号　\t%s\r\n\t所在及び地番\t%s\r\n\t地　　　　目\t%s\r\n\t地　　　　積\t%s平方メートル\r\n"
                "\t敷地権の種類\t%s\r\n\t敷地権の割合\t%s\r\n\t\t(所有者　%s)\r\n",
                S(n1), S(e->detail1), S(e->MansionName), S(n2), S(e->detail2), S(e->PartName), S(e->detail3), S(e->Kouzo),
                S(e->Yukamenseki), S(e->HouseOwner), S(n3), S(e->LandMark), S(e->LandPlace), S(e->Timoku), S(e->Tiseki),
                S(e->LandRight), S(e->LandRate), S(e->LandOwner));
        }
    }
    return TableResult::text;
}

TableResult Mortgages(CRehabCall& c) {
    CNumbers numbers;
    const auto& items = c.resche.liquidationItems;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        const CSeisanItem* e = items[i];
        if (!IsRealEstate(e)) continue;
        for (INT_PTR k = 0; k < e->mortgages.GetSize(); ++k) {
            const CMortgage* m = e->mortgages[k];
            if (!m) continue;
            const CString holder = m->Daiben ? CString::Printf("%sの有することとなる抵当権", S(m->formerCreditor))
                                             : CString::Printf("債権者%sが有する抵当権", S(m->Name));
            c.value += CString::Printf(
                "%s　%s\r\n　　　%s金銭消費貸借契約により同日設定した抵当権\r\n\t登記簿上の債権額　%s円\r\n\t利　息\t年%sパーセント（%s）\r\n"
                "\t損害金\t年%sパーセント（%s）\r\n\t債務者\t%s\r\n\t登　記\t%s\r\n",
                S(numbers.Next()), S(holder), S(m->Keiyakubi), S(m->Saikengaku), S(m->Risoku), S(m->RisokuDesc),
                S(m->Songaikin), S(m->SongaiDesc), S(m->securedDebtor), S(m->Touki));
            if (m->Daiben) c.value += CString::Printf("（現在の抵当権者　%s）\r\n", S(m->Name));
            c.value += "\r\n";
        }
    }
    return TableResult::text;
}

}  // namespace

const CRehabKeyword* RehabInventoryKeywords() {
    static const CRehabKeyword kKeywords[] = {
        {"再生物件目録", Properties, 0},
        {"再生抵当権目録", Mortgages, 0},
        {nullptr, nullptr, 0},
    };
    return kKeywords;
}
