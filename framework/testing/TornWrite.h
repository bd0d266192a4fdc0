// What a rewrite in place leaves when it is killed inside its overwrite, for the tests that sweep
// the cut over a file: the image's first bytes, the old file after them and, past the old end, the
// room reserved before the overwrite (zeros) or, where no room could be reserved, nothing.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "core/AfxTypes.h"

namespace tornwrite {

inline std::vector<BYTE> TornOverwrite(const std::vector<BYTE>& old, const std::vector<BYTE>& image, size_t cut,
                                       bool reserved) {
    cut = std::min(cut, image.size());
    const size_t length = reserved ? std::max(old.size(), image.size()) : std::max(old.size(), cut);
    std::vector<BYTE> file(length, 0);
    std::copy(old.begin(), old.end(), file.begin());
    std::copy(image.begin(), image.begin() + (std::ptrdiff_t)cut, file.begin());
    return file;
}

// Cut points from 0 to the image's length: every stride-th byte, and every byte within two of a
// sector edge, of the old end and of the image's end (where the rules change).
inline std::vector<size_t> CutPoints(size_t oldSize, size_t imageSize, size_t stride) {
    std::set<size_t> cuts;
    auto around = [&](size_t at) {
        for (size_t d = 0; d <= 4; ++d)
            if (at + d >= 2 && at + d - 2 <= imageSize) cuts.insert(at + d - 2);
    };
    for (size_t c = 0; c <= imageSize; c += std::max<size_t>(stride, 1)) cuts.insert(c);
    for (size_t s = 0; s <= imageSize; s += 512) around(s);
    around(oldSize);
    around(imageSize);
    return std::vector<size_t>(cuts.begin(), cuts.end());
}

// Writes bytes over a file in place and cuts it to their length: a file emptied and written again
// is flushed on closing by some file systems, which makes a sweep of thousands of cuts slow.
inline bool WriteInPlace(const std::string& native, const std::vector<BYTE>& bytes) {
    int fd = open(native.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = pwrite(fd, bytes.data(), bytes.size(), 0) == (ssize_t)bytes.size() && ftruncate(fd, (off_t)bytes.size()) == 0;
    return close(fd) == 0 && ok;
}

}  // namespace tornwrite
