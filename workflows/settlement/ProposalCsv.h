// The proposal table as the CSV file 和解案全体.CSV: every row but 交渉メモ, every cell quoted, rows
// ended by CR LF; the month rows carry their date and the pay day in column 0.
#pragma once

#include "core/String.h"
#include "model/Cust.h"
#include "workflows/settlement/ProposalTable.h"

CString ProposalCsvText(const CCust& cust, const CProposalTable& table);
