// The application object over QApplication.
#include "gui/WinApp.h"
#include "gui/LongWork.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QTranslator>
#include <QMouseEvent>
#include <QWidget>

#include <cstring>
#include <map>

#include "core/Paths.h"
#include "core/Settings.h"
#include "gui/Frame.h"
#include "gui/GuiPrivate.h"
#include "gui/MessageBox.h"

using namespace gui;

static CWinApp* g_app = nullptr;

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND(ID_APP_EXIT, &CWinApp::OnAppExit)
    ON_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR appName) {
    m_strAppName = appName ? appName : "";
    m_pszAppName = m_strAppName.GetString();
    g_app = this;
    AfxSetAppName(m_strAppName);
}

CWinApp::~CWinApp() {
    for (CDocTemplate* t : m_templates) delete t;
    m_templates.clear();
    if (g_app == this) {
        g_app = nullptr;
        AfxSetAppName(nullptr);
    }
}

CWinApp* AfxGetApp() { return g_app; }

void CWinApp::SetCommandLine(int argc, char** argv) {
    m_args.clear();
    m_strCmdLine.Empty();
    for (int i = 0; i < argc; ++i) {
        m_args.push_back(CString(argv[i]));
        if (i == 0) continue;
        if (i > 1) m_strCmdLine += ' ';
        m_strCmdLine += argv[i];
    }
    m_lpCmdLine = m_strCmdLine.GetString();
    if (argc > 0) m_programPath = argv[0];
}

CString CWinApp::GetProgramFolder() const { return ::GetProgramFolder(); }

namespace {
bool s_quitPosted = false;
int s_quitCode = 0;
bool s_inRun = false;
}  // namespace

void AfxPostQuitMessage(int exitCode) {
    s_quitPosted = true;
    s_quitCode = exitCode;
    // Only the running main loop is asked to end: outside it the request would end every later
    // nested loop (modal dialogs, message boxes) at once.
    if (s_inRun) QCoreApplication::exit(exitCode);
}

bool AfxIsQuitPosted() { return s_quitPosted; }

int CWinApp::ExitInstance() {
    int code = s_quitPosted ? s_quitCode : 0;
    s_quitPosted = false;
    s_quitCode = 0;
    return code;
}

int CWinApp::Run() {
    // A quit posted before the loop starts ends the program at once.
    if (m_pMainWnd && m_pMainWnd->m_hWnd && !s_quitPosted) {
        s_inRun = true;
        QApplication::exec();
        s_inRun = false;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Profile

void CWinApp::SetRegistryKey(LPCTSTR key) {
    m_strRegistryKey = key ? key : "";
    if (!m_strRegistryKey.IsEmpty() && m_strRegistryKey != "ZEF")
        CSettingsStore::Instance().SetFolder(CSettingsStore::DefaultFolder(m_strRegistryKey));
}
UINT CWinApp::GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue) {
    return CSettingsStore::Instance().GetProfileInt(section, entry, defaultValue);
}
CString CWinApp::GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue) {
    return CSettingsStore::Instance().GetProfileString(section, entry, defaultValue);
}
BOOL CWinApp::WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value) {
    return CSettingsStore::Instance().WriteProfileInt(section, entry, value);
}
BOOL CWinApp::WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value) {
    return CSettingsStore::Instance().WriteProfileString(section, entry, value);
}
BOOL CWinApp::GetProfileBinary(LPCTSTR section, LPCTSTR entry, BYTE** data, UINT* bytes) {
    *data = nullptr;
    *bytes = 0;
    std::vector<BYTE> v;
    if (!CSettingsStore::Instance().GetProfileBinary(section, entry, v)) return FALSE;
    *data = new BYTE[v.size() ? v.size() : 1];
    std::copy(v.begin(), v.end(), *data);
    *bytes = (UINT)v.size();
    return TRUE;
}
BOOL CWinApp::WriteProfileBinary(LPCTSTR section, LPCTSTR entry, const BYTE* data, UINT bytes) {
    return CSettingsStore::Instance().WriteProfileBinary(section, entry, data, bytes);
}

// ---------------------------------------------------------------------------------------------
// Templates

void CWinApp::AddDocTemplate(CDocTemplate* tpl) { m_templates.push_back(tpl); }
POSITION CWinApp::GetFirstDocTemplatePosition() const {
    return m_templates.empty() ? nullptr : (POSITION)(intptr_t)1;
}
CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const {
    size_t i = (size_t)(intptr_t)pos - 1;
    CDocTemplate* t = m_templates[i];
    pos = i + 1 < m_templates.size() ? (POSITION)(intptr_t)(i + 2) : nullptr;
    return t;
}
void CWinApp::OnFileNew() {
    if (!m_templates.empty()) m_templates.front()->OpenDocumentFile(nullptr);
}
void CWinApp::OnAppExit() {
    if (m_pMainWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

// ---------------------------------------------------------------------------------------------
// Entry

namespace {

// Lets the application see key and mouse-button presses before their window.
class PreTranslateFilter : public QObject {
public:
    bool eventFilter(QObject* obj, QEvent* e) override {
        CWinApp* app = AfxGetApp();
        auto* w = qobject_cast<QWidget*>(obj);
        if (!app || !w) return false;
        MSG msg{};
        switch (e->type()) {
            case QEvent::KeyPress: {
                auto* ke = static_cast<QKeyEvent*>(e);
                msg.message = (ke->modifiers() & Qt::AltModifier) ? WM_SYSKEYDOWN : WM_KEYDOWN;
                msg.wParam = VirtualKeyOf(ke);
                break;
            }
            case QEvent::MouseButtonPress: {
                auto* me = static_cast<QMouseEvent*>(e);
                msg.message = me->button() == Qt::RightButton  ? WM_RBUTTONDOWN
                              : me->button() == Qt::MiddleButton ? WM_MBUTTONDOWN
                                                                 : WM_LBUTTONDOWN;
                QPoint p = me->position().toPoint();
                msg.lParam = MAKELPARAM(p.x(), p.y());
                break;
            }
            default: return false;
        }
        QWidget* ww = w;
        while (ww && !WndOf(ww)) ww = ww->parentWidget();
        msg.hwnd = ww ? WndOf(ww)->m_hWnd : nullptr;
        return app->PreTranslateMessage(&msg) != FALSE;
    }
};

}  // namespace

namespace {
// The few texts of Qt's file views that its Japanese catalogue lacks (the type column's "Folder").
class FileTypeTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override {
        (void)disambiguation;
        (void)n;
        if (!context || !sourceText || std::strcmp(context, "QAbstractFileIconProvider") != 0) return QString();
        static const struct {
            const char* source;
            const char8_t* text;
        } kTexts[] = {{"Folder", u8"フォルダ"}, {"Drive", u8"ドライブ"}, {"Shortcut", u8"ショートカット"},
                      {"Unknown", u8"不明"}, {"File", u8"ファイル"}};
        for (const auto& t : kTexts)
            if (std::strcmp(sourceText, t.source) == 0) return QString::fromUtf8(reinterpret_cast<const char*>(t.text));
        return QString();
    }
};
}  // namespace

bool AfxLoadJapaneseQtTexts() {
    // Qt's own dialogs and menus (file dialogs, an edit's context menu) speak Japanese.
    static QTranslator* translator = nullptr;
    if (translator) return true;
    static FileTypeTexts* fileTypes = nullptr;
    if (!fileTypes) {
        fileTypes = new FileTypeTexts(qApp);
        QCoreApplication::installTranslator(fileTypes);
    }
    auto* t = new QTranslator(qApp);
    if (!t->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    translator = t;
    return true;
}

int AfxWinMain(int argc, char** argv) {
    static int s_argc;
    s_argc = argc;
    QApplication qapp(s_argc, argv);
    ApplyDialogLook();
    AfxLoadJapaneseQtTexts();
    CWinApp* app = AfxGetApp();
    if (!app) return 1;
    app->SetCommandLine(argc, argv);
    PreTranslateFilter filter;
    qapp.installEventFilter(&filter);
    CMessageBoxHandler* previousBoxes = AfxSetMessageBoxHandler(&QtMessageBoxHandler());
    int rc;
    if (app->InitInstance()) {
        app->Run();
    }
    if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd) app->m_pMainWnd->DestroyWindow();
    rc = app->ExitInstance();
    AfxSetMessageBoxHandler(previousBoxes);
    qapp.removeEventFilter(&filter);
    return rc;
}

namespace {
std::map<int, bool>& KeysHeldForTest() {
    static std::map<int, bool> keys;
    return keys;
}
}  // namespace

void AfxSetKeyHeldForTest(int virtKey, bool held) {
    if (held)
        KeysHeldForTest()[virtKey] = true;
    else
        KeysHeldForTest().erase(virtKey);
}

void AfxPumpWaitingMessages() {
    CLongWork::BeforePump();
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

namespace gui {
extern int g_keyModifiers;
}

namespace {
std::map<int, bool>& KeysToggled() {
    static std::map<int, bool> keys;
    return keys;
}
}  // namespace

void AfxSetKeyToggled(int virtKey, bool on) { KeysToggled()[virtKey] = on; }

short GetKeyState(int virtKey) {
    if (virtKey == VK_CAPITAL || virtKey == VK_NUMLOCK || virtKey == VK_SCROLL) {
        auto it = KeysToggled().find(virtKey);
        return it != KeysToggled().end() && it->second ? (short)1 : 0;
    }
    if (KeysHeldForTest().count(virtKey)) return (short)0x8000;
    // While a key event is dispatched its own modifiers count (they are what the user held).
    Qt::KeyboardModifiers m = gui::g_keyModifiers >= 0 ? Qt::KeyboardModifiers(gui::g_keyModifiers)
                                                       : QGuiApplication::queryKeyboardModifiers();
    bool down = (virtKey == VK_CONTROL && (m & Qt::ControlModifier)) || (virtKey == VK_SHIFT && (m & Qt::ShiftModifier));
    return down ? (short)0x8000 : 0;
}

CWaitCursor::CWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
CWaitCursor::~CWaitCursor() {
    if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}
void CWaitCursor::Restore() {
    if (QApplication::overrideCursor()) QApplication::changeOverrideCursor(Qt::WaitCursor);
    else QApplication::setOverrideCursor(Qt::WaitCursor);
}

static std::map<UINT, CString>& Strings() {
    static std::map<UINT, CString> strings;
    return strings;
}
bool AfxRegisterString(UINT id, LPCTSTR text) {
    Strings()[id] = text;
    return true;
}
CString AfxLoadString(UINT id) {
    auto it = Strings().find(id);
    return it == Strings().end() ? CString() : it->second;
}
