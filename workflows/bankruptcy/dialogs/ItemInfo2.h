// The trustee-case claim dialogs: 債権情報（管財事件用） (336) edits one debt item through the page
// of its class and kind (the claim-kind pages below), and 450 lists a split item with its nested
// claims. The claim-kind pages share one field table mechanism and one check-mark block.
#pragma once

#include <vector>

#include "common/TypedNumber.h"
#include "controls/FlxGrid.h"
#include "gui/Controls.h"
#include "gui/Dialog.h"

class CCust;
class CItem;
class CItemInfo2;

// One claim-kind page (a child of CItemInfo2): its fields by table, the check-mark block, and what
// its kind writes after the fields.
class CItemPage : public CDialog {
public:
    // fDay: a day of a month kept as typed (a closing day), which may be left empty.
    enum Kind { fText, fAmount, fDate, fCombo, fCheck, fIndex, fDay };
    struct Field {
        int id;
        Kind kind;
        CString CItem::*text;
        int CItem::*number;
        int picker;  // the date button, 0 for none
    };
    // The check-mark block: how a page shows each box.
    enum BlockMode { blockActive, blockShownFixed, blockOff };

    CItemPage(UINT idd, CItemInfo2* host, std::vector<Field> fields);
    // Writes the page's fields and active flags, then the kind's own rules.
    virtual void SaveToItem();
    // False after refusing, where it was typed, an amount the claim cannot hold or a day no month has:
    // the page stays with the text as typed and nothing is stored.
    virtual bool FieldsRead();

    CItem* m_pItem = nullptr;
    CCust* m_pCust = nullptr;
    std::vector<CString> m_values;
    int m_checks[7] = {};
    CString m_guarantorText, m_lawsuitText;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override {}
    void OnCancel() override {}
    virtual BlockMode ModeOf(int checkId) const;
    // How the page's amounts are read.
    virtual const CTypedNumber& AmountKind() const { return kTypedYen; }
    // Per kind after the fields are written.
    virtual void AfterStore() {}
    CString& Value(int id);
    afx_msg void OnGuarantors();
    afx_msg void OnGuarantorCheck();
    afx_msg void OnLawsuit();
    afx_msg void OnLawsuitCheck();
    DECLARE_MESSAGE_MAP()

    CItemInfo2* m_pHost;
    std::vector<Field> m_fields;
};

class CItemKariire : public CItemPage {
public:
    enum { IDD = 338, IDC_HISTORY_COPY = 1566 };
    explicit CItemKariire(CItemInfo2* host);

protected:
    void AfterStore() override;
    afx_msg void OnHistoryCopy();
    DECLARE_MESSAGE_MAP()
};

class CItemTegata : public CItemPage {
public:
    enum { IDD = 339 };
    explicit CItemTegata(CItemInfo2* host);

protected:
    void AfterStore() override;
};

class CItemLease : public CItemPage {
public:
    enum { IDD = 340 };
    explicit CItemLease(CItemInfo2* host);

protected:
    void AfterStore() override;
};

class CItemKaikake : public CItemPage {
public:
    enum { IDD = 341 };
    explicit CItemKaikake(CItemInfo2* host);

protected:
    void AfterStore() override;
};

class CItemOther : public CItemPage {
public:
    enum { IDD = 342, IDC_CLASS = 1545 };
    explicit CItemOther(CItemInfo2* host);
    void SaveToItem() override;

protected:
    BOOL OnInitDialog() override;
};

class CItemTax : public CItemPage {
public:
    enum { IDD = 343, IDC_TOTAL = 1108, IDC_ESTATE = 1109, IDC_PRIORITY = 1110, IDC_KIND = 1221 };
    explicit CItemTax(CItemInfo2* host);

protected:
    BOOL OnInitDialog() override;
    BlockMode ModeOf(int checkId) const override;
    // A tax owed is never below nothing: neither part can be.
    const CTypedNumber& AmountKind() const override { return kTypedYenPositive; }
    void AfterStore() override;
    afx_msg void OnEstateKillFocus();
    DECLARE_MESSAGE_MAP()
};

class CItemWork : public CItemPage {
public:
    enum { IDD = 344, IDC_LIST = 1075, IDC_ADD = 1076, IDC_EDIT = 1092, IDC_DELETE = 1078, IDC_CLOSING = 1529,
           IDC_REFERENCE = 1531 };
    explicit CItemWork(CItemInfo2* host);
    // Wages and retirement pay owed are never below nothing.
    const CTypedNumber& AmountKind() const override { return kTypedYenPositive; }
    bool FieldsRead() override;
    void SaveToItem() override;
    void FillList();

    CFlxGrid m_grid;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BlockMode ModeOf(int checkId) const override;
    afx_msg void OnAdd();
    afx_msg void OnEdit();
    afx_msg void OnDelete();
    afx_msg void OnListDblClk(NMHDR* hdr, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    // Runs the entry dialog on texts; true with an entry to keep.
    bool EditEntry(CString& date, CString& amount, CString& remark);
};

// 未払給与の明細 (359): one unpaid-wage entry.
class CMibaraiDlg : public CDialog {
public:
    enum { IDD = 359, IDC_DATE = 1023, IDC_PICK = 1007, IDC_AMOUNT = 1085, IDC_REMARK = 1183 };
    explicit CMibaraiDlg(CWnd* parent = nullptr);

    CString m_closing;  // the labour page's 締日, kept for the caller
    CString m_date, m_amount, m_remark;
    // A wage owed: yen never below nothing.
    static constexpr const CTypedNumber& kAmountKind = kTypedYenPositive;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnPick();
    DECLARE_MESSAGE_MAP()
};

class CItemInfo2 : public CDialog {
public:
    enum { IDD = 336, IDC_NAME = 1281, IDC_ADDRESS = 1096, IDC_CLASS = 1503, IDC_KIND = 1504, IDC_FRAME = 1149,
           IDC_SPLIT = 3, kResultSplit = 3 };
    CItemInfo2(CItem& item, CCust& cust, CWnd* parent = nullptr);
    ~CItemInfo2() override;

    static int GetClaimPageType(int claimClass, int kind);
    // Creates the page of a page type over the frame; "内部エラー CItemInfo2::CreatePage" otherwise.
    void CreatePage(int type);
    // Stores the current page into the item (with the kind's words and class).
    bool SavePage();

    CItem* m_pItem;
    CCust* m_pCust;
    int m_allowSplit = 1;
    // A claim of a split claim, listed by its kind alone: その他 needs its 債権の種類.
    bool m_listedByKind = false;
    int m_class = 0, m_kind = 0, m_pageType = 0;
    CItemPage* m_pPage = nullptr;
    CString m_name, m_address;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;
    void OnOK() override;
    afx_msg void OnSplit();
    afx_msg void OnClassCloseUp();
    afx_msg void OnKindCloseUp();
    DECLARE_MESSAGE_MAP()

private:
    void FillKinds();
    void ReplacePage();
    void DeletePage();
    bool Finish();
};

class CItemInfo3 : public CDialog {
public:
    enum { IDD = 450, IDC_NAME = 1281, IDC_ADDRESS = 1096, IDC_TOTAL = 1108, IDC_LIST = 1075, IDC_ADD = 1076,
           IDC_EDIT = 1092, IDC_DELETE = 1078 };
    CItemInfo3(CItem& item, CCust& cust, CWnd* parent = nullptr);
    void FillList();

    CItem* m_pItem;
    CCust* m_pCust;
    CString m_name, m_address, m_total;
    CFlxGrid m_grid;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnAdd();
    afx_msg void OnEdit();
    afx_msg void OnDelete();
    afx_msg void OnListDblClk(NMHDR* hdr, LRESULT* result);
    DECLARE_MESSAGE_MAP()
};
