// The UI test driver: stands in for the user. It answers message boxes and records their texts,
// runs a script against each modal dialog in place of the modal loop, and answers file, folder
// and pop-up menu choices. No modal loop ever waits for a person: a modal dialog or a choice with
// nothing queued for it fails the test with a message naming it.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "core/String.h"
#include "gui/Dialog.h"
#include "gui/PrintDialog.h"
#include "gui/TestHooks.h"
#include "testing/MessageBoxDriver.h"
#include "testing/Waiting.h"

// A group box as the user sees it: its caption, the controls inside its frame by id and the texts
// of the labels without an id there, each top to bottom, then left to right.
struct CGroupBoxSeen {
    CString caption;
    std::vector<int> controls;
    std::vector<CString> labels;
};

// What a script does to the dialog it runs against, by control id, as the user would.
class CDialogDriver {
public:
    explicit CDialogDriver(CDialog& dlg) : m_dlg(dlg) {}
    CDialog& Dialog() const { return m_dlg; }
    UINT Id() const { return m_dlg.GetTemplateId(); }
    CString Caption() const { return m_dlg.GetWindowText(); }

    // Types into an edit (or the edit of a combo box): the text is replaced, EN_CHANGE follows.
    void SetText(int id, const char* text);
    CString Text(int id) const;
    // Clicks a check box or radio button when its state differs from on.
    void Check(int id, bool on = true);
    bool IsChecked(int id) const;
    // Picks an item of a combo or list box as the user does (CBN_SELCHANGE / LBN_SELCHANGE).
    void Select(int id, int index);
    void SelectString(int id, const char* text);
    // List control rows: select (LVN_ITEMCHANGED) or double-click (NM_DBLCLK).
    void SelectRow(int id, int row);
    void DoubleClickRow(int id, int row);
    // Clicks a tab (TCN_SELCHANGING, then TCN_SELCHANGE when it changes).
    void SelectTab(int id, int index);
    // Clicks a spin button's arrows: positive steps up (UDN_DELTAPOS per step, the buddy follows).
    void StepSpin(int id, int steps);
    // Clicks a push button (BN_CLICKED), like the user.
    void Click(int id);
    // Ends the dialog with a code, as EndDialog.
    void End(int code) { m_dlg.EndDialog(code); }
    bool IsEnabled(int id) const;
    bool IsVisible(int id) const;
    // The control; a missing id fails the test.
    CWnd* Item(int id) const;
    // The shown group boxes, top to bottom, each with what its frame holds.
    std::vector<CGroupBoxSeen> GroupBoxes() const;
    // The texts of the shown labels without an id, top to bottom, then left to right.
    std::vector<CString> Labels() const;

private:
    CDialog& m_dlg;
};

class CUiDriver : public CUiTestHooks {
public:
    using Script = std::function<void(CDialogDriver&)>;
    static CUiDriver& Instance();
    // Forgets queued answers and records (each test starts clean).
    void Reset();
    // Queued answers not used by the end of the test.
    std::vector<CString> Leftovers() const;
    // Fails the running test once per queued answer left unused (the test main calls it after each test).
    void ExpectNoLeftovers() const;

    // Message boxes (the message-box driver of framework/testing, which the test main installs):
    // answers are used in order; an MB_OK box needs none.
    static CMessageBoxDriver& Boxes() { return CMessageBoxDriver::Instance(); }
    void AnswerMessageBox(int answer) { Boxes().AnswerMessageBox(answer); }
    const std::vector<CMessageBoxRecord>& MessageBoxes() const { return Boxes().MessageBoxes(); }
    CString LastMessageBoxText() const { return Boxes().LastMessageBoxText(); }

    // Modal dialogs: scripts run in order; dialogId 0 accepts any dialog.
    void OnDialog(UINT dialogId, Script script) { m_scripts.push_back({dialogId, std::move(script)}); }
    const std::vector<UINT>& DialogsShown() const { return m_dialogs; }

    // File and folder dialogs: an empty path cancels.
    void AnswerFileDialog(const CString& path) { m_files.push_back({path}); }
    void AnswerFileDialog(const std::vector<CString>& paths) { m_files.push_back(paths); }
    // The folder each file dialog opened in (empty when the caller gave none), in order.
    const std::vector<CString>& FileDialogFolders() const { return m_fileDialogFolders; }
    void AnswerFolderDialog(const CString& path) { m_folders.push_back(path); }
    // Print dialogs: the PDF file to print into (an empty path cancels); each dialog's settings as
    // it opened are recorded.
    void AnswerPrintDialog(const CString& pdfPath) { m_prints.push_back(pdfPath); }
    const std::vector<CPrinterSettings>& PrintDialogsShown() const { return m_printDialogs; }
    // Pop-up menus: the command to choose (0 = none); the shown items' texts are recorded.
    void AnswerPopupMenu(UINT command) { m_menuAnswers.push_back(command); }
    const std::vector<std::vector<CString>>& PopupMenus() const { return m_menus; }
    // A walk that does not know the menus ahead: chooser answers every pop-up menu shown (before
    // the queued answers), with the command to choose or 0 for none.
    void ChoosePopupMenu(std::function<UINT(const CMenu&)> chooser) { m_menuChooser = std::move(chooser); }

    // Runs queued events (posted messages, deferred deletes) once.
    static void Pump();
    // Runs the event loop until cond holds; false when it did not within timeoutMs.
    static bool PumpUntil(const std::function<bool()>& cond, int timeoutMs = kEventLimitMs);

    // Renders a window (with its children) into a PNG file; false when it cannot.
    static bool SaveWindowImage(CWnd* wnd, const char* pngPath);
    // The colour of a client pixel as the window paints itself now (CLR_INVALID outside).
    static COLORREF WindowPixel(CWnd* wnd, int x, int y);
    // The path of a screenshot in the build's screenshot folder (made when missing): <program folder>/screenshots.
    static CString ScreenshotPath(const char* fileName);

    // CUiTestHooks
    INT_PTR OnModalDialog(CDialog& dlg) override;
    INT_PTR OnFileDialog(CFileDialog& dlg) override;
    bool OnFolderDialog(const CString& title, CString& folder) override;
    UINT OnPopupMenu(const CMenu& menu) override;
    INT_PTR OnPrintDialog(CPrintDialog& dlg) override;

private:
    struct Pending {
        UINT id;
        Script script;
    };
    std::deque<Pending> m_scripts;
    std::vector<UINT> m_dialogs;
    std::deque<std::vector<CString>> m_files;
    std::vector<CString> m_fileDialogFolders;
    std::deque<CString> m_folders;
    std::deque<UINT> m_menuAnswers;
    std::function<UINT(const CMenu&)> m_menuChooser;
    std::deque<CString> m_prints;
    std::vector<CPrinterSettings> m_printDialogs;
    std::vector<std::vector<CString>> m_menus;
};

// The driver every GUI test talks to.
inline CUiDriver& Ui() { return CUiDriver::Instance(); }
