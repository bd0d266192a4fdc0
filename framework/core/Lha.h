// LHA archives: reading (header levels 0 to 2; -lh0-, -lh5-, -lh6-, -lh7-, -lhd-) and writing
// (header level 2, -lh5-, or -lh0- when compression does not make a member smaller), and the
// archiver's command-line entry that backup and restore hand their command lines to.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/AfxTypes.h"
#include "core/LhaCodec.h"
#include "core/String.h"

struct LhaEntry {
    // The stored path split into its components (code page 932), as the archive holds them.
    std::vector<CString> components;
    // The stored path started with a separator (an absolute path).
    bool absolute = false;
    char method[6] = {};
    bool isFolder = false;
    // A symbolic link, a device or another special file: never extracted.
    bool isSpecial = false;
    int level = 0;
    // The system the archive was made on, as its header names it (0 in level-0 headers, which
    // only MS-DOS archivers wrote).
    char os = 0;
    int64_t time = 0;
    uint64_t size = 0;
    uint64_t packedSize = 0;
    uint16_t crc = 0;
    uint64_t headerOffset = 0;  // where the member's header starts
    uint64_t dataOffset = 0;    // where its packed data start; they end dataOffset + packedSize

    // Made where names ignore case (MS-DOS, Windows, OS/2): its names meet existing ones whatever
    // their case, as they did there.
    bool NamesIgnoreCase() const { return os == 0 || os == 'M' || os == 'W' || os == 'w' || os == '2'; }
    // The stored path with "\" between components.
    CString Path() const;
    CString Name() const { return components.empty() ? CString() : components.back(); }
};

class CLhaArchive {
public:
    CLhaArchive() = default;
    ~CLhaArchive();
    CLhaArchive(const CLhaArchive&) = delete;
    CLhaArchive& operator=(const CLhaArchive&) = delete;

    // Opens an archive (a native path) and reads its member list. False with a message (in the
    // system's code page) when it cannot be opened or a header is damaged.
    bool Open(const std::string& native, CString& error);
    const std::vector<LhaEntry>& Entries() const { return m_entries; }
    // The member's content, decompressed and handed to sink in pieces of at most kLhaPieceSize
    // bytes; its CRC is known only after the last piece, so false (with a message) also means that
    // what the sink took must be thrown away.
    bool ReadMember(const LhaEntry& entry, const LhaSink& sink, CString& error) const;
    // The member's header and packed data as they stand in the archive (to copy it unchanged).
    bool ReadRaw(const LhaEntry& entry, std::vector<BYTE>& out) const;

private:
    int m_fd = -1;
    uint64_t m_size = 0;
    std::vector<LhaEntry> m_entries;
};

// One member written at header level 2: compressed by -lh5-, stored when that is not smaller.
// components: the stored path (code page 932), the file's name last. step, when set, is told how far
// the compression has come; when it answers false nothing is made (an empty result).
std::vector<BYTE> LhaMakeMember(const std::vector<CString>& components, const BYTE* data, size_t size,
                                int64_t time, const LhaStep& step = {});

struct LhaCommandOptions {
    // Restored files take the moment of the restore instead of their member's time (files that
    // other PCs reload when they change).
    bool restoredTakeNow = false;
    // When set, extracted members are handed over here (the target's native path, a file holding
    // the checked content, the member's time) instead of being written over their target; returns
    // 0 or an errno value. A caller that holds the target open writes it through its own handle.
    std::function<int(const std::string& target, const std::string& content, int64_t time)> place;
    // When set, told now and then how far the command has come: bytes taken of the total it will
    // take (files read and compressed or members copied for a, u; members checked and unpacked for
    // x, e). When it answers false the command stops: a stopped a or u leaves the archive as it was,
    // a stopped x or e has put nothing in place. The command then fails with "中止しました".
    std::function<bool(uint64_t done, uint64_t total)> progress;
};

// Runs one archiver command line (code page 932): the command letter, switches, the archive in
// double quotes, the base folder ending with "\" in double quotes, then file patterns.
//   a  add or replace members     u  add members newer than the archived ones
//   x  extract with paths         e  extract without paths
// Switches: -r2, -x and -d1 recurse below the base folder and store the paths below it; -y never
// asks; -c and -e overwrite without comparing times. Patterns ignore case; "*.*" matches all.
// What a command killed part-way left (the temporary file of the archive it wrote, the folder it
// unpacked into) is removed by the next command on that archive or folder once its writer is gone.
// Returns 0 when every member was done; otherwise the number of failures, each named in output.
int LhaCommand(const char* commandLine, CString& output);
int LhaCommand(const char* commandLine, CString& output, const LhaCommandOptions& options);

// Case-insensitive wildcard match of a name (code page 932) against a pattern of "*" and "?";
// "*.*" matches every name, with or without a dot.
bool LhaPatternMatch(const CString& pattern, const CString& name);
