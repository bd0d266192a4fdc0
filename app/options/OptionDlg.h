// The options dialog (149 "各種設定"): a tree of pages on the left, one page at a time on the right,
// all editing one working copy of the options (COptionRecord). Pages that only map controls to
// record fields are CFieldPage with a table of fields.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "common/TypedNumber.h"
#include "gui/Controls.h"
#include "gui/Dialog.h"

// The working copy of every option the pages edit. FLAGS and EXTFLAGS are kept as copies of the
// words; each page changes only the bits of its own controls.
struct COptionRecord {
    CString data, templ, other, doc, sch, schShare;
    DWORD flags = 0;
    DWORD extFlags = 0;
    CString support;
    CString mailAddress, smtpServer, smtpUser;
    // The mail password typed on the mail page; empty keeps the stored one (it is never shown).
    CString smtpPassword;
    int smtpAuth = 0, port587 = 0;
    int point = 100;
    CString onChu;
    int kabaraiRate = 501, rate = 1800, defaultFee = 525, tax = 5;
    int feeMinimum = 20000, retainer = 50000, feeReduced = 20, feeReturned = 20;
    CString spend, resch, wakai, fee, income, expense, houshin;
    CString exclude;
    int extraOnly = 0, biorhythm = 0;
    CString birthday;
    int leftDay = 2;
    CString cond;
    int viewPoint = 12, treePoint = 12, gridPoint = 12;
    CString rateKeta;
};

// EXTFLAGS bits that some page shows; OK leaves every other bit as it was.
constexpr DWORD kPageExtFlags = 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x40 | 0x80 | 0x100 | 0x200 | 0x400 | 0x1000 |
                                0x2000 | 0x4000 | 0x8000 | 0x10000 | 0x20000 | 0x40000 | 0x100000 | 0x200000 |
                                0x400000 | 0x800000 | 0x2000000 | 0x4000000 | 0x10000000;

class COptionDlg;

// The base of every option page: a child dialog placed on the options dialog.
class CMyOptionDialog : public CDialog {
public:
    explicit CMyOptionDialog(UINT idd) : CDialog(idd) {}
    // Fills the page from the record, then the controls.
    virtual void LoadFromOptions() {}
    // Reads the controls, then stores the page's values into the record.
    virtual void SaveToOptions() {}
    // Before the page is left for another or the options are confirmed: false after refusing a
    // number its field cannot hold, the focus on that field (the page stays).
    virtual bool CheckValues() { return true; }
    COptionRecord* m_record = nullptr;
    COptionRecord& Record() { return *m_record; }

protected:
    // Enter and Escape in a page are the options dialog's OK and Cancel (after the page's own
    // handler has returned, since they destroy the page).
    void OnOK() override;
    void OnCancel() override;
};

// How a control shows a record field. Every value travels as text: an edit's text, "0"/"1" of a
// check box, the index of the checked radio button, the chosen item of a drop-down list, the
// chosen items of a list box joined with ",".
struct COptionField {
    enum Kind { Edit, Check, Radio, Pick, ComboEdit, MultiList };
    COptionField(int id, Kind kind, std::function<CString(const COptionRecord&)> get,
                 std::function<void(COptionRecord&, const CString&)> put, std::vector<CString> items = {},
                 int lastId = 0)
        : id(id), kind(kind), get(std::move(get)), put(std::move(put)), items(std::move(items)), lastId(lastId) {}
    int id;
    Kind kind;
    std::function<CString(const COptionRecord&)> get;
    std::function<void(COptionRecord&, const CString&)> put;
    std::vector<CString> items;  // the items of a list (Pick, ComboEdit, MultiList)
    int lastId;                  // Radio: the last button of the group
    // An edit that switches the input method (CNumEdit for numbers, CZenEdit for Japanese text).
    enum EditClass { PlainEdit, NumEdit, ZenEdit } editClass = PlainEdit;
    // A typed number: the kind of number the record field holds (none: any text).
    std::optional<CTypedNumber> number;
    // A text kept in an option file of OTHER (RESCH.TXT): the file's name; the file holds at most
    // COptionTexts::kMaxText bytes, so a longer text is refused on the page, never cut or lost.
    const char* textFile = nullptr;
};

// A page of fields. A field is stored only when its control shows something else than it did
// after loading, so a page left as it was changes nothing.
class CFieldPage : public CMyOptionDialog {
public:
    CFieldPage(UINT idd, std::vector<COptionField> fields) : CMyOptionDialog(idd), m_fields(std::move(fields)) {}
    void LoadFromOptions() override;
    // A changed field whose number the record cannot hold is left out.
    void SaveToOptions() override;
    bool CheckValues() override;
    CString ControlValue(const COptionField& f);
    void SetControlValue(const COptionField& f, const CString& value);
    const std::vector<COptionField>& Fields() const { return m_fields; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // A button or check box of the page was clicked; true when the page handled it.
    virtual bool OnPageClick(int /*id*/) { return false; }
    // After loading (enable states).
    virtual void AfterLoad() {}
    // After storing, when at least one field changed.
    virtual void AfterChange() {}
    void Enable(int id, bool on);

    std::vector<COptionField> m_fields;
    std::vector<CString> m_loaded;
    std::vector<std::unique_ptr<CEdit>> m_edits;
};

class COptionDlg : public CDialog {
public:
    enum { IDD = 149, IDC_TREE = 1035, IDC_PAGE_AREA = 1036 };
    struct CEntry {
        const char* text;
        bool group;
        UINT pageId;
        std::function<CMyOptionDialog*()> make;
    };
    // The 29 entries of the tree.
    static const std::vector<CEntry>& Entries();

    explicit COptionDlg(CWnd* parent = nullptr);
    ~COptionDlg() override;
    BOOL DestroyWindow() override;

    CTreeCtrl m_tree;
    std::unique_ptr<CMyOptionDialog> m_page;
    int m_current = 0;
    COptionRecord m_record;
    std::vector<HTREEITEM> m_items;  // by entry index

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Both store the last page's values into the record before the dialog ends.
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnTreeSelChanged(NMHDR* nm, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    static int FirstPageFrom(int index);
    void ShowPage(int index);
    void ClosePage();
};
