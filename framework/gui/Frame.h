// Frame windows with menu, toolbar and status bar; documents, views and document templates.
#pragma once

#include <vector>

#include "core/Collections.h"
#include "gui/Controls.h"
#include "gui/Menu.h"
#include "gui/ImageList.h"
#include "gui/Wnd.h"

class CDocument;
class CView;
class CFrameWnd;
class CDocTemplate;

#define ID_SEPARATOR 0
#define AFX_IDS_IDLEMESSAGE 0xE001
#define ID_INDICATOR_CAPS 0xE701
#define ID_INDICATOR_NUM 0xE702
#define ID_INDICATOR_SCRL 0xE703
#define AFX_IDW_TOOLBAR 0xE800
#define AFX_IDW_STATUS_BAR 0xE801
#define AFX_IDW_REBAR 0xE81C
#define AFX_IDW_DIALOGBAR 0xE805
#define CBRS_TOP 0x1000u
#define CBRS_BOTTOM 0x2000u
#define CBRS_LEFT 0x4000u
#define CBRS_TOOLTIPS 0x0010u
#define CBRS_FLYBY 0x0020u
#define CBRS_GRIPPER 0x00400000u
#define TBSTYLE_FLAT 0x0800u

// Notifications of the list control inside a list view come to the view: ON_NOTIFY_REFLECT.
#define ON_NOTIFY_REFLECT(code, fn) ON_NOTIFY_RANGE(code, 0, 0xFFFF, fn)

struct CCreateContext {
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

class CToolBar : public CWnd {
public:
    BOOL CreateEx(CWnd* parent, DWORD ctrlStyle = TBSTYLE_FLAT, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                  CRect borders = CRect(), UINT nID = AFX_IDW_TOOLBAR);
    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR) {
        return CreateEx(parent, 0, style, CRect(), nID);
    }
    // Buttons by command id (ID_SEPARATOR for a gap); texts and tips set with SetButtonText.
    BOOL SetButtons(const UINT* ids, int count);
    BOOL SetButtonText(int index, LPCTSTR text, LPCTSTR tip = nullptr);
    int GetCount() const;
    UINT GetItemID(int index) const;
    // Runs the command update handlers of the buttons (enable, check); the program does so whenever
    // it is idle.
    void UpdateButtons();
    BOOL IsButtonEnabled(UINT id) const;
    // Pictures of the buttons in order, from image lists of the same size: normal, under the mouse
    // (hot) and disabled; the caption shows under the picture. hot and disabled may be null.
    BOOL SetImageLists(const CImageList* normal, const CImageList* hot, const CImageList* disabled);
    // The button's picture as shown (normal state); an empty bitmap when it has none.
    BOOL GetButtonPicture(int index, CBitmap& out) const;
};

class CStatusBar : public CWnd {
public:
    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT nID = AFX_IDW_STATUS_BAR);
    BOOL SetIndicators(const UINT* ids, int count);
    BOOL SetPaneText(int index, LPCTSTR text, BOOL update = TRUE);
    CString GetPaneText(int index) const;
    int GetCount() const;
    UINT GetItemID(int index) const;
    // Indicator panes (CAP, NUM, SCRL and any other id) show their text (the string of their id)
    // while the frame's update handler enables them and stay blank otherwise; the program runs this
    // whenever it is idle.
    void UpdatePanes();
    // Whether an indicator pane shows its text now.
    BOOL IsPaneOn(int index) const;
};

class CFrameWnd : public CWnd {
    DECLARE_DYNAMIC(CFrameWnd)
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Creates the window with the menu of resource id (when one is registered), runs WM_CREATE
    // (OnCreate) and, with a context, the first view.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD style = WS_OVERLAPPEDWINDOW, CWnd* parent = nullptr,
                           CCreateContext* context = nullptr);
    virtual BOOL PreCreateWindow(CREATESTRUCT&) { return TRUE; }
    BOOL DestroyWindow() override;
    void PostNcDestroy() override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;

    CMenu* GetMenu() { return &m_menu; }
    // Rebuilds the shown menu bar after the menu changed.
    void DrawMenuBar();
    CView* GetActiveView() const { return m_pActiveView; }
    void SetActiveView(CView* view);
    CDocument* GetActiveDocument() const;
    CWnd* CreateView(CCreateContext* context, UINT nID = AFX_IDW_PANE_FIRST);
    void InitialUpdateFrame(CDocument* doc, BOOL makeVisible);
    void RecalcLayout();
    // Runs the update handlers of a menu's items (enable, check, text).
    void UpdateMenuItems(CMenu* menu);

    // Toolbars, status bars and side bars created on this frame place themselves here.
    void AttachBar(CWnd* bar, DWORD align);
    // The bar placed on this frame with control id nID (null when none).
    CWnd* GetControlBar(UINT nID) const;
    // Shows or hides a bar with its place on the frame.
    void ShowControlBar(CWnd* bar, BOOL show, BOOL delay);

    // The prompt of a command for the status bar: the string of its id up to the first "\n".
    virtual void GetMessageString(UINT nID, CString& rMessage) const;
    // Pane 0 of the frame's status bar: a text, or the prompt of a command id (AFX_IDS_IDLEMESSAGE:
    // the idle text "レディ" unless a string is registered for it).
    void SetMessageText(LPCTSTR text);
    void SetMessageText(UINT nID);
    // The status bar created on this frame (null when none).
    CStatusBar* GetMessageBar() const;
    // Default update of the key indicators: on while the lock key is on.
    afx_msg void OnUpdateKeyIndicator(CCmdUI* ui);

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg void OnClose();
    CMenu m_menu;
    UINT m_nIDHelp = 0;

private:
    CView* m_pActiveView = nullptr;
};

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument();
    ~CDocument() override;
    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCTSTR title);
    const CString& GetPathName() const { return m_strPathName; }
    virtual void SetPathName(LPCTSTR path, BOOL = TRUE) { m_strPathName = path; }
    virtual BOOL OnNewDocument();
    virtual void OnCloseDocument();
    virtual BOOL SaveModified() { return TRUE; }
    virtual BOOL CanCloseFrame(CFrameWnd*) { return SaveModified(); }
    virtual void DeleteContents() {}
    virtual void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified; }
    BOOL IsModified() const { return m_bModified; }
    void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* hintObject = nullptr);
    POSITION GetFirstViewPosition() const;
    CView* GetNextView(POSITION& pos) const;
    void AddView(CView* view);
    void RemoveView(CView* view);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;

    CDocTemplate* m_pDocTemplate = nullptr;

protected:
    CString m_strTitle;
    CString m_strPathName;
    BOOL m_bModified = FALSE;
    std::vector<CView*> m_views;
};

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    CView();
    ~CView() override;
    CDocument* GetDocument() const { return m_pDocument; }
    CFrameWnd* GetParentFrame() const;
    virtual BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT nID,
                        CCreateContext* context);
    virtual void OnInitialUpdate();
    virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject);
    virtual void OnDraw(CDC*) {}
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
    void PostNcDestroy() override;

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg void OnPaint();
    // Called once the view's window exists (before OnInitialUpdate).
    virtual void OnCreated() {}
    CDocument* m_pDocument = nullptr;
    friend class CDocument;
};

// A view that is a report list filling the view.
class CListView : public CView {
    DECLARE_DYNAMIC(CListView)
public:
    CListView();
    ~CListView() override;
    CListCtrl& GetListCtrl() const;
    // Owner-drawn rows (LVS_OWNERDRAWFIXED in the view's style).
    virtual void DrawItem(LPDRAWITEMSTRUCT) {}
    DWORD m_dwListStyle = LVS_REPORT | LVS_SHOWSELALWAYS;

protected:
    void OnCreated() override;

private:
    class CInnerList;
    CInnerList* m_pList;
};

class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
public:
    CDocTemplate(UINT nIDResource, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
                 const CRuntimeClass* viewClass);
    ~CDocTemplate() override;
    // A new document (path null) with its frame and view; null on failure.
    virtual CDocument* OpenDocumentFile(LPCTSTR path, BOOL makeVisible = TRUE);
    CDocument* CreateNewDocument();
    CFrameWnd* CreateNewFrame(CDocument* doc, CFrameWnd* other);
    void InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, BOOL makeVisible = TRUE);
    // The first document-string field (the title of a new document's window).
    virtual void SetDefaultTitle(CDocument* doc);
    POSITION GetFirstDocPosition() const;
    CDocument* GetNextDoc(POSITION& pos) const;
    void AddDocument(CDocument* doc);
    void RemoveDocument(CDocument* doc);
    // Fields of the document string (AfxLoadString(nIDResource)) split at "\n".
    enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };
    BOOL GetDocString(CString& text, DocStringIndex index) const;

    UINT m_nIDResource;
    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;

protected:
    std::vector<CDocument*> m_docs;
};

// One document at a time.
class CSingleDocTemplate : public CDocTemplate {
public:
    using CDocTemplate::CDocTemplate;
    CDocument* OpenDocumentFile(LPCTSTR path, BOOL makeVisible = TRUE) override;
};
