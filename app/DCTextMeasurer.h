// The text-fitting helpers' device over a CDC: the printouts' page interface serves it.
#pragma once

#include "common/TextFit.h"
#include "gui/PrintPageDC.h"

typedef CDCPrintPage CDCTextMeasurer;
