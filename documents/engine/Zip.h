// Zip packages (DOCX, XLSX, XLSM) read into memory and written anew, on the system's minizip.
// Every member size and the member count are bounded, so a damaged or hostile package cannot make
// the program read without end.
#pragma once

#include <string>
#include <vector>

#include "core/String.h"

struct CZipMember {
    std::string name;  // as stored in the package
    unsigned long long size = 0;  // uncompressed bytes as recorded
};

class CZipReader {
public:
    static constexpr unsigned long long kMaxMemberSize = 64ull * 1024 * 1024;
    static constexpr int kMaxMembers = 10000;

    CZipReader() = default;
    ~CZipReader() { Close(); }
    CZipReader(const CZipReader&) = delete;
    CZipReader& operator=(const CZipReader&) = delete;

    // Opens the package at a system path; false when it is no zip package.
    bool Open(const char* path);
    void Close();
    bool IsOpen() const { return m_zip != nullptr; }
    // The members in package order (filled by Open; a package with too many members does not open).
    const std::vector<CZipMember>& Members() const { return m_members; }
    // Extracts member i. Returns 0 or the library's error number (a size beyond the bound or a
    // content that does not match its recorded size counts as a data error).
    int Read(int index, std::string& content);

private:
    void* m_zip = nullptr;
    std::vector<CZipMember> m_members;
};

class CZipWriter {
public:
    CZipWriter() = default;
    ~CZipWriter();
    CZipWriter(const CZipWriter&) = delete;
    CZipWriter& operator=(const CZipWriter&) = delete;

    // Starts a package that will appear at path only when Commit succeeds; the bytes go to a
    // temporary file beside it. False when that file cannot be made.
    bool Create(const char* path);
    // Adds a deflated member; 0 or the library's error number.
    int Add(const std::string& name, const std::string& content);
    // Finishes the package and moves it to its path; 0 or an error number. Nothing is left behind
    // on failure.
    int Commit();
    // Drops the unfinished package.
    void Abandon();

private:
    void* m_zip = nullptr;
    std::string m_tempNative;
    std::string m_targetNative;
};
