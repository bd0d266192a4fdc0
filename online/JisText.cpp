#include "online/JisText.h"

#include <cstring>
#include <string>

#include "online/MIMECode.h"

namespace {

const char kEscKanji[] = "\x1B$@";
const char kEscRoman[] = "\x1B(J";
// "〓" (GETA MARK) in JIS X 0208.
const unsigned kGeta = 0x222E;

// Cells of JIS X 0208 that hold a character, as ranges of codes.
bool IsJisX0208(unsigned code) {
    static const unsigned kRanges[][2] = {
        {0x2121, 0x217E}, {0x2221, 0x222E}, {0x223A, 0x2241}, {0x224A, 0x2250}, {0x225C, 0x226A},
        {0x2272, 0x2279}, {0x227E, 0x227E}, {0x2330, 0x2339}, {0x2341, 0x235A}, {0x2361, 0x237A},
        {0x2421, 0x2473}, {0x2521, 0x2576}, {0x2621, 0x2638}, {0x2641, 0x2658}, {0x2721, 0x2741},
        {0x2751, 0x2771}, {0x2821, 0x2840}, {0x3021, 0x4F53}, {0x5021, 0x7426},
    };
    const unsigned cell = code & 0xFF;
    if (cell < 0x21 || cell > 0x7E) return false;
    for (const auto& r : kRanges)
        if (code >= r[0] && code <= r[1]) return true;
    return false;
}

// Shift_JIS bytes to the JIS row/cell code (not checked against the character set).
unsigned SjisToJis(unsigned char lead, unsigned char trail) {
    unsigned row = lead <= 0x9F ? lead - 0x70 : lead - 0xB0;  // doubled later
    row <<= 1;
    unsigned cell = trail;
    if (cell < 0x9F) {
        --row;
        cell -= cell >= 0x80 ? 0x20 : 0x1F;
    } else {
        cell -= 0x7E;
    }
    return (row << 8) | cell;
}


// Full-width forms of the half-width katakana 0xA1..0xDF (code page 932 text of this source).
const char kHalfToFull[] = "。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜";
const char kVoicedBase[] = "カキクケコサシスセソタチツテトハヒフヘホウ";
const char kVoiced[] = "ガギグゲゴザジズゼゾダヂヅデドバビブベボヴ";
const char kSemiVoicedBase[] = "ハヒフヘホ";
const char kSemiVoiced[] = "パピプペポ";

// The voiced form of a full-width character from one of the tables above; false when it has none.
bool Merge(unsigned char& lead, unsigned char& trail, const char* bases, const char* merged) {
    for (size_t i = 0; bases[i] && bases[i + 1]; i += 2) {
        if ((unsigned char)bases[i] == lead && (unsigned char)bases[i + 1] == trail) {
            lead = (unsigned char)merged[i];
            trail = (unsigned char)merged[i + 1];
            return true;
        }
    }
    return false;
}

}  // namespace

int ConvertSjisToJis(const char* source, CString& target) {
    std::string out;
    bool kanji = false;
    auto putJis = [&](unsigned code) {
        if (!kanji) {
            out += kEscKanji;
            kanji = true;
        }
        out += (char)(code >> 8);
        out += (char)(code & 0xFF);
    };
    const unsigned char* p = (const unsigned char*)(source ? source : "");
    while (*p) {
        unsigned char lead = p[0];
        if (IsSjisLeadByte(lead)) {
            if (!IsSjisTrailByte(p[1])) {
                putJis(kGeta);  // a lead byte without its trail byte
                ++p;
                continue;
            }
            unsigned code = SjisToJis(lead, p[1]);
            putJis(IsJisX0208(code) ? code : kGeta);
            p += 2;
        } else if (lead >= 0xA1 && lead <= 0xDF) {
            unsigned char fl = (unsigned char)kHalfToFull[(lead - 0xA1) * 2];
            unsigned char ft = (unsigned char)kHalfToFull[(lead - 0xA1) * 2 + 1];
            ++p;
            if (*p == 0xDE && Merge(fl, ft, kVoicedBase, kVoiced))
                ++p;
            else if (*p == 0xDF && Merge(fl, ft, kSemiVoicedBase, kSemiVoiced))
                ++p;
            putJis(SjisToJis(fl, ft));
        } else if (lead >= 0x80) {
            putJis(kGeta);  // 0x80, 0xA0, 0xFD..0xFF: no character
            ++p;
        } else {
            if (kanji) {
                out += kEscRoman;
                kanji = false;
            }
            out += (char)lead;
            ++p;
        }
    }
    if (kanji) out += kEscRoman;
    target = CString(std::move(out));
    return target.GetLength();
}

CString EncodeMimeHeaderWord(const char* text) {
    CString jis;
    ConvertSjisToJis(text, jis);
    CBase64 codec;
    return "=?iso-2022-jp?B?" + codec.Encode(jis.GetString(), jis.GetLength()) + "?=";
}

CString MakeSenderText(const char* displayName, const char* address) {
    return EncodeMimeHeaderWord(displayName) + " <" + address + ">";
}
