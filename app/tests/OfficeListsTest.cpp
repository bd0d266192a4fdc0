// The lists an office keeps one item a line, as each box that offers them reads them.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/memo/MemoDlg.h"
#include "core/String.h"
#include "workflows/bankruptcy/BankruptcyItems.h"
#include "workflows/common/AddressAid.h"
#include "workflows/rehabilitation/dialogs/SaiItemInfo.h"
#include "workflows/settlement/SettlementState.h"

namespace {

// A list written by another editor ends its lines with LF or CR alone, or mixes them: every reader
// still offers each line as one item and no item carries a line end.
TEST(OfficeLists, EveryListIsCutAtEveryLineEnd) {
    const struct {
        const char* list;
        std::function<std::vector<CString>(const CString&)> offered;
    } readers[] = {
        {"claim kinds", [](const CString& t) { return ClaimKindsOffered(t); }},
        {"spending choices",
         [](const CString& t) {
             std::vector<CString> items = SpendCandidates(t);
             if (!items.empty() && items.front().IsEmpty()) items.erase(items.begin());  // the empty choice first
             return items;
         }},
        {"settlement states", [](const CString& t) { return WakaiChoices(CString(), t); }},
        {"stock phrases", [](const CString& t) { return SplitPhrases(t); }},
        {"policies", [](const CString& t) { return PolicyChoices(t); }},
    };
    const char* const texts[] = {
        "一\r\n二\r\n三\r\n",
        "一\n二\n三",
        "一\r二\r三\r",
        "一\r\n\r\n二\n\n三\r\r\n",
    };
    for (const auto& r : readers)
        for (const char* text : texts) {
            SCOPED_TRACE(testing::Message() << r.list << " " << ::testing::PrintToString(CString(text)));
            EXPECT_EQ(r.offered(text), (std::vector<CString>{"一", "二", "三"}));
        }
}

}  // namespace
