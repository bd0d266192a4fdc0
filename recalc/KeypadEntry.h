// The key grammar of the keypad entry windows: one text per field, the active field, the kind of
// row, and what every key does to them. The keypad dialogs draw this state and hand the texts to
// their owner; nothing here knows of windows.
#pragma once

#include "core/AfxTypes.h"
#include "core/String.h"
#include "recalc/HistoryEntry.h"

class CKeypadEntry {
public:
    // The plain keypad, the one with the agreed repayment date (late damages), the advance-interest one.
    enum Variant { plain = 0, agreedDate = 1, advance = 2 };
    // Fields, in the order of "次" where the variant has them.
    enum Field {
        none = 0, rate, year, month, day, year2, month2, day2, amount, repayment, advanceAmount, fieldCount
    };
    // Keys the window passes on (besides the buttons).
    enum Key { keyBack = 1, keyTab, keyNumpadPlus, keyDelete, keyPoint };

    explicit CKeypadEntry(Variant variant);

    // Start of the window: an empty rate and year get their defaults, the year form follows FLAGS
    // bit 0x8 (era years). rateSetting: RATE, percent * 100.
    void Start(DWORD flags, int rateSetting);
    // Which rate of a row a change keypad shows: the one its owner's runs start from (a loan's own
    // runs start from the keyed rates, the combined history keeps the applied ones). 決定 writes it
    // back as both rates.
    enum PresetRate { keyedRate, appliedRate };
    // Presets for a row being changed: its texts, the rate field active.
    void Preset(const CTorihiki& row, bool eraYears, PresetRate shown);

    Variant GetVariant() const { return m_variant; }
    const CString& Text(int field) const { return m_text[field]; }
    void SetText(int field, const char* text) { m_text[field] = text; }
    int Active() const { return m_active; }
    int Kind() const { return m_kind; }
    bool Fresh() const { return m_fresh; }
    bool PendingPoint() const { return m_pendingPoint; }
    bool Western() const { return m_western; }
    bool PointEnabled() const { return m_active == rate; }
    CString remark;

    // Buttons.
    void Digit(int d);
    void Point();
    void ClearEntry();  // CE
    void BackSpace();   // ←
    void Next(bool backward = false);
    void ClickField(int field);
    void SetKind(int kind);
    void Toggle();      // 切替: borrowing <-> repayment
    void Sign();        // +/-
    // 西暦を使用: true for western years. The caller keeps FLAGS bit 0x8 (set for era years).
    void SetWestern(bool western);
    // Keyboard: a digit character ('0'..'9'), '.', or a Key. False when the key takes the dialog's
    // normal course.
    bool PressKey(int key, bool shift);

    // A character typed that no key of the keypad takes (a letter with no button of its own).
    void RefuseCharacter();
    // Why the last key left the fields as they were (a digit past what the field holds, a point off
    // the rate, a character, no field to take it); empty when it was taken. The keypad tells it.
    const CString& Refusal() const { return m_refusal; }

    // The label before the amount (plain and agreed-date keypads).
    CString AmountLabel() const;
    // The keypad's own check; false with the message to show.
    bool Validate(CString& message);
    // After the owner stored a new row: onto the month (the year after December), the kind by FLAGS
    // bit 0x200000 (the advance keypad keeps its kind).
    void PrepareNextRow(DWORD flags, bool shift = false);
    // The texts the owner reads.
    CKeyedRow ToKeyedRow() const;

private:
    bool Has(int field) const;
    int Step(int from, bool backward) const;
    void Enter(int field);
    CString ConvertYear(const CString& text, int monthField, bool toWestern) const;

    Variant m_variant;
    CString m_text[fieldCount];
    int m_active = none;
    int m_kind = 0;
    bool m_fresh = false;
    bool m_pendingPoint = false;
    bool m_western = true;
    CString m_refusal;
};
