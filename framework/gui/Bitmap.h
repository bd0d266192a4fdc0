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

// Pictures of the desktop icon theme built into the program, by the theme's name ("edit-find") and
// size in pixels (16 or 32): drawn with their own transparency at (x, y); false when not built in.
BOOL AfxDrawThemePicture(CDC& dc, const char* name, int size, int x, int y);
// The installed file a built-in picture was made from (tests compare the two); empty when none.
CString AfxThemePictureFile(const char* name, int size);
// The looks of a picture: as drawn, under the mouse (lighter), disabled (grey and faint).
enum { PICTURE_NORMAL = 0, PICTURE_HOT = 1, PICTURE_DISABLED = 2 };
// Gives the pixels of rect on dc's canvas the look of state; pixels of colour face stay as they are.
void AfxApplyPictureState(CDC& dc, const CRect& rect, UINT state, COLORREF face);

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
