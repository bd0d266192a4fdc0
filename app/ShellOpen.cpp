/*
 * Filters targets before they reach the desktop; OpenWithDesktop applies the filter itself, so
 * callers need not.
 */
#include "app/ShellOpen.h"

#include "core/DesktopOpen.h"
#include "core/File.h"

bool IsHttpUrl(const CString& target) { return IsWebUrl(target.GetString()); }

bool IsOpenableTarget(const CString& target) {
    if (IsHttpUrl(target)) return true;
    CString lower = target;
    lower.MakeLower();
    if (lower.Find("://") >= 0) return false;
    return !target.IsEmpty() && PathExists(target) && !IsDirectory(target);
}

bool OpenWithDesktop(const CString& target) {
    // As with ShellExecute, a result of 32 or less means failure.
    return IsOpenableTarget(target) && DesktopOpen(target, DesktopVerb::open) > 32;
}
