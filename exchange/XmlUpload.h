// The upload of the debtor XML to the web service on this PC, one debtor per form post.
#pragma once

#include <functional>
#include <string>

#include "core/AfxTypes.h"
#include "core/String.h"

class CHttpFormPost;

// The service's URL: the setting env/UploadUrl, else "http://127.0.0.1/parsexml.php".
CString UploadUrlSetting();
// True for an http(s) URL whose host is this PC (127.0.0.0/8, localhost, [::1]).
bool IsLoopbackUploadUrl(const CString& url);
// The text shown for an HTTP status that is not 200 ("404 Not Found", "%d Unknow Error").
CString HttpStatusText(int status);

// What one post came to: whether the next debtor may be sent, and what to show (nothing when the
// text is empty) with which message-box type.
struct CXmlPostResult {
    bool next = false;
    // keepGoing broke the post off: nothing to show, and the last document sent stays as it was.
    bool stopped = false;
    CString message;
    UINT boxType = 0;
};

// The folder of this user's copy of the last document sent: the folder of the private settings.
std::string UploadCopyFolder();
// Posts one document as the file "velto.xml". The document is written to a private file (mode
// 0600) in keepFolder (empty: UploadCopyFolder), posted from it, and once the service answered it
// (200) kept there as velto.xml, the last document sent, replacing the one before; a failed post
// leaves that one as it was. A reply with text stops the run and is shown; so is every failure,
// with its cause. keepGoing is asked now and then while the post runs (also while
// the server keeps it waiting); false breaks the post off and removes its file.
CXmlPostResult PostXmlDocument(const std::string& document, const CString& url, const std::string& keepFolder = {},
                               std::function<bool()> keepGoing = {});

// Makes a new waiting file (mode 0600) in folder for PostXmlDocument, named into name: its open
// descriptor, already locked as a post's file stays (RemoveLeftUploadFiles leaves it), or -1.
int MakeUploadWaitingFile(const std::string& folder, std::string& name);

// Removes the waiting files of posts of a run that ended without removing them (killed); the file of
// a post still running (another copy of the program) is locked and stays. Empty: UploadCopyFolder.
void RemoveLeftUploadFiles(const std::string& folder = {});

// Tests: stands in for the form post (the document waits in post.m_strUploadPath); empty: the real post.
void SetXmlPostForTest(std::function<bool(CHttpFormPost& post)> post);
