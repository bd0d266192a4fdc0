// The document engine as the program runs it: one engine, one assignment list and one caption list
// over one host, whose dialogs are this folder's, and the web server access of the template
// catalogue.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "documents/engine/AssignList.h"
#include "documents/engine/ButtonName.h"
#include "documents/engine/DocumentHost.h"
#include "documents/engine/ReplaceDoc.h"

class CWnd;

class CDocumentSession {
public:
    // Folders from the application's services; the caption list lives in the OTHER folder.
    CDocumentSession();
    CDocumentSession(const CDocumentSession&) = delete;
    CDocumentSession& operator=(const CDocumentSession&) = delete;

    // Takes the folders and the user's profession, office address and name from the application's
    // services again (they change when the user switches or edits the profile).
    void RefreshHost();

    CDocumentHost host;
    CReplaceDoc engine;
    CAssignList assign;
    CButtonNameList buttons;
    // A file of the maker's web server by its server path ("/velto4/shorui.csv"), only once its
    // integrity is verified; false otherwise. goOn (when set) is asked now and then while the file
    // arrives: false stops the transfer, and the fetch fails. Unset: nothing is fetched.
    std::function<bool(const char* serverPath, std::string& bytes, const std::function<bool()>& goOn)> fetchVerified;
    // The web address of a server path (a preview page); empty when no server is set.
    std::function<CString(const char* serverPath)> serverUrl;
    // The owner of progress windows and dialogs without another one.
    CWnd* mainWindow = nullptr;
};

// The installed session; null before the program installed one.
CDocumentSession* DocumentSession();
// Installs a session (owned from then on); null removes it.
void SetDocumentSession(std::unique_ptr<CDocumentSession> session);
// Puts the captions the user gave to the buttons of a page (dialog id) on its controls, after
// taking another PC's newer BUTTON.LST.
void ApplyButtonCaptions(CButtonNameList& captions, CWnd& page, int dialogId);

// Sets the host's dialogs (document and creditor choice, script questions, download) to this
// folder's dialogs and the desktop's opener.
void InstallDocumentDialogs(CDocumentSession& session);
