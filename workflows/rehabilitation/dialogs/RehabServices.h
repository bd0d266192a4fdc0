// What the rehabilitation pages need of the program around them, installed by the registrar (tests
// fill it with fakes): the decimals of the repayment ratio.
#pragma once

#include <functional>

struct CRehabWorkflowServices {
    // The option for the decimals of the repayment ratio; at least 2 are shown.
    std::function<int()> rateDecimals;
};

CRehabWorkflowServices& RehabServices();
