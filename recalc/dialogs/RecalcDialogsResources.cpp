#include "recalc/dialogs/RecalcDialogsResources.h"

#include <mutex>

#include "masters/dialogs/MastersDialogsResources.h"

void RegisterCalcSettingDlgResources();
void RegisterHistoryResources();
void RegisterHistorySumResources();
void RegisterKeypadResources();
void RegisterSumHistoryResources();
void RegisterTradeChoiceDlgResources();

void RegisterRecalcDialogsResources() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterMastersDialogsResources();
        RegisterCalcSettingDlgResources();
        RegisterHistoryResources();
        RegisterHistorySumResources();
        RegisterKeypadResources();
        RegisterSumHistoryResources();
        RegisterTradeChoiceDlgResources();
    });
}
