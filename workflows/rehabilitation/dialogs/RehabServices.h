// What the rehabilitation pages need of the program around them, installed by the registrar (tests
// fill it with fakes): the decimals of the repayment ratio, the office's claim kinds and the CSV folder.
#pragma once

#include <functional>

#include "core/String.h"

struct CRehabWorkflowServices {
    // The option for the decimals of the repayment ratio; at least 2 are shown.
    std::function<int()> rateDecimals;
    // The office's list of filed-claim kinds, one a line (empty hook: the built-in list).
    std::function<CString()> claimKinds;
    // The folder CSV exports start in.
    std::function<CString()> csvFolder;
};

CRehabWorkflowServices& RehabServices();
