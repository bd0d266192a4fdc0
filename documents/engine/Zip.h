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

    // Opens the package at a stored path (code page 932, as the system keeps paths); false when it
    // is no zip package. The path is converted to the system's form once, here.
    bool Open(const char* path);
    // Opens the package at a path already in the system's form (UTF-8, as the file system gives it).
    bool OpenNative(const std::string& nativePath);
    // A native path must say so: it would be converted a second time.
    bool Open(const std::string&) = delete;
    void Close();
    bool IsOpen() const { return m_zip != nullptr; }
    // The members in package order (filled by Open; a package with too many members does not open).
    const std::vector<CZipMember>& Members() const { return m_members; }
    // Extracts member i. Returns 0 or the library's error number (a size beyond the bound or a
    // content that does not match its recorded size counts as a data error).
    int Read(int index, std::string& content);

private:
    struct Position {
        unsigned long long directoryOffset = 0;
        unsigned long long number = 0;
    };
    void* m_zip = nullptr;
    std::vector<CZipMember> m_members;
    std::vector<Position> m_positions;  // where each member's entry stands, taken while listing
};

class CZipWriter {
public:
    CZipWriter() = default;
    ~CZipWriter();
    CZipWriter(const CZipWriter&) = delete;
    CZipWriter& operator=(const CZipWriter&) = delete;

    // Starts a package that will appear at path (a stored path, code page 932) only when Commit
    // succeeds; the bytes go to a temporary file beside it. False when that file cannot be made.
    bool Create(const char* path);
    // The same at a path already in the system's form (UTF-8).
    bool CreateNative(const std::string& nativePath);
    bool Create(const std::string&) = delete;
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
