// What a rewrite in place leaves when it is killed inside its overwrite, for the tests that sweep
// the cut over a file: the image's first bytes, the old file after them and, past the old end, the
// room reserved before the overwrite (zeros) or, where no room could be reserved, nothing.
#pragma once

#include <algorithm>
#include <cstddef>
#include <set>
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

}  // namespace tornwrite
