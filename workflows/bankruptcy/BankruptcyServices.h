// What the bankruptcy pages need of the shell and of subsystems that land later (direct printing,
// the exchange with the sister program). Each hook is empty until its provider installs it; the
// application installs the shell's in app/CommandsBankruptcy.cpp, tests install recording fakes.
#pragma once

#include <functional>

#include "core/String.h"

class CCust;
class CWnd;

struct CBankruptcyServices {
    // SPEND.TXT of the OTHER folder: the usage candidates of the claim dialog, one a line.
    std::function<CString()> readSpendText;
    // The fixed-sentence dialog 333 "定型文の挿入": true with the chosen sentence on OK.
    std::function<bool(CWnd* parent, CString& sentence)> selectTeikei;
    // The court printouts of the creditor list (court 0 東京, 1 大阪, 2 横浜); true when printed.
    std::function<bool(CCust& cust, int court, CWnd* parent)> printCreditorList;
    // The inventory's exchange with the sister program.
    std::function<void(CCust& cust, CWnd* parent)> exportInventoryXml;
    std::function<bool(CCust& cust, CWnd* parent)> importInventoryXml;
    // The CSV output folder (setting CsvOut), where the CSV save dialog starts.
    std::function<CString()> csvFolder;
};

// The installed hooks; never null.
CBankruptcyServices& BankruptcyServices();
