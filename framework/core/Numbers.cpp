#include "core/Numbers.h"

#include <cstdlib>

locale_t ClassicLocale() {
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    return classic;
}

double ParseDoubleClassic(const char* text, const char** end) {
    if (!text) {
        if (end) *end = text;
        return 0.0;
    }
    char* stop = nullptr;
    double v = strtod_l(text, &stop, ClassicLocale());
    if (end) *end = stop;
    return v;
}
