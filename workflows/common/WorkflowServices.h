// What the common-processing pages need of the shell and of subsystems that land later: each is a
// hook with a default that runs without them. Documents go through the document-request interface of
// the history dialogs (recalc/dialogs/HistoryDocuments.h). The application (app/CommandsCommon.cpp) installs
// the real ones; tests install fakes.
#pragma once

#include <functional>
#include <vector>

#include "core/String.h"

class CCust;
class CSaikens;
class CDialog;
class CWnd;

struct CCommonWorkflowServices {
    // The office's policy list (one entry a line); empty: the template's own items stay.
    std::function<CString()> readHoushinText;
    // The household item names, comma-separated (empty: the built-in defaults).
    std::function<CString()> incomeItemsText;
    std::function<CString()> expenseItemsText;
    // Hands a "mailto:" URL to the desktop's opener (never a shell command line).
    std::function<void(const CString& url)> openMailUrl;
    // The memo line dialog: true with the composed text on OK.
    std::function<bool(CCust& cust, CWnd* parent, CString& text)> addMemo;
    // The memo search dialog over the memo's lines.
    std::function<void(const std::vector<CString>& lines, CWnd* parent)> searchMemo;
    // The address-label dialog (source 0: the case's creditors, 4: the legal-support-centre offices).
    std::function<void(CCust& cust, int source, CWnd* parent)> printLabels;
    // Loads the legal-support-centre office list when it holds no office yet.
    std::function<void()> ensureTerasuLoaded;
    // The fee-detail dialog; addFeeTab in and out (the check box "共通処理画面に[報酬計算]画面を追加").
    std::function<void(CCust& cust, bool& addFeeTab, CWnd* parent)> feeDetail;
    // The negotiation-status dialog after "債権者と交渉".
    std::function<void(CCust& cust, CSaikens& claim, CWnd* parent)> planInfo;
    // The direct printout of the creditor list.
    std::function<void(CCust& cust, CWnd* parent)> printCreditorList;
    // The creditor-and-claims dialog of one claim; returns its end code (1826: negotiate).
    std::function<int(CCust& cust, CSaikens& claim, const CString& remarks, CWnd* parent)> historySum;
    // Writes the option word FLAGS to the settings store after the fee-tab choice changed.
    std::function<void()> saveFlags;
};

// The installed hooks; never null.
CCommonWorkflowServices& CommonWorkflowServices();

// The fee tab's page (template 266): an empty page until the fee subsystem replaces it.
using FeePageFactory = std::function<CDialog*(CCust& cust, CWnd* host)>;
FeePageFactory& CommonFeePageFactory();
