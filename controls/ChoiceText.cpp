/*
 * Splits lists of choices and masks their text, stepping by whole characters so that a byte inside
 * a multi-byte character is not taken for a separator or ASCII sign.
 */
#include "controls/ChoiceText.h"

std::vector<CString> SplitChoices(const CString& text, char separator) {
    std::vector<CString> out;
    int start = 0;
    for (int i = 0; i < text.GetLength();) {
        int n = text.CharLengthAt(i);
        if (n == 1 && text[i] == separator) {
            out.push_back(text.Mid(start, i - start));
            start = i + 1;
        }
        i += n;
    }
    // Empty pieces between separators are kept, a trailing one is not: "a,,b," gives "a", "" and
    // "b".
    if (start < text.GetLength()) out.push_back(text.Mid(start));
    return out;
}

// Stops at the first carriage return; spaces, parentheses and multi-byte characters stay: "A1 (x)"
// becomes "** (*)".
CString MaskChoiceText(const CString& choice) {
    CString out;
    for (int i = 0; i < choice.GetLength();) {
        int n = choice.CharLengthAt(i);
        unsigned char c = (unsigned char)choice[i];
        if (n == 1 && c == '\r') break;
        if (n == 1 && c >= 0x21 && c <= 0x7F && c != '(' && c != ')')
            out += '*';
        else
            out.Append(choice.GetString() + i, n);
        i += n;
    }
    return out;
}
