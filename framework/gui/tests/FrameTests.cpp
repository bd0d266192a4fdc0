// Frame, document and view: creation through a template, menus, command routing, status bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/Exception.h"
#include "gui/Bitmap.h"
#include "gui/Frame.h"
#include "gui/WinApp.h"
#include "testing/UiDriver.h"

namespace {

enum { IDR_TEST = 300, ID_CMD_A = 32001, ID_CMD_B, ID_CMD_C, ID_CMD_NONE, ID_CMD_THROW, ID_CMD_THROW_STD };
bool g_enableC = true;

std::vector<CString> g_trail;

void BuildTestMenu(CMenu& bar) {
    CMenu file;
    file.CreatePopupMenu();
    file.AppendMenu(MF_STRING, ID_CMD_A, "実行(&A)");
    file.AppendMenu(MF_STRING, ID_CMD_NONE, "未実装");
    file.AppendMenu(MF_SEPARATOR);
    file.AppendMenu(MF_STRING, ID_APP_EXIT, "終了(&X)");
    bar.AppendMenu(MF_POPUP, (UINT_PTR)&file, "ファイル(&F)");
}
const bool s_menu = AfxRegisterMenu(IDR_TEST, BuildTestMenu);
const bool s_doc = AfxRegisterString(IDR_TEST, "Veltora\n\nvelto\n債務者ファイル (*.cus)\n.cus");

class CTestDoc : public CDocument {
    DECLARE_DYNCREATE(CTestDoc)
public:
    void OnB() { g_trail.push_back("doc B"); }
    void OnC() { g_trail.push_back("doc C"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestDoc, CDocument)
BEGIN_MESSAGE_MAP(CTestDoc, CDocument)
    ON_COMMAND(ID_CMD_B, &CTestDoc::OnB)
    ON_COMMAND(ID_CMD_C, &CTestDoc::OnC)
END_MESSAGE_MAP()

class CTestView : public CListView {
    DECLARE_DYNCREATE(CTestView)
public:
    void OnInitialUpdate() override {
        CListCtrl& list = GetListCtrl();
        list.InsertColumn(0, "債務者名", LVCFMT_LEFT, 160);
        list.InsertColumn(1, "管理番号", LVCFMT_CENTER, 90);
        list.InsertItem(0, "山田太郎");
        list.SetItemText(0, 1, "0001");
    }
    void OnB() { g_trail.push_back("view B"); }
    void OnDestroy() { g_trail.push_back("view destroyed"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestView, CListView)
BEGIN_MESSAGE_MAP(CTestView, CListView)
    ON_COMMAND(ID_CMD_B, &CTestView::OnB)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

class CTestFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CTestFrame)
public:
    CStatusBar m_status;
    CToolBar m_tools;
    int OnCreate(LPCREATESTRUCT) {
        static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS};
        static const UINT buttons[] = {ID_CMD_A, ID_SEPARATOR, ID_CMD_C};
        if (!m_status.Create(this) || !m_status.SetIndicators(indicators, 2)) return -1;
        if (!m_tools.CreateEx(this) || !m_tools.SetButtons(buttons, 3)) return -1;
        m_tools.SetButtonText(0, "実行");
        m_tools.SetButtonText(2, "検索");
        return 0;
    }
    void OnA() { g_trail.push_back("frame A"); }
    void OnC() { g_trail.push_back("frame C"); }
    void OnUpdateA(CCmdUI* ui) { ui->SetCheck(1); }
    void OnUpdateC(CCmdUI* ui) { ui->Enable(g_enableC); }
    void OnThrow() { throw CFileException(CFileException::accessDenied, -1, "/tmp/x.cus"); }
    void OnThrowStd() { std::vector<int>().at(3); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND(ID_CMD_A, &CTestFrame::OnA)
    ON_COMMAND(ID_CMD_C, &CTestFrame::OnC)
    ON_UPDATE_COMMAND_UI(ID_CMD_A, &CTestFrame::OnUpdateA)
    ON_UPDATE_COMMAND_UI(ID_CMD_C, &CTestFrame::OnUpdateC)
    ON_COMMAND(ID_CMD_THROW, &CTestFrame::OnThrow)
    ON_COMMAND(ID_CMD_THROW_STD, &CTestFrame::OnThrowStd)
END_MESSAGE_MAP()

}  // namespace

TEST(Frame, TemplateBuildsFrameViewAndRoutesCommands) {
    g_trail.clear();
    CWinApp app("Veltora");
    app.AddDocTemplate(new CSingleDocTemplate(IDR_TEST, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestFrame),
                                              RUNTIME_CLASS(CTestView)));
    app.OnFileNew();
    auto* frame = dynamic_cast<CTestFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetWindowText(), CString("無題 - Veltora"));
    auto* view = dynamic_cast<CTestView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetListCtrl().GetItemText(0, 0), CString("山田太郎"));
    EXPECT_EQ(view->GetDocument(), frame->GetActiveDocument());

    // The view (and its document) come before the frame, the application last.
    frame->SendMessage(WM_COMMAND, ID_CMD_B);
    frame->SendMessage(WM_COMMAND, ID_CMD_C);
    frame->SendMessage(WM_COMMAND, ID_CMD_A);
    EXPECT_EQ(g_trail, std::vector<CString>({"view B", "doc C", "frame A"}));

    // Menu items without any handler are disabled; update handlers check items.
    CMenu* file = frame->GetMenu()->GetSubMenu(0);
    ASSERT_NE(file, nullptr);
    frame->UpdateMenuItems(file);
    EXPECT_TRUE(file->GetMenuState(ID_CMD_NONE, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(file->GetMenuState(ID_APP_EXIT, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(file->GetMenuState(ID_CMD_A, MF_BYCOMMAND) & MF_CHECKED);

    frame->m_status.SetPaneText(0, "描画中です・・・");
    EXPECT_EQ(frame->m_status.GetPaneText(0), CString("描画中です・・・"));
    EXPECT_EQ(frame->m_tools.GetItemID(2), (UINT)ID_CMD_C);

    // The exit command closes the frame: its view goes with it.
    frame->SendMessage(WM_COMMAND, ID_APP_EXIT);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(g_trail.back(), CString("view destroyed"));
    CUiDriver::Pump();
}

namespace {
class CTestView2 : public CView {
    DECLARE_DYNCREATE(CTestView2)
public:
    void OnB() { g_trail.push_back("view2 B"); }
    void OnDestroy() { g_trail.push_back("view2 destroyed"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestView2, CView)
BEGIN_MESSAGE_MAP(CTestView2, CView)
    ON_COMMAND(ID_CMD_B, &CTestView2::OnB)
    ON_WM_DESTROY()
END_MESSAGE_MAP()
}  // namespace

TEST(Frame, ToolbarButtonsFollowTheUpdateHandlersWhenIdle) {
    g_trail.clear();
    g_enableC = true;
    CWinApp app("Veltora");
    app.AddDocTemplate(new CSingleDocTemplate(IDR_TEST, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestFrame),
                                              RUNTIME_CLASS(CTestView)));
    app.OnFileNew();
    auto* frame = dynamic_cast<CTestFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(CUiDriver::PumpUntil([&] { return frame->m_tools.IsButtonEnabled(ID_CMD_C) == TRUE; }));
    g_enableC = false;  // as the menu item would be
    EXPECT_TRUE(CUiDriver::PumpUntil([&] { return frame->m_tools.IsButtonEnabled(ID_CMD_C) == FALSE; }));
    CMenu* file = frame->GetMenu()->GetSubMenu(0);
    frame->UpdateMenuItems(file);
    EXPECT_TRUE(file->GetMenuState(ID_CMD_C, MF_BYCOMMAND) & MF_GRAYED);
    g_enableC = true;
    frame->m_tools.UpdateButtons();
    EXPECT_TRUE(frame->m_tools.IsButtonEnabled(ID_CMD_C));
    frame->SendMessage(WM_COMMAND, ID_APP_EXIT);
    CUiDriver::Pump();
}

TEST(Frame, AnExceptionFromACommandIsShownAndTheProgramGoesOn) {
    g_trail.clear();
    CWinApp app("Veltora");
    app.AddDocTemplate(new CSingleDocTemplate(IDR_TEST, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestFrame),
                                              RUNTIME_CLASS(CTestView)));
    app.OnFileNew();
    auto* frame = dynamic_cast<CTestFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    frame->SendMessage(WM_COMMAND, ID_CMD_THROW);
    frame->PostMessage(WM_COMMAND, ID_CMD_THROW_STD);
    CUiDriver::Pump();
    ASSERT_EQ(CUiDriver::Instance().MessageBoxes().size(), 2u);
    const CMessageBoxRecord& file = CUiDriver::Instance().MessageBoxes()[0];
    EXPECT_EQ(file.text, CFileException(CFileException::accessDenied, -1, "/tmp/x.cus").GetErrorMessage());
    EXPECT_EQ(file.Icon(), MB_ICONEXCLAMATION);
    EXPECT_EQ(CUiDriver::Instance().MessageBoxes()[1].text.Left(32), CString("予期しないエラーが発生しました。"));
    // Still running: the next command is handled.
    frame->SendMessage(WM_COMMAND, ID_CMD_A);
    EXPECT_EQ(g_trail, std::vector<CString>({"frame A"}));
    frame->SendMessage(WM_COMMAND, ID_APP_EXIT);
    CUiDriver::Pump();
}

TEST(Frame, SecondViewOfTheDocumentTakesOverTheFrame) {
    g_trail.clear();
    CWinApp app("Veltora");
    app.AddDocTemplate(new CSingleDocTemplate(IDR_TEST, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestFrame),
                                              RUNTIME_CLASS(CTestView)));
    app.OnFileNew();
    auto* frame = dynamic_cast<CTestFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    frame->MoveWindow(0, 0, 640, 480);
    CUiDriver::Pump();
    CView* list = frame->GetActiveView();
    CDocument* doc = frame->GetActiveDocument();
    CRect before;
    list->GetClientRect(&before);

    CCreateContext ctx;
    ctx.m_pNewViewClass = RUNTIME_CLASS(CTestView2);
    ctx.m_pCurrentDoc = doc;
    auto* second = dynamic_cast<CTestView2*>(frame->CreateView(&ctx, AFX_IDW_PANE_FIRST + 1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(frame->GetActiveView(), list);  // a new view does not take over by itself
    second->OnInitialUpdate();
    list->ShowWindow(SW_HIDE);
    second->ShowWindow(SW_SHOW);
    frame->SetActiveView(second);
    frame->RecalcLayout();
    CUiDriver::Pump();

    EXPECT_EQ(second->GetDocument(), doc);
    EXPECT_EQ(frame->GetActiveDocument(), doc);
    std::vector<CView*> views;
    for (POSITION pos = doc->GetFirstViewPosition(); pos;) views.push_back(doc->GetNextView(pos));
    EXPECT_EQ(views, std::vector<CView*>({list, second}));
    CRect after;
    second->GetClientRect(&after);
    EXPECT_EQ(after, before);  // the same area of the frame
    frame->SendMessage(WM_COMMAND, ID_CMD_B);
    EXPECT_EQ(g_trail.back(), CString("view2 B"));

    frame->SendMessage(WM_COMMAND, ID_APP_EXIT);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_NE(std::find(g_trail.begin(), g_trail.end(), CString("view destroyed")), g_trail.end());
    EXPECT_NE(std::find(g_trail.begin(), g_trail.end(), CString("view2 destroyed")), g_trail.end());
    CUiDriver::Pump();
}

TEST(Frame, ToolbarShowsPicturesFromImageLists) {
    g_trail.clear();
    CWinApp app("Veltora");
    app.AddDocTemplate(new CSingleDocTemplate(IDR_TEST, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestFrame),
                                              RUNTIME_CLASS(CTestView)));
    app.OnFileNew();
    auto* frame = dynamic_cast<CTestFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    // Two 8 x 8 pictures side by side: red, then blue with a grey (masked) corner.
    AfxRegisterBitmap(9701, 16, 8, [](CDC& dc) {
        dc.FillSolidRect(0, 0, 8, 8, 0x0000FF);
        dc.FillSolidRect(8, 0, 8, 8, 0xFF0000);
        dc.FillSolidRect(8, 0, 2, 2, 0xCCCCCC);
    });
    CImageList normal;
    ASSERT_TRUE(normal.Create(9701, 8, 1, 0xCCCCCC));
    CBitmap empty;
    EXPECT_FALSE(frame->m_tools.GetButtonPicture(0, empty));  // no pictures yet
    ASSERT_TRUE(frame->m_tools.SetImageLists(&normal, nullptr, nullptr));
    int buttons = 0;
    for (int i = 0; i < frame->m_tools.GetCount(); ++i) {
        if (frame->m_tools.GetItemID(i) == ID_SEPARATOR) continue;
        CBitmap picture;
        ASSERT_TRUE(frame->m_tools.GetButtonPicture(i, picture));
        EXPECT_EQ(picture.GetBitmapDimension(), CSize(8, 8));
        EXPECT_EQ(picture.GetPixel(4, 4) & 0xFFFFFF, buttons == 0 ? 0x0000FFu : 0xFF0000u);
        if (++buttons == 2) break;
    }
    EXPECT_EQ(buttons, 2);
    EXPECT_FALSE(frame->m_tools.SetImageLists(nullptr, nullptr, nullptr));
    frame->SendMessage(WM_COMMAND, ID_APP_EXIT);
    CUiDriver::Pump();
}
