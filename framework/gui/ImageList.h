// Image lists: equal-sized images cut from bitmaps, a mask colour made transparent, overlays, and the
// one drag image that follows the cursor during a drag.
#pragma once

#include <memory>

#include "gui/Bitmap.h"

#define ILC_MASK 0x0001u
#define ILC_COLOR 0x0000u
#define ILC_COLOR24 0x0018u
#define ILC_COLOR32 0x0020u
#define ILD_NORMAL 0x0000u
#define ILD_TRANSPARENT 0x0001u
#define ILD_BLEND25 0x0002u
#define ILD_BLEND50 0x0004u
#define ILD_FOCUS ILD_BLEND25
#define ILD_SELECTED ILD_BLEND50
#define ILD_OVERLAYMASK 0x0F00u
#define INDEXTOOVERLAYMASK(i) ((UINT)(i) << 8)
#define CLR_NONE 0xFFFFFFFFu
#define CLR_DEFAULT 0xFF000000u

struct CImageListData;
class CImageList {
public:
    CImageList();
    ~CImageList();
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    // From registered bitmap id cut into images cx wide; mask: the transparent colour (CLR_NONE none).
    BOOL Create(UINT bitmapId, int cx, int grow, COLORREF mask);
    BOOL DeleteImageList();
    BOOL IsCreated() const;
    const void* GetSafeHandle() const { return IsCreated() ? this : nullptr; }
    // Appends the bitmap's images (cut by the list's width); mask: its transparent colour. Result the
    // index of the first added image, -1 on failure.
    int Add(CBitmap* bitmap, COLORREF mask);
    int GetImageCount() const;
    CSize GetImageSize() const;
    // Overlay number 1..15 shows image.
    BOOL SetOverlayImage(int image, int overlay);
    int GetOverlayImage(int overlay) const;
    // The colour behind the transparent pixels in ILD_NORMAL drawing (CLR_NONE: none).
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const;
    // Draws image at pt; ILD_TRANSPARENT skips the masked pixels, ILD_BLEND25/50 mixes the image
    // with the highlight colour, INDEXTOOVERLAYMASK(n) draws overlay n above it.
    BOOL Draw(CDC* dc, int image, POINT pt, UINT style);

    // The drag image: the list's image, shown at a screen point minus the hot spot.
    BOOL BeginDrag(int image, CPoint hotSpot);
    static BOOL DragEnter(CWnd* lock, CPoint point);
    static BOOL DragMove(CPoint point);
    static BOOL DragShowNolock(BOOL show);
    static BOOL DragLeave(CWnd* lock);
    static void EndDrag();
    // What the drag shows now (tests): whether a drag is on, visible, its top-left on the screen.
    static BOOL IsDragging();
    static BOOL IsDragShown();
    static CPoint GetDragTopLeft();

    CImageListData* Data() const { return m_data.get(); }

private:
    std::unique_ptr<CImageListData> m_data;
};
