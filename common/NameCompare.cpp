#include "common/NameCompare.h"

#include <cstring>

#include "common/TextConvert.h"

namespace {
// Full-width characters that carry no letter: blanks, punctuation, brackets and marks (0x8140 to
// 0x81FF) and the standalone voiced-sound marks; the long-vowel mark and the iteration marks stay.
bool IsIgnoredWide(unsigned char lead, unsigned char trail) {
    if (lead != 0x81) return false;
    if (trail == 0x5B) return false;                  // ー
    if (trail >= 0x52 && trail <= 0x5A) return false; // ヽヾゝゞ〃仝々〆〇
    return true;
}
}  // namespace

CString NameSortKey(const char* text) {
    CString wide(text ? text : "");
    ToKatakana(wide);  // full width, hiragana to katakana
    CString key;
    for (int i = 0; i < wide.GetLength();) {
        const int len = wide.CharLengthAt(i);
        const unsigned char c0 = (unsigned char)wide[i];
        if (len == 2) {
            const unsigned char c1 = (unsigned char)wide[i + 1];
            if (!IsIgnoredWide(c0, c1)) {
                if (c0 == 0x82 && c1 >= 0x60 && c1 <= 0x79) {
                    key += (char)c0;  // Ａ-Ｚ to ａ-ｚ
                    key += (char)(c1 + 0x21);
                } else {
                    key += wide.Mid(i, 2);
                }
            }
        } else if ((c0 >= '0' && c0 <= '9') || (c0 >= 'a' && c0 <= 'z')) {
            key += (char)c0;
        } else if (c0 >= 'A' && c0 <= 'Z') {
            key += (char)(c0 - 'A' + 'a');
        } else if (c0 >= 0xA6 && c0 <= 0xDF) {
            key += (char)c0;  // half-width kana the conversion left
        }
        i += len;
    }
    return key;
}

int CompareNamesForSort(const char* a, const char* b) {
    const CString ka = NameSortKey(a), kb = NameSortKey(b);
    const int byKey = std::strcmp(ka.GetString(), kb.GetString());
    if (byKey != 0) return byKey;
    return std::strcmp(a ? a : "", b ? b : "");
}
