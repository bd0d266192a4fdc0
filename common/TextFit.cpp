#include "common/TextFit.h"

#include <cstring>

#include "common/TextConvert.h"

namespace {

const char kMincho[] = "ＭＳ 明朝";
const char kPMincho[] = "ＭＳ Ｐ明朝";

// One step smaller, never below the smallest size (nor above the size it starts from).
int Smaller(int size, int step) {
    int next = size - step;
    if (next >= kMinFitPointSize) return next;
    return size < kMinFitPointSize ? size : kMinFitPointSize;
}
int Shrink(int size) { return Smaller(size, 5); }

// Wraps the text; draw may be empty (measure only). Returns the y below the last line.
int Wrap(ITextMeasurer& m, const TextDrawFn* draw, int x, int y, int width, const CString& text) {
    int whole = m.TextWidth(text), height = m.TextHeight(text);
    // A short text goes out whole, unless it holds line breaks: those lines go out one by one below.
    if (width >= whole && text.Find('\n') < 0) {
        if (draw) (*draw)(x + 1, -y, text);
        return y + height;
    }
    const int limit = width - m.TextWidth("あ");
    int cy = y, lineHeight = height;
    CString line;
    auto output = [&] {
        if (draw && !line.IsEmpty()) (*draw)(x + 1, -cy, line);
        cy += lineHeight;
        line.Empty();
    };
    for (const char* p = text.GetString(); *p;) {
        int l = MbCharLen(p);
        CString ch(p, l);
        p += l;
        if (l == 1 && ch[0] == '\n') {
            output();
            continue;
        }
        if (l == 1 && ch[0] == '\r') continue;  // a CR of CR LF is no character to draw
        CString candidate = line + ch;
        lineHeight = m.TextHeight(candidate);
        if (m.TextWidth(candidate) < limit) {
            line = candidate;
        } else if (IsLineStartForbidden(ch)) {
            line = candidate;
            output();
        } else {
            output();
            line = ch;
        }
    }
    if (!line.IsEmpty()) output();
    return cy;
}

}  // namespace

bool IsLineStartForbidden(const char* ch) {
    static const char kForbidden[] = "。、．，ー！「」・？゛゜‐’”）〉』】っゃゅょぁぃぅぇぉッャュョァィゥェォヵヶ";
    if (!ch || MbCharLen(ch) != 2) return false;
    for (const char* p = kForbidden; *p; p += 2)
        if (p[0] == ch[0] && p[1] == ch[1]) return true;
    return false;
}

int DrawTextCentered(ITextMeasurer& m, const TextDrawFn& draw, int x, int y, int width, const CString& text,
                     int pointSize) {
    int size = pointSize;
    m.SelectFont(kMincho, size);
    int d = (width - m.TextWidth(text)) / 2;
    if (d <= 0) {
        size = Shrink(pointSize);
        m.SelectFont(kMincho, size);
        d = (width - m.TextWidth(text)) / 2;
        while (d < 0 && size > kMinFitPointSize) {
            size = Shrink(size);
            m.SelectFont(kMincho, size);
            d = (width - m.TextWidth(text)) / 2;
        }
    }
    draw(x + d, -y, text);
    m.RestoreFont();
    return size;
}

int DrawTextLeft(ITextMeasurer& m, const TextDrawFn& draw, int x, int y, int width, const CString& text,
                 int pointSize) {
    int size = pointSize;
    m.SelectFont(kMincho, size);
    int margin = m.MarginX();
    if (margin == 0) margin = 1;
    if (m.TextWidth(text) < width - margin) {
        draw(x + margin, -y, text);
    } else {
        size = Smaller(pointSize, 10);
        m.SelectFont(kMincho, size);
        while (width - margin < m.TextWidth(text) && size > kMinFitPointSize) {
            size = Shrink(size);
            m.SelectFont(kMincho, size);
        }
        draw(x + 1, -y, text);
    }
    m.RestoreFont();
    return size;
}

int DrawTextRight(ITextMeasurer& m, const TextDrawFn& draw, int x, int y, int width, const CString& text,
                  int pointSize) {
    int size = pointSize;
    m.SelectFont(kMincho, size);
    int margin = m.MarginX();
    int d = width - margin - m.TextWidth(text);
    if (d <= 1) {
        size = Shrink(pointSize);
        m.SelectFont(kMincho, size);
        d = width - margin - m.TextWidth(text);
        while (d < 1 && size > kMinFitPointSize) {
            size = Shrink(size);
            m.SelectFont(kMincho, size);
            d = width - margin - m.TextWidth(text);
        }
    }
    draw(x + d, -y, text);
    m.RestoreFont();
    return size;
}

int DrawTextWrapped(ITextMeasurer& m, const TextDrawFn& draw, int x, int y, int width, const CString& text) {
    return Wrap(m, &draw, x, y, width, text);
}

int MeasureTextWrapped(ITextMeasurer& m, int y, int width, const CString& text) {
    return Wrap(m, nullptr, 0, y, width, text) + 3;
}

int DrawTextWrappedShrink(ITextMeasurer& m, const TextDrawFn& draw, int x, int y, int width, int height,
                          const CString& text, int pointSize) {
    int drawn = pointSize;
    m.SelectFont(kPMincho, pointSize);
    while (MeasureTextWrapped(m, y, width, text) >= y + height) {
        int size = Shrink(drawn);
        if (size == drawn) break;  // at the smallest size: drawn there as it is
        m.RestoreFont();
        m.SelectFont(kMincho, size);
        drawn = size;
    }
    DrawTextWrapped(m, draw, x, y, width, text);
    m.RestoreFont();
    return drawn;
}
