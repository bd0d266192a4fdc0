// The administrator password of the operation restriction is kept only as a salted slow hash
// (PBKDF2-HMAC-SHA256) in the profile's password field, marked by a prefix so that a clear text
// written by an older program is recognised and replaced at the next save.
#pragma once

#include "core/String.h"

// The password a new profile starts with: the setting "DefaultAdminPassword" of section "env".
CString DefaultAdminPassword();
// True when the stored field already holds a hash.
bool IsAdminPasswordHash(const CString& stored);
// A new hash of the password (fresh random salt).
CString HashAdminPassword(const CString& password);
// Compares an entered password with the stored field (hash or old clear text) in constant time.
bool CheckAdminPassword(const CString& stored, const CString& entered);
