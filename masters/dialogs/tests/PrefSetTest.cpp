/*
 * Opens the CPrefSet list box through CUiDriver and checks its 48 entries and how its selection is
 * exchanged with the searchTargets of CCreditSearch. Both tests put their own CCreditSearch in
 * place with CServiceOverride before building the dialog, then register a handler that runs inside
 * DoModal and ends it with a click. The resulting targets are compared after DoModal has returned.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gui/DC.h"
#include "masters/dialogs/PrefSet.h"
#include "masters/dialogs/tests/DialogTestSupport.h"
#include "model/AppServices.h"

namespace {

// Walks the list by index, so the result follows list order and not the order of selection:
// targets 東京都, 北海道 come back as 北海道, 東京都.
std::vector<CString> Selected(CListBox& list) {
    std::vector<CString> v;
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetSel(i)) v.push_back(list.GetText(i));
    return v;
}

TEST(PrefSet, ListsTheNamesInTheirOrderWithColumns) {
    CCreditSearch search;
    CServiceOverride<CCreditSearch> over(search);
    CPrefSet dlg;
    CUiDriver::Instance().OnDialog(CPrefSet::IDD, [&](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "検索対象の変更");
        auto* list = dynamic_cast<CListBox*>(d.Item(CPrefSet::IDC_LIST));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetCount(), 48);
        EXPECT_EQ(list->GetText(0), "北海道");
        EXPECT_EQ(list->GetText(4), "宮城県");
        EXPECT_EQ(list->GetText(25), "和歌山県");
        EXPECT_EQ(list->GetText(46), "沖縄県");
        EXPECT_EQ(list->GetText(47), "その他");
        // Four-character names are the widest; a column holds one with a third to spare.
        CDC dc;
        dc.CreateCompatibleDC();
        EXPECT_EQ(list->GetColumnWidth(), dc.GetTextExtent("神奈川県").cx * 4 / 3);
        EXPECT_TRUE(SaveDialogShot(d, "CPrefSet"));
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST(PrefSet, TakesOverTheSelectionOnOkOnly) {
    struct Case {
        const char* what;
        std::vector<const char*> targets;
        std::vector<const char*> shown;   // selected at opening, in list order
        std::vector<const char*> toggle;  // clicked by the user
        int button;
        std::vector<const char*> after;
    } cases[] = {
        {"kept as is", {"東京都", "北海道"}, {"北海道", "東京都"}, {}, IDOK, {"北海道", "東京都"}},
        {"nothing selected empties", {"東京都"}, {"東京都"}, {"東京都"}, IDOK, {}},
        {"other with Tokyo", {"東京都"}, {"東京都"}, {"その他"}, IDOK, {"東京都", "その他"}},
        {"misspelt name dropped", {"東京府", "大阪府"}, {"大阪府"}, {}, IDOK, {"大阪府"}},
        {"prefix selects the first match", {"東京"}, {"東京都"}, {}, IDOK, {"東京都"}},
        {"cancel keeps the list", {"東京都"}, {"東京都"}, {"東京都", "沖縄県"}, IDCANCEL, {"東京都"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCreditSearch search;
        for (const char* t : c.targets) search.searchTargets.Add(t);
        // Declared after search, so it is destroyed first and the override ends while its object
        // still exists.
        CServiceOverride<CCreditSearch> over(search);
        CPrefSet dlg;
        CUiDriver::Instance().OnDialog(CPrefSet::IDD, [&](CDialogDriver& d) {
            auto* list = dynamic_cast<CListBox*>(d.Item(CPrefSet::IDC_LIST));
            // A failure here returns from the lambda alone, before the click below, and not from
            // the test body.
            ASSERT_NE(list, nullptr);
            std::vector<CString> shown(c.shown.begin(), c.shown.end());
            EXPECT_EQ(Selected(*list), shown);
            for (const char* t : c.toggle) {
                // Starting at -1 searches from the first entry. The selection is then flipped, not
                // set: 東京都 is already selected in the second case, so toggling it leaves nothing
                // selected.
                int i = list->FindStringExact(-1, t);
                list->SetSel(i, !list->GetSel(i));
            }
            d.Click(c.button);
        });
        EXPECT_EQ(dlg.DoModal(), c.button);
        std::vector<CString> after(c.after.begin(), c.after.end());
        EXPECT_EQ(ToVector(search.searchTargets), after);
    }
}

}  // namespace
