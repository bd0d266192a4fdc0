// The billing engine: the case's billing arithmetic and the bank files, without any window.
#pragma once

#include "workflows/billing/CaseBilling.h"
#include "workflows/billing/InvoiceCounter.h"
