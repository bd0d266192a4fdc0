/*
 * Reads and writes zip packages through minizip, with whole members held in strings. Opening a
 * package lists its members and their directory positions once, and reads then go by index into
 * that list. Writing goes to a temporary file beside the target: create, add members, then commit,
 * which renames it over the target. Without a commit the temporary file is removed and the target
 * stays as it was.
 */
#include "documents/engine/Zip.h"

#include <unzip.h>
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <unistd.h>

#include "core/Paths.h"

namespace {
const int kDataError = UNZ_BADZIPFILE;
}

bool CZipReader::Open(const char* path) { return OpenNative(ToNativePath(path)); }

// Any failure while listing goes through Close, so a false return leaves no handle and no
// half-filled list.
bool CZipReader::OpenNative(const std::string& nativePath) {
    Close();
    unzFile z = unzOpen64(nativePath.c_str());
    if (!z) return false;
    m_zip = z;
    unz_global_info64 gi;
    if (unzGetGlobalInfo64(z, &gi) != UNZ_OK || gi.number_entry > (ZPOS64_T)kMaxMembers) {
        Close();
        return false;
    }
    int rc = unzGoToFirstFile(z);
    std::vector<char> name;
    while (rc == UNZ_OK) {
        // Counted again during the walk, so the limit does not depend on the number the package
        // declares.
        if ((int)m_members.size() >= kMaxMembers) {
            Close();
            return false;
        }
        // The library copies at most the buffer's size and ends the name only when it fits: ask
        // for the name's length first, then read it into room for the name and its end.
        unz_file_info64 info;
        unz64_file_pos at;
        if (unzGetCurrentFileInfo64(z, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
            unzGetFilePos64(z, &at) != UNZ_OK) {
            Close();
            return false;
        }
        name.assign((size_t)info.size_filename + 1, '\0');
        if (unzGetCurrentFileInfo64(z, &info, name.data(), (uLong)name.size(), nullptr, 0, nullptr, 0) != UNZ_OK) {
            Close();
            return false;
        }
        m_members.push_back({std::string(name.data(), (size_t)info.size_filename),
                             (unsigned long long)info.uncompressed_size});
        // Kept in step with m_members: one index serves both vectors.
        m_positions.push_back({(unsigned long long)at.pos_in_zip_directory, (unsigned long long)at.num_of_file});
        rc = unzGoToNextFile(z);
    }
    // Only the end-of-list code means the whole directory was read; another code rejects the
    // package.
    if (rc != UNZ_END_OF_LIST_OF_FILE) {
        Close();
        return false;
    }
    return true;
}

void CZipReader::Close() {
    if (m_zip) unzClose((unzFile)m_zip);
    m_zip = nullptr;
    m_members.clear();
    m_positions.clear();
}

// Returns 0 or a minizip error code, and content is empty after any error. The size limit is
// tested before the buffer is allocated from the declared size.
int CZipReader::Read(int index, std::string& content) {
    content.clear();
    if (!m_zip || index < 0 || index >= (int)m_members.size()) return UNZ_PARAMERROR;
    unzFile z = (unzFile)m_zip;
    unsigned long long size = m_members[(size_t)index].size;
    if (size > kMaxMemberSize) return kDataError;
    // Straight to the member's entry, noted while listing: no walk of the package per member.
    unz64_file_pos at;
    at.pos_in_zip_directory = (ZPOS64_T)m_positions[(size_t)index].directoryOffset;
    at.num_of_file = (ZPOS64_T)m_positions[(size_t)index].number;
    int rc = unzGoToFilePos64(z, &at);
    if (rc != UNZ_OK) return rc;
    rc = unzOpenCurrentFile(z);
    content.resize((size_t)size);
    size_t got = 0;
    while (got < size) {
        // Reads at most 1 MiB at a time: 2.5 MiB takes at least three calls. A failed open also
        // ends up here or at the extra read below, as a negative result.
        int n = unzReadCurrentFile(z, content.data() + got, (unsigned)std::min<unsigned long long>(size - got, 1u << 20));
        if (n < 0) {
            unzCloseCurrentFile(z);
            content.clear();
            return n;
        }
        if (n == 0) break;
        got += (size_t)n;
    }
    // One more byte is asked for to prove that the data ends where the directory says; a longer or
    // shorter member is a data error.
    char extra;
    int more = unzReadCurrentFile(z, &extra, 1);
    rc = unzCloseCurrentFile(z);  // checks the CRC once everything was read
    if (got != size || more != 0) {
        content.clear();
        return kDataError;
    }
    if (rc != UNZ_OK) {
        content.clear();
        return rc;
    }
    return 0;
}

CZipWriter::~CZipWriter() { Abandon(); }

bool CZipWriter::Create(const char* path) { return CreateNative(ToNativePath(path)); }

bool CZipWriter::CreateNative(const std::string& nativePath) {
    Abandon();
    m_targetNative = nativePath;
    // The same directory keeps the later rename within one file system. mkstemp replaces the X's
    // in place, so the name is stored only after the call, and its descriptor is closed because
    // minizip opens the file by name.
    std::string tmpl = m_targetNative + ".tmp-XXXXXX";
    int fd = mkstemp(tmpl.data());
    if (fd < 0) return false;
    close(fd);
    m_tempNative = tmpl;
    m_zip = zipOpen64(m_tempNative.c_str(), APPEND_STATUS_CREATE);
    if (!m_zip) {
        unlink(m_tempNative.c_str());
        m_tempNative.clear();
        return false;
    }
    return true;
}

int CZipWriter::Add(const std::string& name, const std::string& content) {
    if (!m_zip) return ZIP_PARAMERROR;
    zip_fileinfo zi = {};
    time_t now = time(nullptr);
    struct tm tm;
    localtime_r(&now, &tm);
    zi.tmz_date.tm_sec = (uInt)tm.tm_sec;
    zi.tmz_date.tm_min = (uInt)tm.tm_min;
    zi.tmz_date.tm_hour = (uInt)tm.tm_hour;
    zi.tmz_date.tm_mday = (uInt)tm.tm_mday;
    zi.tmz_date.tm_mon = (uInt)tm.tm_mon;
    // struct tm counts years from 1900, so 124 becomes 2024; the month stays zero-based, as
    // minizip expects.
    zi.tmz_date.tm_year = (uInt)(tm.tm_year + 1900);
    int rc = zipOpenNewFileInZip64((zipFile)m_zip, name.c_str(), &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                   Z_DEFAULT_COMPRESSION, content.size() >= 0xFFFFFFFFull ? 1 : 0);
    if (rc != ZIP_OK) return rc;
    // Empty content skips the write but still leaves an entry of size zero.
    if (!content.empty()) {
        rc = zipWriteInFileInZip((zipFile)m_zip, content.data(), (unsigned)content.size());
        if (rc != ZIP_OK) {
            zipCloseFileInZip((zipFile)m_zip);
            return rc;
        }
    }
    return zipCloseFileInZip((zipFile)m_zip);
}

// The archive must be closed before the rename, since closing writes the central directory. If
// either step fails, the temporary file is deleted and the old target remains. Clearing
// m_tempNative leaves the destructor nothing to remove.
int CZipWriter::Commit() {
    if (!m_zip) return ZIP_PARAMERROR;
    int rc = zipClose((zipFile)m_zip, nullptr);
    m_zip = nullptr;
    if (rc == ZIP_OK && rename(m_tempNative.c_str(), m_targetNative.c_str()) != 0) rc = ZIP_ERRNO;
    if (rc != ZIP_OK) unlink(m_tempNative.c_str());
    m_tempNative.clear();
    return rc;
}

// Runs before each create and on destruction; the null handle and empty name make repeated calls
// harmless.
void CZipWriter::Abandon() {
    if (m_zip) zipClose((zipFile)m_zip, nullptr);
    m_zip = nullptr;
    if (!m_tempNative.empty()) unlink(m_tempNative.c_str());
    m_tempNative.clear();
}
