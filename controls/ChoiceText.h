// Texts of the prompt dialogs and popups: choices cut at a separator, the masked display form of a
// choice, and the keypad of the address popup.
#pragma once

#include <vector>

#include "core/String.h"

// Cuts text at every separator (a single-byte character, never a trail byte): each piece before a
// separator is a choice, empty ones included; the rest after the last separator only when not empty.
std::vector<CString> SplitChoices(const CString& text, char separator);

// The choice up to its first CR, with every single-byte character from "!" to 0x7F except "(" and
// ")" shown as "*". Double-byte characters, half-width kana, spaces and control characters stay.
CString MaskChoiceText(const CString& choice);
