// Property sheets: a page is made when first shown, a refusing page keeps the sheet on it (on a tab
// change and on OK), OK lets every page made store itself, キャンセル stores nothing.
#include <gtest/gtest.h>

#include "core/CodePage.h"
#include "gui/PropertySheet.h"
#include "testing/UiDriver.h"

namespace {

// Drives a modal sheet of two one-edit pages and checks which page windows exist and which values
// get stored. Each test registers a callback before DoModal; it runs while the sheet is open, so
// live windows are checked inside it and the results after DoModal returns. An edit's text goes
// through m_value to m_stored, which is written in OnOK.
enum { IDD_SHEET = 9871, IDD_PAGE_A = 9872, IDD_PAGE_B = 9873, IDC_VALUE = 1001 };

// Runs at static initialisation, so both templates are registered before a test creates a page
// from its id.
const bool s_sheetPages = [] {
    AfxRegisterDialogTemplate(CDialogTemplate(IDD_PAGE_A, "First", 160, 60, WS_CHILD).EditText(IDC_VALUE, 7, 7, 80, 12));
    AfxRegisterDialogTemplate(CDialogTemplate(IDD_PAGE_B, "Second", 200, 90, WS_CHILD).EditText(IDC_VALUE, 7, 7, 80, 12));
    return true;
}();

class CTextPage : public CPropertyPage {
public:
    explicit CTextPage(UINT idd) : CPropertyPage(idd) { (void)s_sheetPages; }
    CString m_value, m_stored;
    int activations = 0, stores = 0;
    bool refuse = false;

    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_VALUE, m_value); }
    BOOL OnSetActive() override { return ++activations, TRUE; }
    // The base call comes first because it moves the edit's text into m_value. With "bad" typed
    // over an empty m_value, testing first would compare "" and let the page go.
    BOOL OnKillActive() override { return CPropertyPage::OnKillActive() && !(refuse && m_value == "bad"); }
    void OnOK() override { m_stored = m_value, ++stores; }
};

struct SheetFixture : ::testing::Test {
    void SetUp() override { Ui().Reset(); }
    void TearDown() override { Ui().ExpectNoLeftovers(); }
    CTextPage a{IDD_PAGE_A}, b{IDD_PAGE_B};
};

// Both pages use the id IDC_VALUE, so the text is reached through the active page. Make a new
// driver after a tab change; the cast is unchecked and needs a property sheet.
CDialogDriver PageDriver(CDialogDriver& d) {
    return CDialogDriver(*static_cast<CPropertySheet&>(d.Dialog()).GetActivePage());
}

TEST_F(SheetFixture, PagesAreMadeWhenFirstShownAndOkStoresEveryPageMade) {
    a.m_value = "one";
    CPropertySheet sheet(IDD_SHEET, "Sheet");
    sheet.AddPage(&a);
    sheet.AddPage(&b);
    Ui().OnDialog(IDD_SHEET, [&](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), CString("Sheet"));
        EXPECT_EQ(d.Text(IDCANCEL), CodePage::FromUtf8(std::u8string_view(u8"キャンセル")));
        EXPECT_TRUE(a.m_hWnd != nullptr);
        EXPECT_TRUE(b.m_hWnd == nullptr);
        EXPECT_EQ(PageDriver(d).Text(IDC_VALUE), CString("one"));
        PageDriver(d).SetText(IDC_VALUE, "edited");
        d.SelectTab(CPropertySheet::IDC_SHEET_TAB, 1);
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        EXPECT_TRUE(b.m_hWnd != nullptr);
        PageDriver(d).SetText(IDC_VALUE, "two");
        d.Click(IDOK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(a.m_stored, CString("edited"));
    EXPECT_EQ(b.m_stored, CString("two"));
    EXPECT_EQ(a.activations, 1);
    EXPECT_EQ(b.activations, 1);
}

TEST_F(SheetFixture, ARefusingPageKeepsTheSheetOnIt) {
    a.refuse = true;
    CPropertySheet sheet(IDD_SHEET, "");
    sheet.AddPage(&a);
    sheet.AddPage(&b);
    Ui().OnDialog(IDD_SHEET, [&](CDialogDriver& d) {
        PageDriver(d).SetText(IDC_VALUE, "bad");
        // The refusal must come before the switch: the index stays 0 and page b gets no window.
        d.SelectTab(CPropertySheet::IDC_SHEET_TAB, 1);
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_TRUE(b.m_hWnd == nullptr);
        d.Click(IDOK);
        // A refused OK leaves the dialog running, so the same callback can correct the text and
        // try again.
        EXPECT_FALSE(d.Dialog().IsEnded());
        PageDriver(d).SetText(IDC_VALUE, "good");
        d.Click(IDOK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(a.m_stored, CString("good"));
    EXPECT_EQ(b.stores, 0);  // never made, never stored
}

TEST_F(SheetFixture, CancelStoresNothingAndAChosenStartPageOpensFirst) {
    // キャンセル and the close box alike, even from a page that refuses to be left.
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "the close box" : "キャンセル");
        // New pages for each pass, so counts and text from the first cannot hide a failure in the
        // second.
        CTextPage first{IDD_PAGE_A}, second{IDD_PAGE_B};
        second.refuse = true;
        CPropertySheet sheet(IDD_SHEET, "Sheet", nullptr, 1);
        sheet.AddPage(&first);
        sheet.AddPage(&second);
        Ui().OnDialog(IDD_SHEET, [&](CDialogDriver& d) {
            EXPECT_EQ(sheet.GetActiveIndex(), 1);
            EXPECT_TRUE(first.m_hWnd == nullptr);
            PageDriver(d).SetText(IDC_VALUE, "bad");
            if (closeBox)
                d.Dialog().SendMessage(WM_CLOSE);
            else
                d.Click(IDCANCEL);
            EXPECT_TRUE(d.Dialog().IsEnded());
        });
        EXPECT_EQ(sheet.DoModal(), IDCANCEL);
        EXPECT_EQ(first.stores + second.stores, 0);
        // The page's window is gone once DoModal returns, before the page object leaves scope.
        EXPECT_TRUE(second.m_hWnd == nullptr);
    }
}

}  // namespace
