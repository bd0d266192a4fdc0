// The edges of a number field, tried as a clerk types them: a text the field cannot hold (a number too
// large, letters, a fraction of a whole number, a sign or a day its kind refuses) is refused where it
// is typed (the dialog stays open on it with the text as typed and the one message of its kind, then
// Esc leaves the case as it was), and a number typed in full-width digits or between spaces is taken
// as the number it is.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <utility>
#include <vector>

#include "gui/Controls.h"
#include "testing/UiDriver.h"
#include "testing/UiInput.h"

namespace typedfield {

// What a field holds: yen of either sign, yen never below nothing, a count (no sign), a day of a
// month or a month.
enum class Kind { Yen, YenPositive, Count, Day, Month };

struct Typed {
    const char* text;
    bool taken;           // taken as the kind's number (Taken); refused otherwise
    const char* refusal;  // the message of a refusal; nullptr: the field's range
};
constexpr char kTooLarge[] = "数値が大きすぎます";
constexpr char kWhole[] = "整数を入力してください。";
constexpr char kPositive[] = "正の整数を入力してください。";
// Beyond 32 bits either way, full-width, fourteen digits with a point, letters, a fraction, a comma
// that groups no thousands, and 12,345 as a clerk may type it.
inline const Typed kYenEdges[] = {
    {"99999999999999", false, kTooLarge},   {"2147483648", false, kTooLarge},      {"-2147483649", false, kTooLarge},
    {"９９９９９９９９９９９９９９", false, kTooLarge}, {"12345678901234.5", false, kTooLarge}, {"abc", false, kWhole},
    {"1o0", false, kWhole},                 {"1e3", false, kWhole},                {"123.5", false, kWhole},
    {"１２，３４５", true, nullptr},          {" 12,345 ", true, nullptr},          {"1,00", false, kWhole},
};
// Yen with no sign: the yen edges and a sign below zero.
inline const Typed kYenPositiveEdges[] = {
    {"99999999999999", false, kTooLarge},   {"2147483648", false, kTooLarge},      {"-2147483649", false, kTooLarge},
    {"９９９９９９９９９９９９９９", false, kTooLarge}, {"abc", false, kWhole},   {"123.5", false, kWhole},
    {"１２，３４５", true, nullptr},          {" 12,345 ", true, nullptr},          {"1,00", false, kWhole},
    {"-1", false, kPositive},               {"-900,000", false, kPositive},       {"－１２，３４５", false, kPositive},
};
inline const Typed kCountEdges[] = {
    {"99999999999999", false, kTooLarge}, {"９９９９９９９９９９９９９９", false, kTooLarge}, {"abc", false, kWhole},
    {"1o0", false, kWhole},               {"12.5", false, kWhole},                     {"-1", false, kPositive},
    {"-600", false, kPositive},           {"１２，３４５", true, nullptr},               {" 12,345 ", true, nullptr},
    {"1,2345", false, kWhole},
};
inline const Typed kDayEdges[] = {
    {"32", false, nullptr},  {"45", false, nullptr},  {"99999999999999", false, nullptr}, {"-5", false, nullptr},
    {"abc", false, kWhole},  {"1.5", false, kWhole}, {"１５", true, nullptr},             {" 15 ", true, nullptr},
    {"1,5", false, kWhole},
};
inline const Typed kMonthEdges[] = {
    {"13", false, nullptr}, {"99999", false, nullptr}, {"abc", false, kWhole}, {"７", true, nullptr}, {" 7 ", true, nullptr},
};
struct Edges {
    const Typed* begin_;
    const Typed* end_;
    const Typed* begin() const { return begin_; }
    const Typed* end() const { return end_; }
};
inline Edges EdgesOf(Kind kind) {
    switch (kind) {
        case Kind::YenPositive: return {std::begin(kYenPositiveEdges), std::end(kYenPositiveEdges)};
        case Kind::Count: return {std::begin(kCountEdges), std::end(kCountEdges)};
        case Kind::Day: return {std::begin(kDayEdges), std::end(kDayEdges)};
        case Kind::Month: return {std::begin(kMonthEdges), std::end(kMonthEdges)};
        case Kind::Yen: break;
    }
    return {std::begin(kYenEdges), std::end(kYenEdges)};
}
// The number a taken edge stands for.
inline long long Taken(Kind kind) { return kind == Kind::Day ? 15 : kind == Kind::Month ? 7 : 12345; }

enum class Confirm { OkButton, EnterKey };

struct Field {
    using Open = std::function<void(const std::function<void()>& queue)>;
    using Fill = std::function<void(CDialogDriver&)>;
    using Holder = std::function<CDialog&(CDialogDriver&)>;
    Field(const char* what, UINT dialog, int edit, Open open, std::function<long long()> figure, bool adds = false,
          Fill fill = {}, bool asksAgain = false, const char* tellsOnTaken = nullptr, Holder holder = {},
          bool enterConfirms = true)
        : what(what), dialog(dialog), edit(edit), open(std::move(open)), figure(std::move(figure)), adds(adds),
          fill(std::move(fill)), asksAgain(asksAgain), tellsOnTaken(tellsOnTaken), holder(std::move(holder)),
          enterConfirms(enterConfirms) {}

    const char* what;
    UINT dialog;
    int edit;
    // The clerk's action that opens the dialog; queue() queues the dialog's script where it comes.
    Open open;
    // What the case holds for the field (empty: a figure spread over others, only seen to change).
    std::function<long long()> figure;
    bool adds;          // the figure grows by what is taken (a new line)
    Fill fill;          // what else the dialog needs before it is confirmed
    bool asksAgain;     // after OK the same dialog comes again (the next one)
    const char* tellsOnTaken;  // what the case's own rules say to 12,345, if anything
    // The dialog that holds the edit, when not the one shown (a property sheet's active page).
    Holder holder;
    bool enterConfirms;  // Enter in the edit is the dialog's OK
    Kind kind = Kind::Yen;
    const char* range = nullptr;  // a day's or a month's refusal of a number outside its range

    // The field holds another kind than yen.
    Field As(Kind k, const char* rangeText = nullptr) const {
        Field f = *this;
        f.kind = k;
        f.range = rangeText;
        return f;
    }
};

// A digits-only box turns full-width digits into plain ones as they arrive: what it shows of a typed text.
inline CString ShownByDigitsBox(const CString& typed) {
    CString shown;
    for (int i = 0; i < typed.GetLength(); ++i) {
        const BYTE lead = (BYTE)typed[i];
        const bool doubleByte = ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)) && i + 1 < typed.GetLength();
        if (!doubleByte) {
            shown += (char)lead;
            continue;
        }
        const BYTE trail = (BYTE)typed[++i];
        if (lead == 0x82 && trail >= 0x4F && trail <= 0x58) {
            shown += (char)('0' + (trail - 0x4F));
        } else {
            shown += (char)lead;
            shown += (char)trail;
        }
    }
    return shown;
}

// Tab away: the edit loses the focus and its dialog hears of it.
inline void LeaveField(CDialogDriver& d, int edit) {
    CWnd* e = d.Item(edit);
    UiInput::Key(e, VK_TAB);
    e->SendMessage(WM_KILLFOCUS);
    if (auto* box = dynamic_cast<CEdit*>(e)) box->NotifyCommand(EN_KILLFOCUS);
}

// The largest and smallest numbers of 32 bits, typed and confirmed: the dialog takes them or refuses
// them (a field of digits only, or of 16 bits, holds neither; a sum beside them may not), and
// whatever is computed from them stays within its numbers: the sanitizer build's tests reach them here.
inline void TryFieldExtremes(const Field& f) {
    if (f.kind != Kind::Yen && f.kind != Kind::YenPositive) return;
    CUiDriver& ui = CUiDriver::Instance();
    for (const char* typed : {"2147483647", "-2147483648"}) {
        SCOPED_TRACE(CString(f.what) + " [" + typed + "]");
        ui.Reset();
        f.open([&] {
            ui.OnDialog(f.dialog, [&](CDialogDriver& d) {
                CDialogDriver e = f.holder ? CDialogDriver(f.holder(d)) : d;
                e.SetText(f.edit, typed);
                if (f.fill) f.fill(e);
                LeaveField(e, f.edit);
                d.Click(IDOK);
                CUiDriver::Pump();
                if (!d.Dialog().IsEnded()) d.End(IDCANCEL);
            });
            if (f.asksAgain) ui.OnDialog(f.dialog, [](CDialogDriver& d) { d.End(IDCANCEL); });
        });
        ui.Reset();
    }
}

// Types each edge into the field, leaves it and confirms the dialog by the button and by Enter;
// snapshot() is what a refused number must leave as it was.
template <class Snapshot>
void TryField(const Field& f, Snapshot snapshot) {
    CUiDriver& ui = CUiDriver::Instance();
    for (const Typed& t : EdgesOf(f.kind)) {
        for (Confirm how : {Confirm::OkButton, Confirm::EnterKey}) {
            if (how == Confirm::EnterKey && !f.enterConfirms) continue;
            SCOPED_TRACE(CString(f.what) + " [" + t.text + "] " + (how == Confirm::OkButton ? "OK" : "Enter"));
            decltype(snapshot()) before{};
            long long figureBefore = 0;
            ui.Reset();
            bool ended = false, stayedAsTyped = false;
            f.open([&] {
                // The case as its page shows it, the moment the dialog opens.
                before = snapshot();
                if (f.figure) figureBefore = f.figure();
                ui.OnDialog(f.dialog, [&](CDialogDriver& d) {
                    CDialogDriver e = f.holder ? CDialogDriver(f.holder(d)) : d;
                    e.SetText(f.edit, t.text);
                    if (f.fill) f.fill(e);
                    // Leaving the field says nothing and leaves the text as typed.
                    LeaveField(e, f.edit);
                    EXPECT_TRUE(ui.MessageBoxes().empty()) << CString(ui.LastMessageBoxText());
                    if (how == Confirm::OkButton)
                        d.Click(IDOK);
                    else
                        UiInput::Key(e.Item(f.edit), VK_RETURN);
                    CUiDriver::Pump();
                    ended = d.Dialog().IsEnded();
                    if (ended) return;
                    stayedAsTyped = e.Text(f.edit) == t.text || e.Text(f.edit) == ShownByDigitsBox(t.text);
                    UiInput::Key(e.Item(f.edit), VK_ESCAPE);
                    CUiDriver::Pump();
                    if (!d.Dialog().IsEnded()) d.End(IDCANCEL);
                });
                if (t.taken && f.asksAgain) ui.OnDialog(f.dialog, [](CDialogDriver& d) { d.End(IDCANCEL); });
            });
            EXPECT_EQ(ended, t.taken);
            if (t.taken) {
                if (f.tellsOnTaken) {
                    ASSERT_EQ(ui.MessageBoxes().size(), 1u);
                    EXPECT_EQ(ui.MessageBoxes()[0].text, f.tellsOnTaken);
                } else {
                    EXPECT_TRUE(ui.MessageBoxes().empty()) << CString(ui.LastMessageBoxText());
                }
                if (f.figure) {
                    EXPECT_EQ(f.figure(), (f.adds ? figureBefore : 0) + Taken(f.kind));
                }
                continue;
            }
            EXPECT_TRUE(stayedAsTyped);
            ASSERT_EQ(ui.MessageBoxes().size(), 1u) << CString(ui.LastMessageBoxText());
            EXPECT_EQ(ui.MessageBoxes()[0].text, t.refusal ? t.refusal : f.range);
            if (f.figure) {
                EXPECT_EQ(f.figure(), figureBefore);
            }
            EXPECT_TRUE(snapshot() == before);
        }
    }
    TryFieldExtremes(f);
}

}  // namespace typedfield
