// The dates a case keeps as text, written in every form the program's date options write (two-digit
// years among them) and beyond 3000: the debtor list sorts by the day they name and the debtor search
// finds them by it.
#include <gtest/gtest.h>

#include <string>

#include "app/DataFolder.h"
#include "app/DebtorSort.h"
#include "app/search/SearchConditions.h"
#include "common/EraDate.h"
#include "core/CodePage.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/Date.h"
#include "model/Saikens.h"
#include "testing/UiDriver.h"

namespace stored_date_order {
namespace {

// The day itself, the day before (-1) or the day after (1), written as a clerk types it.
CString Plain(const CDate& day, int shift) {
    int y = day.year, m = day.month, d = day.day + shift;
    if (d < 1) {
        if (--m < 1) m = 12, --y;
        d = CDate(y, m, 1).GetDaysInMonth();
    } else if (d > CDate(y, m, 1).GetDaysInMonth()) {
        d = 1;
        if (++m > 12) m = 1, ++y;
    }
    return CString::Printf("%d/%d/%d", y, m, d);
}

struct Debtors {
    CCustPtrArray list;
    CDataFolderArray root;
    ~Debtors() {
        for (int i = 0; i < list.GetSize(); ++i) delete list[i];
        for (int i = 0; i < root.GetSize(); ++i) delete root[i];
    }
    CCust* Add(const char* name) {
        auto* c = new CCust;
        c->Name = name;
        auto* node = new CDataFolder;
        node->name = name;
        node->debtorIndex = (int)list.Add(c);
        root.Add(node);
        return c;
    }
    CString Order() const {
        CString names;
        for (int i = 0; i < root.GetSize(); ++i) names += (names.IsEmpty() ? "" : ",") + list[root[i]->debtorIndex]->Name;
        return names;
    }
};

// Whether the search with its inputs finds the one case.
bool Finds(CCust& c, const CSearchInputs& in) {
    CSearchCondition cond;
    return cond.Prepare(in) && cond.Test(c);
}

TEST(StoredDateOrder, EveryWrittenFormSortsAndIsFoundByItsDay) {
    const struct {
        const char* what;
        DWORD flags, extFlags;  // the date style, numeric western dates (0x400000)
        const char* kugiri;
        CDate day;
    } rows[] = {
        {"era", 0, 0, "/", CDate(2026, 6, 1)},
        {"western", 1, 0, "/", CDate(2026, 6, 1)},
        {"western numeric", 1, 0x400000, "/", CDate(2026, 6, 1)},
        {"two-digit year", 2, 0, "/", CDate(2026, 6, 1)},
        {"two-digit year numeric", 2, 0x400000, "/", CDate(2026, 6, 1)},
        {"two-digit year with dots", 2, 0x400000, ".", CDate(2026, 6, 1)},
        {"two-digit year with one digit", 2, 0x400000, "/", CDate(2005, 5, 1)},
        {"two-digit year at a year's end", 2, 0x400000, "/", CDate(2026, 12, 31)},
        {"western after 3000", 1, 0x400000, "/", CDate(3001, 1, 1)},
        {"era after 3000", 0, 0, "/", CDate(3001, 1, 1)},
    };
    CAppServices services;
    SetAppServices(&services);
    CUiDriver::Instance().Reset();
    for (const auto& r : rows) {
        services.flags = r.flags, services.extFlags = r.extFlags, services.kugiri = r.kugiri;
        const CString written = FormatDate(r.day);
        services.flags = 1, services.extFlags = 0, services.kugiri = "/";
        SCOPED_TRACE(std::string(r.what) + " " + CodePage::ToUtf8(written));
        const CString before = Plain(r.day, -1), after = Plain(r.day, 1);

        // 受任日: between the day before and the day after, whichever way round.
        Debtors d;
        d.Add("後")->Juninbi = after;
        d.Add("当")->Juninbi = written;
        d.Add("前")->Juninbi = before;
        PrepareAcceptanceKeys(d.list, 0);
        SortDebtorNodes(d.root, d.list, sortAcceptance, DirectionFor(sortAcceptance, true), 0);
        EXPECT_EQ(d.Order(), "前,当,後");
        SortDebtorNodes(d.root, d.list, sortAcceptance, DirectionFor(sortAcceptance, false), 0);
        EXPECT_EQ(d.Order(), "後,当,前");

        // The search: 受任日 and 事件終了日 from the day before find it, to the day before do not; a
        // settlement sent since the day before is found; the birthday is found on its day.
        CCust c;
        c.Juninbi = written;
        c.caseEndDate = written;
        c.Birthday = written;
        auto* claim = new CSaikens;
        claim->settlementSentDate = written;
        c.CreditList.Add(claim);
        CSearchInputs in;
        in.condition = 10;
        in.acceptFrom = before;
        EXPECT_TRUE(Finds(c, in));
        in.acceptFrom.Empty();
        in.acceptTo = before;
        EXPECT_FALSE(Finds(c, in));
        in.condition = 19;
        in.endFrom = before;
        EXPECT_TRUE(Finds(c, in));
        in.endFrom.Empty();
        in.endTo = before;
        EXPECT_FALSE(Finds(c, in));
        in.condition = 20;
        in.docSent = before;
        EXPECT_TRUE(Finds(c, in));
        in.condition = 21;
        in.birthday = Plain(r.day, 0);
        EXPECT_TRUE(Finds(c, in));
        in.birthday = after;
        EXPECT_FALSE(Finds(c, in));
    }
    // Nothing was refused or reported unreadable on the way.
    EXPECT_TRUE(CUiDriver::Instance().MessageBoxes().empty());
    SetAppServices(nullptr);
}

// A case-end date or an acceptance date kept as a note: a month or a year alone (which the case page
// keeps as typed, and which was always read as its first day), in each form a month is written, still
// sorts and is found by that day; a date written in full that names no day is unreadable, and the
// case-end search says so.
TEST(StoredDateOrder, AMonthOrYearAloneIsItsFirstDayAndAFullDateNamingNoDayIsUnreadable) {
    const struct {
        const char* stored;
        CDate day;  // the day it is read as; empty when unreadable
    } rows[] = {
        {"2026年6月", CDate(2026, 6, 1)},
        {"令和8年6月", CDate(2026, 6, 1)},
        {"2026/6", CDate(2026, 6, 1)},
        {"２０２６年６月", CDate(2026, 6, 1)},
        {" 2026年6月 ", CDate(2026, 6, 1)},
        {"2026年 6月", CDate(2026, 6, 1)},
        {"'26/06", CDate(2026, 6, 1)},
        {"'26.06", CDate(2026, 6, 1)},
        {"令和元年5月", CDate(2019, 5, 1)},
        {"2026年", CDate(2026, 1, 1)},
        {"99999999999年6月", CDate(0, 0, 0)},
        {"2026/2/30", CDate(0, 0, 0)},
        {"2027/13/5", CDate(0, 0, 0)},
        {"6月末", CDate(0, 0, 0)},
    };
    CAppServices services;
    services.flags = 1, services.kugiri = "/";
    SetAppServices(&services);
    CUiDriver& ui = CUiDriver::Instance();
    for (const auto& r : rows) {
        SCOPED_TRACE(CodePage::ToUtf8(r.stored));
        ui.Reset();
        const bool readable = r.day.year != 0;
        // Oldest first: a case with no acceptance date (none taken from its registration) first, then
        // the dates, a text naming no day last, as the filed claims and the debts sort theirs.
        Debtors d;
        d.Add("日付")->Juninbi = "2100/1/1";
        d.Add("メモ")->Juninbi = r.stored;
        d.Add("空");
        PrepareAcceptanceKeys(d.list, 0x800000);
        SortDebtorNodes(d.root, d.list, sortAcceptance, DirectionFor(sortAcceptance, true), 0);
        EXPECT_EQ(d.Order(), readable ? "空,メモ,日付" : "空,日付,メモ");

        CCust c;
        c.Name = "メモ";
        c.Juninbi = r.stored;
        c.caseEndDate = r.stored;
        auto* claim = new CSaikens;
        claim->settlementSentDate = r.stored;
        c.CreditList.Add(claim);
        const CString on = readable ? Plain(r.day, 0) : CString("2000/1/1");
        const CString before = readable ? Plain(r.day, -1) : CString("1999/12/31");
        CSearchInputs in;
        in.condition = 10;
        in.acceptFrom = on;
        EXPECT_EQ(Finds(c, in), readable);
        in.acceptTo = on;
        EXPECT_EQ(Finds(c, in), readable);
        in.acceptFrom.Empty();
        in.acceptTo = before;
        EXPECT_FALSE(Finds(c, in));
        in.condition = 20;
        in.docSent = on;
        EXPECT_EQ(Finds(c, in), readable);
        EXPECT_TRUE(ui.MessageBoxes().empty());
        // 事件終了日: found from its day, not to the day before; one naming no day is told once.
        in.condition = 19;
        in.endFrom = on;
        EXPECT_EQ(Finds(c, in), readable);
        in.endFrom.Empty();
        in.endTo = before;
        EXPECT_FALSE(Finds(c, in));
        if (readable) {
            EXPECT_TRUE(ui.MessageBoxes().empty());
        } else {
            EXPECT_EQ(ui.MessageBoxes().size(), 2u);
            EXPECT_EQ(ui.LastMessageBoxText(), "メモの事件終了日が読めません。設定し直してください");
        }
    }
    ui.Reset();
    SetAppServices(nullptr);
}

}  // namespace
}  // namespace stored_date_order
