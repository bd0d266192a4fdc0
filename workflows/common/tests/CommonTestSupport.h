// A small workflow menu for the host and its pages, and a case with every debtor field filled.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "common/EraDate.h"
#include "core/Paths.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "testing/UiDriver.h"
#include "workflows/common/MenuCommon.h"
#include "workflows/common/WorkflowServices.h"

// Implements the menu interface with public fields: a test sets cust, readOnly, openAt or tab
// first and then opens the host, whose queries read those fields back at the time of the call. It
// does not own cust, so the case must outlive the menu's use.
class FakeMenu : public IWorkflowMenu {
public:
    FakeMenu() {
        // The static local makes the registration run once per process, however many menus the
        // tests create. It has to come before Create, which looks the template up by the same
        // number, 9187.
        static const bool reg = AfxRegisterDialogTemplate(
            CDialogTemplate(9187, "業務メニュー", 620, 320).CheckBox(1148, "債務者一覧に◎マークを付ける", 4, 300, 200, 12));
        (void)reg;
        window.Create(9187, nullptr);
        window.ShowWindow(SW_SHOW);
    }
    ~FakeMenu() override {
        if (window.m_hWnd) window.DestroyWindow();
    }
    CCust* GetCase() const override { return cust; }
    bool IsReadOnly() const override { return readOnly; }
    bool IsInitialising() const override { return initialising; }
    bool HasOpenAtRequest() const override { return openAt; }
    int OpenAtTab() const override { return tab; }
    // Records the key and reports it as handled, so a test can read from keys which function keys
    // reached the menu and in what order.
    BOOL HandleFunctionKey(MSG* msg) override {
        keys.push_back((UINT)msg->wParam);
        return TRUE;
    }
    CWnd* MenuWindow() override { return &window; }

    CCust* cust = nullptr;
    bool readOnly = false, initialising = true, openAt = false;
    int tab = 0;
    std::vector<UINT> keys;
    CDialog window;
};

// The host made as the menu makes it.
inline std::unique_ptr<CMenuCommon> OpenHost(FakeMenu& menu) {
    auto host = std::make_unique<CMenuCommon>(menu);
    // EXPECT rather than ASSERT, because ASSERT needs a function that returns void. A failed
    // Create is reported, and the host is still handed back.
    EXPECT_TRUE(host->Create(CMenuCommon::IDD, menu.MenuWindow()));
    return host;
}

inline void FillDebtor(CCust& c) {
    c.Name = "山田太郎";
    c.Counter = "本店窓口";
    c.Houshin = "任意整理（分割）";
    c.Yomi = "やまだたろう";
    c.Juninbi = FormatDate(CDate(2024, 4, 1));
    c.Created = CTime(2024, 4, 2, 0, 0, 0);
    c.staffInCharge = "鈴木";
    c.staffStartDate = "令和6年4月1日";
    c.Birthday = "1970/1/2";
    c.OldName = "佐藤太郎";
    c.oldNameYomi = "さとうたろう";
    c.Sex = "男";
    c.ChoushuTantou = "田中";
    c.CheckMark = "★";
    // Set together with CheckMark, by OR so that the other bits of flags stay.
    c.flags |= CCust::flagCheckMark;
    c.Postcode = "100-0001";
    c.NumberID = "A-12";
    c.Address1 = "東京都千代田区千代田1-1";
    c.Address2 = "ABCビル101";
    c.Born = "東京都港区";
    c.OldAddress = "大阪府大阪市北区";
    c.Tel = "03-1234-5678";
    c.MobilePhone = "090-0000-0000";
    c.EMail = "taro@example.jp";
    c.Introduce = "知人";
    c.Attention = "夜間は連絡不可";
    c.Successor.name = "山田花子";
    c.EmergencyAddress = "埼玉県さいたま市";
    c.EmergencyTel = "048-000-0000";
    c.OfficeName = "山田商店";
    c.OfficeTel = "03-9999-0000";
    c.Agreement = "20%";
    c.depositBalance = 123456;
    c.FlagCorp = 0;
    c.PresidentName = "";
    c.FlagCorva = 1;
    c.flags2 |= CCust::flag2NoNoticeYet;
    c.Comment = "備考の行";
    c.caseEndDate = "令和7年1月1日";
    c.Jininbi = "";
    c.KeiyakuMethod = "対面";
    c.checker = "高橋";
    c.sendToPostcode = "150-0001";
    c.sendToAddress = "東京都渋谷区神宮前";
}

// The stored bytes of a case (the in-memory mark left out).
inline std::vector<BYTE> CaseBytes(CCust& c) {
    const DWORD flags = c.flags;
    // Clearing the modified bit lets the bytes of two snapshots be compared even if just one was
    // taken after an edit. The full flags are put back below, so the case itself comes out
    // unchanged.
    c.flags &= ~(DWORD)CCust::flagModified;
    CMemFile f;
    {
        // The archive buffers what it writes. It is closed, and its block left, before f.Data() is
        // read, or the end of the bytes could be absent.
        CArchive ar(&f, CArchive::store);
        c.Serialize(ar);
        ar.Close();
    }
    c.flags = flags;
    return f.Data();
}

inline CString Shot(const char* name) { return CUiDriver::ScreenshotPath(name); }
// A page shown whole (its template's size in dialog units) and saved as a screenshot.
// The page at the size its template gives (in the dialog font's units).
inline void ShotPage(CWnd& page, const char* name) {
    CUiDriver::Pump();
    EXPECT_TRUE(CUiDriver::SaveWindowImage(&page, Shot(name)));
}
