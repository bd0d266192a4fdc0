// Address popups with a host that follows the hosts' steps and a small directory of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "controls/AddressChoice.h"
#include "controls/tests/GuiTestSupport.h"
#include "gui/DC.h"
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

// Alt+F4 or the close box on either popup closes it as 閉じる does: the host hears one close and
// gets its fields back, twice over with the popup opened again.
TEST(AddressChoice, AltF4ClosesEitherPopupOnce) {
    for (const char* address : {"", "東京都港区芝"}) {
        SCOPED_TRACE(*address ? "keypad" : "candidate list");
        AddressHost host;
        host.Create(kAddressHost);
        host.GetDlgItem(1001)->SetWindowText(address);
        for (int round = 1; round <= 2; ++round) {
            host.Open();
            ASSERT_NE(nullptr, host.popup);
            EXPECT_EQ(*address == 0, host.listPopup != nullptr);
            UiInput::CloseByDesktop(host.popup);
            CUiDriver::Pump();
            EXPECT_EQ(nullptr, host.popup);
            EXPECT_EQ(round, host.closes);
            EXPECT_TRUE(host.GetDlgItem(1002)->IsWindowEnabled());
        }
    }
}

// The 47 prefectures run down the list's first column and on into further columns to the right,
// which scroll sideways; each candidate shows whole in its column, and the arrow keys still step
// from one candidate to the next.
TEST(AddressChoice, CandidatesRunOnIntoFurtherColumns) {
    AddressHost host;
    host.Create(kAddressHost);
    const CString prefectures =
        "東京都,神奈川県,千葉県,埼玉県,茨城県,栃木県,群馬県,山梨県,静岡県,長野県,福島県,新潟県,秋田県,宮城県,"
        "岩手県,山形県,青森県,北海道,富山県,石川県,福井県,岐阜県,愛知県,三重県,滋賀県,京都府,奈良県,和歌山県,"
        "大阪府,兵庫県,香川県,徳島県,高知県,愛媛県,岡山県,鳥取県,島根県,広島県,山口県,福岡県,大分県,長崎県,"
        "佐賀県,熊本県,宮崎県,鹿児島県,沖縄県";
    // The prefectures, and a town list about twice as long.
    for (const CString& text : {prefectures, prefectures + "," + prefectures}) {
        auto* p = new CAddressChoice1Dlg(&host);
        p->candidateText = text;
        ASSERT_TRUE(p->Create());
        p->ShowWindow(SW_SHOW);
        CUiDriver::Pump();
        const int count = p->list.GetCount();
        ASSERT_GE(count, 47);
        CRect client, first, r;
        p->list.GetClientRect(&client);
        ASSERT_NE(LB_ERR, p->list.GetItemRect(0, &first));
        // The rows of the first column, then the top of the second beside it.
        int perColumn = 1;
        while (perColumn < count && p->list.GetItemRect(perColumn, &r) != LB_ERR && r.left == first.left) ++perColumn;
        ASSERT_LT(perColumn, count) << "one column holds every candidate";
        EXPECT_EQ(first.top, r.top);
        EXPECT_GE(r.left, first.right);
        CDC dc;
        dc.CreateCompatibleDC();
        CFont* old = dc.SelectObject(p->list.GetFont());
        int right = 0;
        for (int i = 0; i < count; ++i) {
            p->list.GetItemRect(i, &r);
            // No row below the popup's bottom, and each candidate whole in its column.
            EXPECT_LE(r.bottom, client.bottom) << p->list.GetText(i);
            EXPECT_LE(dc.GetTextExtent(p->list.GetText(i)).cx, r.Width()) << p->list.GetText(i);
            right = std::max(right, (int)r.right);
        }
        dc.SelectObject(old);
        // The longer list's further columns lie beyond the popup's width: they scroll sideways.
        if (count > 47) {
            EXPECT_GT(right, client.right);
        }
        CUiDriver::SaveWindowImage(p, CUiDriver::ScreenshotPath(count > 47 ? "address-choice-long.png" : "address-choice.png"));
        // Down steps to the next candidate, across the column's end too.
        p->list.SetCurSel(perColumn - 1);
        UiInput::Key(&p->list, VK_DOWN);
        CUiDriver::Pump();
        EXPECT_EQ(perColumn, p->list.GetCurSel());
        p->DestroyWindow();
        CUiDriver::Pump();
    }
}
