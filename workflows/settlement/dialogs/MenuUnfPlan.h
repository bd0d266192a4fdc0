// The settlement proposal page (返済案): every plan of the case in one table, made by the initial
// proposal and edited cell by cell; the arithmetic is the settlement engine's.
#pragma once

#include <functional>

#include "controls/FlxGrid.h"
#include "workflows/settlement/ProposalTable.h"
#include "workflows/settlement/SettlementCalc.h"
#include "workflows/settlement/dialogs/MenuUnforced.h"

class CMenuUnfPlan : public CWorkflowTabPage {
public:
    enum {
        IDD = 276, IDC_LIST = 1075, IDC_MAKE = 1535, IDC_PRINT_ONE = 1240, IDC_PRINT_ALL = 1536, IDC_REFRESH = 1751,
        IDC_DIRECT = 1246, IDC_WORD = 1247, IDC_CSV = 1248, IDC_RIGHT = 1249, IDC_LEFT = 1250, IDC_HEADER = 1754,
        IDC_DELETE = 1078, IDC_NOTE = 1752,
    };
    explicit CMenuUnfPlan(CWorkflowTabHost* host);

    void SaveToCase() override;
    bool InstalmentLayout() const { return m_bInstalment; }
    const CProposalTable& Table() const { return m_table; }
    CFlxGrid& Grid() { return m_grid; }

    // Lays the table out again (columns, widths, colours when the shape changed) and fills it.
    void LayoutAndFill();
    void ApplyButtonCaptions();

    afx_msg void OnMakeProposal();
    void OnGridDoubleClick(int row, int col);
    void EditState(int col);
    void EditClaimAmount(int col);
    void EditMonthly(int col);
    void EditSummerBonus(int col) { EditBonus(col, false); }
    void EditWinterBonus(int col) { EditBonus(col, true); }
    void EditBonus(int col, bool winter);
    void EditRepaymentCount(int col);
    void EditDownPayment(int col);
    void EditRate(int col);
    void EditStartMonth(int col);
    void EditMonthAmount(int col, int row);
    void EditRemittance(int col);
    void EditPayDays();
    void OpenPlanInfo(int col);
    afx_msg void DeleteProposal();
    afx_msg void OnPrintIndividual();
    afx_msg void OnPrintAll();
    afx_msg void PrintTableDirect();
    afx_msg void OnWordProcessorOutput();
    afx_msg void ExportCsv();
    afx_msg void OnMoveRight();
    afx_msg void OnMoveLeft();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnRefresh();
    afx_msg void OnHeaderClick();
    afx_msg void OnRightClick();
    afx_msg void OnGridDblClk(NMHDR* hdr, LRESULT* result);
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    enum class Guard { amount, monthly, addOn, count, month };
    // The plan of a creditor column (2 .. n + 1), or null.
    CHensaiPlan* PlanOfColumn(int col) const;
    int PlanIndexOfColumn(int col) const { return col - CProposalTable::colFirstPlan; }
    // Whether the plan may be edited by that editor; shows the refusal. Silent for ignored edits.
    bool Editable(const CHensaiPlan& plan, Guard guard);
    // The plan's claim; a missing one is offered for re-selection first. Null when declined.
    CSaikens* ClaimOrReselect(CHensaiPlan& plan);
    CSettlementEnv Env() const;
    // Asks for an amount in the amount editor, showing the current one; false on Cancel.
    // refusal: what the plan says to an amount typed (empty: taken); one it refuses stays in the box.
    // signedAmount: the box takes amounts below nothing too.
    bool AskAmount(const char* title, const char* prompt, const CString& current, int& amount,
                   std::function<CString(int)> refusal = {}, bool signedAmount = false);
    // What the plans would tell were op run on them now, tried on copies with nothing stored or asked:
    // the first message, reminders left out (the change is made beside them);
    // with tooManyOnly, only a schedule longer than a plan holds. Empty when op would be taken.
    CString PlanRefusal(const std::function<void(CSettlementCalc&)>& op, bool tooManyOnly = false);
    // Runs an engine operation and takes over the layout it leaves.
    template <class Op>
    void Calc(Op op);
    void RepairOnOpening();
    void SetDefaultButtons();

    bool m_bInstalment = false;
    CString m_shownSignature;
    CProposalTable m_table;
    CFlxGrid m_grid;
    CRect m_rcInitial, m_rcList, m_rcNote;
};
