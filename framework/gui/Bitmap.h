// Bitmaps: pictures of a size, made blank or loaded by id from the registry of the program's own
// drawings (the resources of the system, drawn by code at first use).
#pragma once

#include <functional>
#include <memory>

#include "gui/DC.h"

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    void* bmBits;
};

// Registers the drawing of bitmap id: a width x height canvas, white at first, drawn by paint.
void AfxRegisterBitmap(UINT id, int width, int height, std::function<void(CDC& dc)> paint);
BOOL AfxIsBitmapRegistered(UINT id);

struct CBitmapData;
class CBitmap {
public:
    CBitmap();
    ~CBitmap();
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    // False when no drawing is registered for id.
    BOOL LoadBitmap(UINT id);
    // A white picture of width x height.
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    BOOL DeleteObject();
    int GetBitmap(BITMAP* info) const;
    CSize GetBitmapDimension() const;
    BOOL IsCreated() const;
    // The colour of a pixel (CLR_INVALID outside or when empty).
    COLORREF GetPixel(int x, int y) const;
    // Saves the picture as a PNG file (screenshots in tests).
    BOOL SavePng(LPCTSTR path) const;
    CBitmapData* Data() const { return m_data.get(); }

private:
    std::unique_ptr<CBitmapData> m_data;
};
