// Numbers read and written the same way whatever the user's locale: a figure in a file or on
// screen never changes with the decimal separator of the desktop.
#pragma once

#include <clocale>
#include <locale.h>

// The "C" locale, made once for the whole process.
locale_t ClassicLocale();

// Makes the "C" locale the calling thread's own until the end of the scope.
class CClassicLocaleScope {
public:
    CClassicLocaleScope() : m_old(uselocale(ClassicLocale())) {}
    ~CClassicLocaleScope() { uselocale(m_old); }
    CClassicLocaleScope(const CClassicLocaleScope&) = delete;
    CClassicLocaleScope& operator=(const CClassicLocaleScope&) = delete;

private:
    locale_t m_old;
};

// strtod with "." as the decimal point whatever the locale; end (when given) receives where the
// number stopped. A text without a number gives 0 with end at the text.
double ParseDoubleClassic(const char* text, const char** end = nullptr);
