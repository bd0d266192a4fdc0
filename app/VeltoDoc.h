// The document of the main frame's views.
#pragma once

#include "gui/Frame.h"

class CVeltoDoc : public CDocument {
    DECLARE_DYNCREATE(CVeltoDoc)
public:
    BOOL OnNewDocument() override;
    // Writes the dirty lists and the profile values before the framework closes the views.
    void OnCloseDocument() override;
};
