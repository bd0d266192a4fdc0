// The document buttons of the rehabilitation documents page: what each one requests from the
// document engine for the case's rehabilitation type, whether it needs the petition court first, and
// what it records once the document is made.
#pragma once

#include <vector>

#include "core/AfxTypes.h"
#include "core/String.h"

class CResche;

struct CRescheDocButton {
    int id;
    const char* caption;
    const char* smallTitle;    // small-scale rehabilitation (type 1)
    const char* wageTitle;     // wage earners (type 0)
    const char* smallPattern;
    const char* wagePattern;
    bool needsCourt;
    DWORD stateBit;            // rehabilitation state bit set once the document is made
    bool powerOfAttorney;      // sets the case's 0x10 once made
};

// The 23 buttons in the page's order.
const std::vector<CRescheDocButton>& RescheDocumentButtons();
const CRescheDocButton* FindRescheDocumentButton(int id);

struct CRescheDocRequest {
    CString refusal;  // not empty: told instead of any request
    CString title;
    CString pattern;
};

// The request of a button for the case's rehabilitation data.
CRescheDocRequest RescheDocumentRequest(const CResche& r, const CRescheDocButton& button);
