// The document engine joins the program: its session over the application's folders, the keyword
// services, the web server for the template catalogue, the main menu's "書類の割当表...", workflow 6
// of the workflow menu, and the template packages looked for at start-up.
#include <atomic>
#include <memory>
#include <string>
#include <utility>

#include "app/AppCommands.h"
#include "app/ListWriters.h"
#include "core/HttpGet.h"
#include "documents/engine/dialogs/DocAssign.h"
#include "documents/engine/dialogs/DocumentSession.h"
#include "documents/engine/dialogs/EngineHistoryDocuments.h"
#include "documents/engine/dialogs/MenuEtc.h"
#include "documents/keywords/KeywordFamilies.h"
#include "documents/keywords/KeywordRouter.h"
#include "documents/tables/TableWriters.h"
#include "online/BesideWork.h"
#include "online/UpdateList.h"

namespace {
const UINT kDocumentAssignmentCommand = 32824;  // 書類の割当表...

// Bytes outside printable ASCII (a Japanese file name) and blanks go into the address %-escaped, as
// they stand.
std::string EscapeUrl(const std::string& url) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : url) {
        if (c <= 0x20 || c >= 0x7F) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += (char)c;
        }
    }
    return out;
}

bool FetchUrl(const CString& url, std::string& bytes, const std::function<bool()>& goOn = nullptr) {
    HttpGetRequest request;
    request.url = EscapeUrl(url.str());
    request.userAgent = "velto";
    // The transfer runs beside the windows: the fetch's window keeps painted and takes its 中止
    // (goOn, asked here, never from inside the transfer) while the file arrives.
    bool fetched = false;
    std::string got;
    const bool returned = RunBeside(
        [&](const std::atomic<bool>& stop) {
            request.progress = [&stop](uint64_t, uint64_t) { return !stop.load(); };
            HttpGetResult result;
            fetched = HttpGetToString(request, got, result);
        },
        goOn);
    if (!returned || !fetched) return false;
    bytes = std::move(got);
    return true;
}

CDocumentSession& Session(CWnd* frame) {
    CDocumentSession& session = *DocumentSession();
    if (frame) session.mainWindow = frame;
    session.RefreshHost();
    return session;
}
}  // namespace

void RegisterDocumentListWriters() {
    // Only a list that was read is written: an empty one in memory would empty the office's file.
    RegisterListWriter(CAssignList::kDirtyBit, "ASSIGN.LST", [] {
        CDocumentSession* session = DocumentSession();
        if (!session || session->assign.GetSize() == 0) {
            ListFileMarks().dirtyMask &= ~CAssignList::kDirtyBit;
            return TRUE;
        }
        return session->assign.Save() ? TRUE : FALSE;
    });
    RegisterListWriter(kDirtyButtonList, "BUTTON.LST", [] {
        CDocumentSession* session = DocumentSession();
        return session && session->buttons.m_dirty ? session->buttons.Save() : TRUE;
    });
}

void RegisterDocumentCommands() {
    if (!DocumentSession()) {
        auto session = std::make_unique<CDocumentSession>();
        InstallDocumentDialogs(*session);
        static CKeywordFamilies families;
        InstallTableWriters(session->engine, &families);
        // Catalogue files are used only when their signature verifies with the publisher's key.
        session->fetchVerified = [](const char* serverPath, std::string& bytes, const std::function<bool()>& goOn) {
            auto fetch = [&goOn](const CString& url, std::string& out) { return FetchUrl(url, out, goOn); };
            return CUpdateServer::FromSettings(fetch).FetchVerified(serverPath, bytes);
        };
        session->serverUrl = [](const char* serverPath) {
            return CUpdateServer::FromSettings([](const CString& url, std::string& out) { return FetchUrl(url, out); })
                .UrlOf(serverPath);
        };
        SetDocumentSession(std::move(session));
        static CEngineHistoryDocuments history;
        SetHistoryDocuments(&history);
    }
    RegisterAppCommand(kDocumentAssignmentCommand, [](CWnd* frame) { ShowDocumentAssignment(Session(frame), frame); });
    RegisterOtherDocumentsWorkflow();
    RegisterDocumentListWriters();
    AppHooks().installTemplatePackages = [](CWnd* frame) { Session(frame).assign.InstallUdcFiles(nullptr, nullptr); };
}
