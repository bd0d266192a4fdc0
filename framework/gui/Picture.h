// A picture decoded from the bytes of a picture file (JPEG, PNG, GIF, BMP) by Qt's readers.
#pragma once

#include <memory>
#include <vector>

#include "gui/DC.h"

struct CPictureData;
class CPicture {
public:
    CPicture();
    ~CPicture();
    CPicture(const CPicture&) = delete;
    CPicture& operator=(const CPicture&) = delete;
    // False (and empty) when the bytes hold no picture Qt can read.
    bool Load(const std::vector<BYTE>& bytes);
    void Release();
    bool IsEmpty() const;
    int Width() const;
    int Height() const;
    // Draws the whole picture scaled into the rectangle.
    void Draw(CDC& dc, const CRect& rect) const;

private:
    std::unique_ptr<CPictureData> m_data;
};
