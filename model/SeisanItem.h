// The liquidation-value inventory of a rehabilitation case: category and detail lines, and the
// mortgages on a real-estate line.
#pragma once

#include "core/Archive.h"
#include "core/Object.h"
#include "core/String.h"
#include "model/RecordList.h"

// A mortgage on a real-estate item. Written as held; read with no version test.
class CMortgage : public CObject {
    DECLARE_SERIAL(CMortgage)
public:
    CMortgage() = default;
    ~CMortgage() override = default;
    void CopyFrom(const CMortgage& src);
    void Serialize(CArchive& ar) override;

    static constexpr int kMinDiskSize = 17;

    BYTE version = 1;
    BYTE Daiben = 0;  // paid by subrogation by a guarantee company
    CString Name;     // current mortgagee
    CString formerCreditor;
    CString Keiyakubi;
    CString Saikengaku;
    CString Risoku;
    CString RisokuDesc;
    CString Songaikin;
    CString SongaiDesc;
    CString securedDebtor;
    CString Touki;
    CString spareText1;
    CString spareText2;
    CString spareText3;
    CString spareText4;
    CString spareText5;
};

// One line of the inventory. Versions 1 to 3 read, 3 written.
class CSeisanItem : public CObject {
    DECLARE_SERIAL(CSeisanItem)
public:
    CSeisanItem() = default;
    explicit CSeisanItem(BYTE kind) : kindCode(kind) {}
    ~CSeisanItem() override = default;
    void CopyFrom(const CSeisanItem& src);
    void Serialize(CArchive& ar) override;

    // kindCode: 0xF0 + category for a category line (older files wrote 0x10 + category: every
    // byte from 0x10 up is a category line), the category alone (0 to 14) for a detail line. The
    // category lines 0xFD (13) and 0xFE (14) also pick the list the category names come from.
    enum { kCategoryLine = 0x10, kCategoryBase = 0xF0, kMarkerA = 0xFD, kMarkerB = 0xFE };
    int SeisanKind() const { return kindCode & 0x0F; }
    bool IsCategoryLine() const { return kindCode >= kCategoryLine; }
    bool IsDetailLine() const { return kindCode < kCategoryLine; }
    bool IsMarker() const { return kindCode == kMarkerA || kindCode == kMarkerB; }

    static constexpr BYTE kVersion = 3;
    static constexpr int kMinDiskSize = 11;  // version 1, empty name

    BYTE version = kVersion;
    BYTE kindCode = 0;
    CString Name;
    int Price = 0;
    int CleanupPrice = 0;
    // version 2
    CString detail1;
    CString detail2;
    CString detail3;
    CString Yukamenseki;
    // version 3
    CString Kouzo;
    CString HouseOwner;
    CString LandPlace;
    CString Tiban;
    CString Timoku;
    CString Tiseki;
    CString LandOwner;
    CString MansionName;
    CString PartName;
    CString LandMark;
    CString LandRight;
    CString LandRate;
    CString spareText1;
    CString spareText2;
    CString spareText3;
    CString spareText4;
    CString spareText5;
    CRecList<CMortgage> mortgages;
};
