// The head office merge as the clerk runs it from the head office picker (修正 → 本店の調査): two
// head offices of one company, 甲銀行 (kMergedAway) and 株式会社甲銀行 (kKept), are merged into the
// second, and every claim of every case that named the first is moved to it.
#pragma once

#include <gtest/gtest.h>

#include <utility>

#include "masters/Masters.h"
#include "masters/dialogs/HeadOfficeDialogs.h"
#include "testing/UiDriver.h"

constexpr int kMergedAway = 1, kKept = 10;

inline void RunHeadOfficeMerge(CWnd* owner) {
    CHontenDatabase& offices = Masters().honten;
    offices.EnsureLoaded();
    for (const auto& [id, name] : {std::pair<int, const char*>{kMergedAway, "甲銀行"}, {kKept, "株式会社甲銀行"}}) {
        auto* h = new CHonten;
        h->id = id;
        h->name = name;
        h->address = "東京都千代田区1-1";
        offices.Main().Add(h);
    }
    ASSERT_TRUE(offices.SaveHonten());
    CUiDriver::Instance().AnswerMessageBox(IDYES);
    CUiDriver::Instance().OnDialog(CSelHonten::IDD, [](CDialogDriver& d) {
        d.Click(CSelHonten::IDC_REPAIR);
        d.End(IDCANCEL);
    });
    int chosen = CSelHonten::kNoHonten;
    PickHeadOfficeWithDialog(chosen, owner);
    // The office's lists as they were for the tests after.
    for (INT_PTR i = offices.Main().GetSize() - 1; i >= 0; --i)
        if (offices.Main()[i]->id == kKept || offices.Main()[i]->id == kMergedAway) offices.Main().DeleteAt(i);
    offices.SaveHonten();
}
