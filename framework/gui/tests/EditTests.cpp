// One-line edits as the user sees them: a text longer than its box shows from its first character,
// whichever way it was given. Compiled with UTF-8 literals (it includes Qt).
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "core/CodePage.h"
#include "gui/Controls.h"
#include "gui/Dialog.h"
#include "gui/DialogTemplates.h"
#include "gui/GuiPrivate.h"
#include "testing/UiDriver.h"

namespace {

enum { IDD_EDITS = 9181, IDC_LONG = 1001, IDC_START };

const bool s_edits = AfxRegisterDialogTemplate(CDialogTemplate(IDD_EDITS, "Edits", 200, 60)
                                                   .EditText(IDC_LONG, 7, 7, 70, 12, ES_AUTOHSCROLL)
                                                   .EditText(IDC_START, 7, 25, 70, 12, ES_AUTOHSCROLL)
                                                   .PushButton(IDOK, "OK", 140, 40, 50, 14));

class CEditsDlg : public CDialog {
public:
    CEditsDlg() : CDialog(IDD_EDITS) { (void)s_edits; }
    CString m_long;

protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_LONG, m_long); }
};

QImage Picture(CWnd* control) { return gui::WidgetOf(control)->grab().toImage(); }

// Whether the left part of two edits of one size draws the same pixels.
bool SameLeftPart(const QImage& a, const QImage& b, int width) {
    if (a.size() != b.size()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < width; ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) return false;
    return true;
}

}  // namespace

TEST(Edit, ALongTextShowsFromItsFirstCharacter) {
    const CString account = CodePage::FromUtf8("株式会社みずほ銀行 東京営業部 普通 1234567 ﾍﾞﾝｺﾞｼ ﾔﾏﾀﾞﾀﾛｳ");
    const CString start = CodePage::FromUtf8("株式会社");
    // Each way a dialog gives an edit its text.
    struct Way {
        const char* name;
        void (*give)(CEditsDlg&, const CString&);
    } ways[] = {
        {"SetWindowText", [](CEditsDlg& d, const CString& t) { d.GetDlgItem(IDC_LONG)->SetWindowText(t); }},
        {"SetDlgItemText", [](CEditsDlg& d, const CString& t) { d.SetDlgItemText(IDC_LONG, t); }},
        {"data exchange", [](CEditsDlg& d, const CString& t) { d.m_long = t, d.UpdateData(FALSE); }},
        {"while it has the focus", [](CEditsDlg& d, const CString& t) {
             d.GetDlgItem(IDC_LONG)->SetFocus();
             d.SetDlgItemText(IDC_LONG, t);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        CEditsDlg dlg;
        ASSERT_TRUE(dlg.Create(IDD_EDITS, nullptr));
        dlg.ShowWindow(SW_SHOW);
        dlg.SetDlgItemText(IDC_START, start);
        way.give(dlg, account);
        dlg.GetDlgItem(IDOK)->SetFocus();  // a focused edit draws its frame otherwise
        CUiDriver::Pump();
        auto* edit = static_cast<CEdit*>(dlg.GetDlgItem(IDC_LONG));
        int from = -1, to = -1;
        edit->GetSel(from, to);
        EXPECT_EQ(from, 0);
        EXPECT_EQ(to, 0);
        CString text;
        dlg.GetDlgItemText(IDC_LONG, text);
        EXPECT_EQ(text, account);
        // The box with the whole text starts as the box with only its start does.
        const QImage whole = Picture(edit), first = Picture(dlg.GetDlgItem(IDC_START));
        EXPECT_TRUE(SameLeftPart(whole, first, whole.width() / 3)) << "the edit shows a later part of its text";
        dlg.DestroyWindow();
    }
}
