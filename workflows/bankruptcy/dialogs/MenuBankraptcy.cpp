#include "workflows/bankruptcy/dialogs/MenuBankraptcy.h"

#include <memory>

#include "model/Cust.h"
#include "workflows/bankruptcy/dialogs/MenuBankDoc.h"
#include "workflows/bankruptcy/dialogs/MenuBankList.h"
#include "workflows/bankruptcy/dialogs/MenuBankProcess.h"
#include "workflows/bankruptcy/dialogs/MenuBankZaisan.h"

namespace {

bool IsTrusteeCase(const CCust& cust) { return cust.FlagCorva != 0; }

template <class Page>
CWorkflowTabHost::Tab TabOf(const char* caption, std::function<bool(const CCust&)> offered = {}) {
    return {caption, Page::IDD, [](CWorkflowTabHost* h) -> CWorkflowTabPage* { return new Page(h); },
            std::move(offered)};
}

}  // namespace

void RegisterMenuBankraptcyResources() {
    AfxRegisterDialogTemplate(CDialogTemplate(CMenuBankraptcy::IDD, "", 304, 250, WS_CHILD)
                                  .TabCtrl(CWorkflowTabHost::IDC_TAB, 2, 1, 299, 248)
                                  .LText(CWorkflowTabHost::IDC_PAGE_AREA, "", 6, 19, 292, 221)
                                  .PushButton(IDOK, "OK", 0, 0, 1, 1)
                                  .PushButton(IDCANCEL, "キャンセル", 0, 0, 1, 1));
}

CMenuBankraptcy::CMenuBankraptcy(IWorkflowMenu& menu)
    : CWorkflowTabHost(menu, IDD,
                       {TabOf<CMenuBankProcess>("破産処理状況"), TabOf<CMenuBankList>("債権者一覧"),
                        TabOf<CMenuBankZaisan>("財産目録", IsTrusteeCase), TabOf<CMenuBankDoc>("破産書類作成"),
                        TabOf<CMenuBankDoc2>("破産書類作成２"), TabOf<CMenuExemDoc>("免責書類作成")}) {}

void CMenuBankraptcy::Register() {
    RegisterWorkflowHost(4, [](IWorkflowMenu& menu) -> std::unique_ptr<CDialog> {
        return std::make_unique<CMenuBankraptcy>(menu);
    });
}
