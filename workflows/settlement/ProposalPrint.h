// The proposal table printed straight to a printer (全体印刷 → 直接印刷): every row but 交渉メモ
// as the page shows it, under the debtor's name, page after page.
#pragma once

#include "core/PrintPage.h"
#include "model/Cust.h"
#include "workflows/settlement/ProposalTable.h"

// Prints on the page (A4 portrait, 1/100 inch); true when the job ended well, false when the
// printer refused a page or the job.
bool PrintProposalTable(IPrintPage& page, const CCust& cust, const CProposalTable& table);
