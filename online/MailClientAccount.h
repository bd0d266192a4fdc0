// The outgoing-mail settings of the user's mail program, for the account dialog's button: the first
// profile of Thunderbird (profiles.ini below homeFolder/.thunderbird), its first SMTP server's host
// name and its first identity's address. Both are emptied when nothing is found.
#pragma once

#include "core/String.h"

void ReadMailClientAccount(const char* homeFolder, CString& server, CString& address);
