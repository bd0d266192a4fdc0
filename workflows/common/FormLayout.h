// Rows of labelled fields for the templates of this workflow, in dialog units.
#pragma once

#include "gui/Controls.h"
#include "gui/Dialog.h"

// True for the marks that stand for a button's picture (kPostalMark, kListMark, ...).
bool IsPictureMark(const char* caption);

// Lays out one column from top to bottom: each call places its controls at m_y, moves m_y down and
// returns the column so that calls can be chained. With x 4, y 4, label width 60 and field width
// 100, Edit puts the label at (4, 6) and the field at (64, 4), and the next row starts at y 18.
// The template is held by reference and must outlive the column.
class CFormColumn {
public:
    CFormColumn(CDialogTemplate& t, int x, int y, int labelWidth, int fieldWidth)
        : m_t(t), m_x(x), m_y(y), m_lw(labelWidth), m_fw(fieldWidth) {}
    // A 12-unit control plus a gap of 2.
    static constexpr int kRow = 14;

    // A width of 0 means the column's field width; another value applies to this row alone.
    CFormColumn& Edit(const char* label, int id, DWORD style = ES_AUTOHSCROLL, int width = 0) {
        Label(label);
        m_t.EditText(id, FieldX(), m_y, width ? width : m_fw, 12, style);
        m_y += kRow;
        return *this;
    }
    // An edit with a small button after it; a button captioned with a mark shows its picture.
    CFormColumn& EditButton(const char* label, int id, int buttonId, const char* caption, int buttonWidth = 14,
                            DWORD style = ES_AUTOHSCROLL) {
        Label(label);
        // Edit and button share the field width with a gap of 2: with 100 and a 14-unit button,
        // the edit is 84 wide and the button starts 86 after FieldX().
        m_t.EditText(id, FieldX(), m_y, m_fw - buttonWidth - 2, 12, style);
        m_t.PushButton(buttonId, caption, FieldX() + m_fw - buttonWidth, m_y, buttonWidth, 12,
                       IsPictureMark(caption) ? BS_BITMAP : 0);
        m_y += kRow;
        return *this;
    }
    CFormColumn& MultiEdit(const char* label, int id, int rows, DWORD style = 0) {
        Label(label);
        // Three rows give a height of 40 and an advance of 42, level with three single rows in a
        // neighbouring column.
        m_t.EditText(id, FieldX(), m_y, m_fw, rows * kRow - 2,
                     ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | style);
        m_y += rows * kRow;
        return *this;
    }
    CFormColumn& Combo(const char* label, int id, DWORD style = CBS_DROPDOWN, int width = 0) {
        Label(label);
        // The 120 covers the opened list as well; the row still advances by kRow.
        m_t.ComboBox(id, FieldX(), m_y, width ? width : m_fw, 120, style | WS_VSCROLL);
        m_y += kRow;
        return *this;
    }
    CFormColumn& Check(const char* text, int id, int width = 0) {
        m_t.CheckBox(id, text, m_x, m_y, width ? width : m_lw + m_fw, 12);
        m_y += kRow;
        return *this;
    }
    CFormColumn& Button(const char* text, int id, int width = 0) {
        m_t.PushButton(id, text, m_x, m_y, width ? width : m_lw + m_fw, 13);
        // The button is 13 high, one more than an edit, hence the extra unit.
        m_y += kRow + 1;
        return *this;
    }
    CFormColumn& Text(const char* text, int width = 0) {
        m_t.LText(-1, text, m_x, m_y + 2, width ? width : m_lw + m_fw, 10);
        m_y += kRow;
        return *this;
    }
    CFormColumn& Skip(int dy) {
        m_y += dy;
        return *this;
    }
    int X() const { return m_x; }
    int Y() const { return m_y; }
    int FieldX() const { return m_x + m_lw; }
    int FieldWidth() const { return m_fw; }

private:
    void Label(const char* label) {
        // A null or empty label leaves its space blank, so the field keeps its place in the
        // column.
        if (label && *label) m_t.LText(-1, label, m_x, m_y + 2, m_lw - 2, 10);
    }
    CDialogTemplate& m_t;
    int m_x, m_y, m_lw, m_fw;
};
