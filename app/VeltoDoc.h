// The document of the main frame's views.
#pragma once

#include "gui/Frame.h"

class CVeltoDoc : public CDocument {
    DECLARE_DYNCREATE(CVeltoDoc)
};
