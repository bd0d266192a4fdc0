// The forced creditor-database update of the Help menu: Credit.lst and Honten.lst of the OTHER
// folder are replaced by the web server's verified copies, whatever their dates. The running
// program does not reload them; the closing message asks for a restart.
#pragma once

#include <functional>
#include <string>

#include "core/Time.h"
#include "online/UpdateList.h"

// stopped: whether a fetch that failed was broken off by 中止 (nothing told for it then, but a list
// replaced before it).
void ForceCreditDbUpdate(const CUpdateServer& server, const char* otherFolder, std::function<bool()> stopped = {});

// Replaces target with bytes whole: a temporary file beside it, flushed, renamed over it (the
// target's mode kept). False when the target is left as it was.
bool ReplaceFileWith(const char* target, const std::string& bytes);
// The moment of a list date with the seconds set to 58 (Japan time); 0 for a text without a date.
__time64_t UpdateStampOf(const char* dateText);
