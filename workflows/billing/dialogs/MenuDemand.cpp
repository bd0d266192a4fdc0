#include "workflows/billing/dialogs/MenuDemand.h"

#include <memory>

#include "workflows/billing/dialogs/BillingServices.h"
#include "workflows/billing/dialogs/FeeDetail.h"
#include "workflows/billing/dialogs/MenuComFee.h"
#include "workflows/billing/dialogs/MenuDemandAlart.h"
#include "workflows/billing/dialogs/MenuDemandDemand.h"
#include "workflows/billing/dialogs/MenuDemandLists.h"
#include "workflows/billing/dialogs/MenuDemandReal.h"
#include "workflows/billing/dialogs/RemitInfo.h"
#include "workflows/settlement/SettlementServices.h"
#include "workflows/common/MenuCommon.h"
#include "workflows/common/WorkflowServices.h"

void RegisterMenuDemandResources() { RegisterWorkflowTabHostTemplate(CMenuDemand::IDD); }

namespace {

template <class Page>
CBillingTabHost::Tab TabOf(const char* caption) {
    return {caption, Page::IDD, [](CBillingTabHost* h) -> CBillingTabPage* { return new Page(h); }};
}

}  // namespace

CMenuDemand::CMenuDemand(IWorkflowMenu& menu)
    : CBillingTabHost(menu, IDD,
                      {TabOf<CMenuDemandReal>("請求予定"), TabOf<CMenuDemandDemand>("今月請求"),
                       TabOf<CMenuDemandHistory>("大福帳"), TabOf<CMenuDemandReceipt>("(請求入金)"),
                       TabOf<CMenuDemandSend>("(請求送金)"), TabOf<CMenuDemandAlart>("アラート")}) {}

void CMenuDemand::Register() {
    RegisterWorkflowHost(5, [](IWorkflowMenu& menu) -> std::unique_ptr<CDialog> {
        return std::make_unique<CMenuDemand>(menu);
    });
}

void InstallBillingHooks() {
    CommonFeePageFactory() = [](CCust& cust, CWnd* host) -> CDialog* {
        auto* common = dynamic_cast<CMenuCommon*>(host);
        return common ? new CMenuComFee(cust, common) : nullptr;
    };
    CommonWorkflowServices().feeDetail = OpenFeeDetailFromDocuments;
    BillingServices().feeDetail = OpenFeeDetailFromSchedule;
    SettlementServices().remitInfo = EditRemitInfo;
}
