/*
 * Opens CSelectCity with three candidate cities and an address, and checks the texts shown, the
 * closing button and the index left in m_selected. The fields are filled and the handler
 * registered before DoModal, because the handler acts while the dialog is open; m_selected is read
 * once it has closed.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Paths.h"
#include "masters/dialogs/SelectCity.h"
#include "testing/UiDriver.h"

namespace {

TEST(SelectCity, ShowsTheAddressAndReturnsThePickedName) {
    struct Case {
        int pick;  // -1: confirm without touching the combo box
        int button;
        // Index into m_candidates: picking 1 with OK gives 1, while picking 2 and cancelling
        // leaves 0.
        int expected;
    } cases[] = {{1, IDOK, 1}, {-1, IDOK, 0}, {2, IDCANCEL, 0}};
    for (const Case& c : cases) {
        CSelectCity dlg;
        dlg.m_candidates.Add("浦和市");
        dlg.m_candidates.Add("大宮市");
        dlg.m_candidates.Add("与野市");
        dlg.m_address = "埼玉県さいたま市中央区";
        bool shot = false;
        CUiDriver::Instance().OnDialog(CSelectCity::IDD, [&](CDialogDriver& d) {
            EXPECT_EQ(d.Caption(), "曖昧な住所の解決");
            EXPECT_EQ(d.Text(1110), "埼玉県さいたま市中央区");
            EXPECT_EQ(d.Text(1087), "浦和市");
            if (c.pick >= 0) d.Select(1087, c.pick);
            if (!shot) {
                std::string png = std::string(GetProgramFolder().GetString()) + "/screenshots/CSelectCity.png";
                std::filesystem::create_directories(std::filesystem::path(png).parent_path());
                EXPECT_TRUE(CUiDriver::SaveWindowImage(&d.Dialog(), png.c_str()));
                shot = true;
            }
            d.Click(c.button);
        });
        EXPECT_EQ(dlg.DoModal(), c.button);
        EXPECT_EQ(dlg.m_selected, c.expected);
    }
}

}  // namespace
