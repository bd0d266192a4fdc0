// Address popups with a host that follows the hosts' steps and a small directory of its own.
#include <gtest/gtest.h>

#include <map>

#include "controls/AddressChoice.h"
#include "controls/tests/GuiTestSupport.h"
#include "testing/UiInput.h"

namespace {

const UINT kAddressHost = 30005;
const bool s_host = AfxRegisterDialogTemplate(
    CDialogTemplate(kAddressHost, "債務者情報").LText(-1, "住所：").EditText(1001).PushButton(1002, "住所選択"));

// Candidates that may follow an address, as the postal-code directory answers.
const std::map<CString, CString> kDirectory = {
    {"", "東京都,神奈川県,千葉県,埼玉県"},
    {"東京都", "千代田区,港区"},
    {"東京都港区", "芝,六本木"},
};

class AddressHost : public CRecordingHost {
public:
    AddressHost() : CRecordingHost(kAddressHost) { (void)s_host; }
    CDialog* popup = nullptr;
    CAddressChoice1Dlg* listPopup = nullptr;
    int closes = 0;

    CString Candidates(const CString& address) {
        auto it = kDirectory.find(address);
        return it == kDirectory.end() ? CString() : it->second;
    }
    void Open() {
        CString address = GetDlgItem(1001)->GetWindowText();
        CString answer = Candidates(address);
        if (!answer.IsEmpty()) {
            listPopup = new CAddressChoice1Dlg(this);
            listPopup->addressText = address;
            listPopup->candidateText = answer;
            listPopup->Create();
            popup = listPopup;
        } else {
            auto* keypad = new CAddressChoice2Dlg(this);
            keypad->addressText = address;
            keypad->Create();
            popup = keypad;
            listPopup = nullptr;
        }
        CRect edit;
        GetDlgItem(1001)->GetWindowRect(&edit);
        PlaceUnder(popup, edit);
        GetDlgItem(1002)->EnableWindow(FALSE);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (wParam == IDC_ADDRESS_CHANGED && popup) {
            CString text = listPopup ? listPopup->addressText : static_cast<CAddressChoice2Dlg*>(popup)->addressText;
            GetDlgItem(1001)->SetWindowText(text);
            if (listPopup) {
                CString more = Candidates(text);
                if (!more.IsEmpty()) {
                    listPopup->candidateText = more;
                    listPopup->FillCandidateList();
                } else {
                    popup->DestroyWindow();
                    popup = nullptr;
                    Open();
                }
            }
        } else if (wParam == IDC_ADDRESS_CLOSE) {
            ++closes;
            if (popup) popup->DestroyWindow();
            popup = nullptr;
            listPopup = nullptr;
            GetDlgItem(1002)->EnableWindow(TRUE);
        }
        return CRecordingHost::OnCommand(wParam, lParam);
    }
};

CPoint RowPoint(CListBox& list, int row) {
    (void)list;
    return CPoint(20, 4 + row * 15);
}

void ClickRow(CAddressChoice1Dlg* p, int row) {
    p->list.SetCurSel(row);
    p->list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(RowPoint(p->list, row).x, RowPoint(p->list, row).y));
    CUiDriver::Pump();
}

}  // namespace

TEST(AddressChoice, CandidateSplitting) {
    AddressHost host;
    host.Create(kAddressHost);
    struct {
        const char* text;
        std::vector<CString> rows;
    } cases[] = {{"A,,B", {"A", "", "B"}}, {"A,", {"A"}}, {"", {}}};
    for (auto& c : cases) {
        auto* p = new CAddressChoice1Dlg(&host);
        p->candidateText = c.text;
        ASSERT_TRUE(p->Create());
        EXPECT_EQ(c.rows, p->candidates) << CString(c.text);
        EXPECT_EQ((int)c.rows.size(), p->list.GetCount());
        EXPECT_EQ(CString(), p->candidateText);
        p->DestroyWindow();
    }
    CUiDriver::Pump();
}

TEST(AddressChoice, FromPrefectureToKeypad) {
    AddressHost host;
    host.Create(kAddressHost);
    host.Open();
    ASSERT_NE(nullptr, host.listPopup);
    EXPECT_FALSE(host.GetDlgItem(1002)->IsWindowEnabled());
    EXPECT_EQ(4, host.listPopup->list.GetCount());
    // The popup lies under the address edit.
    CRect edit, pop;
    host.GetDlgItem(1001)->GetWindowRect(&edit);
    host.popup->GetWindowRect(&pop);
    EXPECT_EQ(edit.left, pop.left);
    EXPECT_EQ(edit.bottom, pop.top);
    // Arrow keys move only; Enter chooses.
    host.listPopup->list.SetCurSel(0);
    UiInput::Key(&host.listPopup->list, VK_DOWN);
    CUiDriver::Pump();
    EXPECT_EQ(CString(), host.GetDlgItem(1001)->GetWindowText());
    host.listPopup->list.SetCurSel(0);
    UiInput::Key(&host.listPopup->list, VK_RETURN);
    CUiDriver::Pump();
    EXPECT_EQ(CString("東京都"), host.GetDlgItem(1001)->GetWindowText());
    ASSERT_NE(nullptr, host.listPopup);
    EXPECT_EQ(CString("港区"), host.listPopup->list.GetText(1));
    ClickRow(host.listPopup, 1);
    ClickRow(host.listPopup, 0);
    EXPECT_EQ(CString("東京都港区芝"), host.GetDlgItem(1001)->GetWindowText());
    // No more candidates: the keypad under the same edit.
    ASSERT_EQ(nullptr, host.listPopup);
    ASSERT_NE(nullptr, host.popup);
    EXPECT_EQ((UINT)CAddressChoice2Dlg::IDD, host.popup->GetTemplateId());
    for (int id : {1199, 1210, 1200, 1208, 1201}) {
        host.popup->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
        CUiDriver::Pump();
    }
    EXPECT_EQ(CString("東京都港区芝1丁目2-3"), host.GetDlgItem(1001)->GetWindowText());
    host.popup->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ADDRESS_CLOSE, BN_CLICKED), 0);
    CUiDriver::Pump();
    EXPECT_EQ(nullptr, host.popup);
    EXPECT_TRUE(host.GetDlgItem(1002)->IsWindowEnabled());
}

TEST(AddressChoice, LosingActivationCloses) {
    AddressHost host;
    host.Create(kAddressHost);
    host.Open();
    ASSERT_NE(nullptr, host.listPopup);
    UiInput::Deactivate(host.listPopup);
    CUiDriver::Pump();
    EXPECT_EQ(nullptr, host.popup);
    // The host's own destroying brings no second close.
    EXPECT_EQ(1, host.closes);
    // Esc in the list closes like 閉じる.
    host.Open();
    UiInput::Key(&host.listPopup->list, VK_ESCAPE);
    CUiDriver::Pump();
    EXPECT_EQ(nullptr, host.popup);
    EXPECT_EQ(2, host.closes);
}
