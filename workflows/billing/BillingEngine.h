// The billing engine: the case's billing arithmetic and the bank files, without any window.
#pragma once

#include "workflows/billing/AccountingExport.h"
#include "workflows/billing/Alerts.h"
#include "workflows/billing/BulkBilling.h"
#include "workflows/billing/BulkDocuments.h"
#include "workflows/billing/CaseBilling.h"
#include "workflows/billing/DepositReconcile.h"
#include "workflows/billing/Fees.h"
#include "workflows/billing/InvoiceCounter.h"
#include "workflows/billing/InvoiceOps.h"
#include "workflows/billing/Kamoku.h"
#include "workflows/billing/LedgerOps.h"
#include "workflows/billing/PlanChanges.h"
#include "workflows/billing/PlanLayout.h"
#include "workflows/billing/RemittanceBooking.h"
#include "workflows/billing/RemittanceList.h"
#include "workflows/billing/TransferFile.h"
