// A named lock held by one process at a time (the single-instance check of the program and the
// updater's wait for it). It is a lock on a small file in the user's runtime folder and ends with
// the process that holds it, however that process ends.
#pragma once

#include <string>

class CNamedMutex {
public:
    CNamedMutex() = default;
    ~CNamedMutex() { Release(); }
    CNamedMutex(const CNamedMutex&) = delete;
    CNamedMutex& operator=(const CNamedMutex&) = delete;

    // Takes the lock; false when another holder (this process or another) has it.
    bool Create(const char* name);
    void Release();
    bool IsHeldByMe() const { return m_fd >= 0; }
    // True while any process holds the named lock; does not disturb the holder.
    static bool IsHeld(const char* name);
    // The lock file for a name (the name made into a safe file name).
    static std::string LockFilePath(const char* name);

private:
    int m_fd = -1;
};
