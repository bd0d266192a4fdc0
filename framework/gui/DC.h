// Drawing: CDC over a painter of a window, an image or a printer; fonts, pens and brushes.
// Colours are 0x00BBGGRR (RGB()). Coordinates are logical units of the mapping mode (device pixels in MM_TEXT).
#pragma once

#include <memory>

#include "gui/Wnd.h"

// Font weights and character sets
#define FW_NORMAL 400
#define FW_BOLD 700
#define DEFAULT_CHARSET 1
#define SHIFTJIS_CHARSET 128
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define FF_DONTCARE 0
#define FF_MODERN 0x30
#define LF_FACESIZE 32

struct LOGFONT {
    LONG lfHeight;  // < 0: character height in pixels; > 0: cell height; 0: default
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
};
typedef LOGFONT* LPLOGFONT;

// The Qt family that stands in for a font face (the Windows Japanese faces map to Noto CJK JP).
CString AfxSubstituteFontFace(const char* face);

struct CFontData;
class CFont {
public:
    CFont();
    ~CFont();
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                    BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                    BYTE pitchAndFamily, LPCTSTR faceName);
    BOOL CreateFontIndirect(const LOGFONT* lf);
    // pointSize in tenths of a point.
    // With a device context the height is in that context's logical units.
    BOOL CreatePointFont(int pointSize, LPCTSTR faceName, class CDC* dc = nullptr);
    BOOL DeleteObject();
    int GetLogFont(LOGFONT* lf) const;
    BOOL IsCreated() const { return m_created; }
    CFontData* Data() const { return m_data.get(); }

private:
    std::unique_ptr<CFontData> m_data;
    BOOL m_created = FALSE;
};

#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_NULL 5

class CPen {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    BOOL CreatePen(int style, int width, COLORREF color) {
        m_style = style, m_width = width, m_color = color, m_created = TRUE;
        return TRUE;
    }
    int m_style = PS_SOLID;
    int m_width = 1;
    COLORREF m_color = 0;
    BOOL m_created = FALSE;
};

class CBrush {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    BOOL CreateSolidBrush(COLORREF color) {
        m_color = color, m_null = FALSE;
        return TRUE;
    }
    COLORREF m_color = 0xFFFFFF;
    BOOL m_null = FALSE;
};

// DrawText formats
#define DT_TOP 0x0000u
#define DT_LEFT 0x0000u
#define DT_CENTER 0x0001u
#define DT_RIGHT 0x0002u
#define DT_VCENTER 0x0004u
#define DT_BOTTOM 0x0008u
#define DT_WORDBREAK 0x0010u
#define DT_SINGLELINE 0x0020u
#define DT_NOCLIP 0x0100u
#define DT_CALCRECT 0x0400u
#define DT_NOPREFIX 0x0800u
#define DT_END_ELLIPSIS 0x8000u
#define TRANSPARENT 1
#define OPAQUE 2
#define TA_LEFT 0u
#define TA_RIGHT 2u
#define TA_CENTER 6u
#define TA_TOP 0u
#define TA_BOTTOM 8u
#define TA_BASELINE 24u
// Mapping modes: MM_TEXT is device pixels, y down; the metric and English ones and MM_TWIPS have y up.
#define CLR_INVALID 0xFFFFFFFFu
#define MM_TEXT 1
#define MM_LOMETRIC 2    // 0.1 mm
#define MM_HIMETRIC 3    // 0.01 mm
#define MM_LOENGLISH 4   // 0.01 inch
#define MM_HIENGLISH 5   // 0.001 inch
#define MM_TWIPS 6       // 1/1440 inch
#define MM_ISOTROPIC 7   // window and viewport extents, the same scale on both axes
#define MM_ANISOTROPIC 8 // window and viewport extents
// GetDeviceCaps
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define PHYSICALWIDTH 110
#define PHYSICALHEIGHT 111
#define PHYSICALOFFSETX 112
#define PHYSICALOFFSETY 113

struct TEXTMETRIC {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
};

struct DOCINFO {
    int cbSize;
    LPCTSTR lpszDocName;
    LPCTSTR lpszOutput;  // a PDF file to print into; null prints to the printer
    LPCTSTR lpszDatatype;
    DWORD fwType;
};

// System colours (GetSysColor): fixed classic values, the same on every desktop.
#define COLOR_WINDOW 5
#define COLOR_WINDOWTEXT 8
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_3DFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_3DSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DHILIGHT 20
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
COLORREF GetSysColor(int index);

// DrawEdge borders and sides
#define BDR_RAISEDOUTER 0x0001u
#define BDR_SUNKENOUTER 0x0002u
#define BDR_RAISEDINNER 0x0004u
#define BDR_SUNKENINNER 0x0008u
#define EDGE_RAISED (BDR_RAISEDOUTER | BDR_RAISEDINNER)
#define EDGE_SUNKEN (BDR_SUNKENOUTER | BDR_SUNKENINNER)
#define EDGE_ETCHED (BDR_SUNKENOUTER | BDR_RAISEDINNER)
#define EDGE_BUMP (BDR_RAISEDOUTER | BDR_SUNKENINNER)
#define BF_LEFT 0x0001u
#define BF_TOP 0x0002u
#define BF_RIGHT 0x0004u
#define BF_BOTTOM 0x0008u
#define BF_RECT (BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM)
#define BF_MIDDLE 0x0800u
#define BF_ADJUST 0x2000u
// BitBlt raster operations
#define SRCCOPY 0x00CC0020u
#define SRCPAINT 0x00EE0086u
#define SRCAND 0x008800C6u
#define SRCINVERT 0x00660046u
// GetClipBox results
#define NULLREGION 1
#define SIMPLEREGION 2

class CBitmap;
struct CDCImpl;
class CDC {
public:
    CDC();
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // A memory canvas of width x height pixels (white), e.g. to measure or to draw off screen.
    BOOL CreateCompatibleDC(CDC* = nullptr, int width = 1, int height = 1);
    // A printer context: printerName null or empty for the default printer; outputPdf set prints
    // into that PDF file instead (tests, print to file). Paper is A4 unless landscape is asked.
    BOOL CreatePrinterDC(LPCTSTR printerName, LPCTSTR outputPdf = nullptr, BOOL landscape = FALSE);
    // A printer context from a print dialog's settings: A4 or JIS B4, the orientation, the copies.
    BOOL CreatePrinterDC(const struct CPrinterSettings& settings);
    BOOL DeleteDC();
    HDC GetSafeHdc() const { return (HDC)this; }
    static CDC* FromHandle(HDC hdc) { return (CDC*)hdc; }
    BOOL IsPrinting() const;

    // Printing: a document of pages.
    int StartDoc(LPCTSTR docName);
    int StartDoc(DOCINFO* info);
    int StartPage();
    int EndPage();
    int EndDoc();
    int AbortDoc();

    CFont* SelectObject(CFont* font);
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    // On a memory context: draws into the bitmap from now on (null: back to the context's own canvas).
    CBitmap* SelectObject(CBitmap* bitmap);
    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const;
    COLORREF GetBkColor() const;
    COLORREF SetBkColor(COLORREF color);
    int SetBkMode(int mode);
    UINT SetTextAlign(UINT align);
    int SetMapMode(int mode);
    int GetMapMode() const;
    // Origins: the window's in logical units, the viewport's in device units. Extents count only in
    // MM_ISOTROPIC and MM_ANISOTROPIC.
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
    CPoint GetWindowOrg() const;
    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
    CPoint GetViewportOrg() const;
    CSize SetWindowExt(int cx, int cy);
    CSize SetWindowExt(SIZE s) { return SetWindowExt(s.cx, s.cy); }
    CSize GetWindowExt() const;
    CSize SetViewportExt(int cx, int cy);
    CSize SetViewportExt(SIZE s) { return SetViewportExt(s.cx, s.cy); }
    CSize GetViewportExt() const;
    // Device <-> logical. Sizes convert without origins and keep their sign.
    void DPtoLP(LPPOINT points, int count = 1) const;
    void DPtoLP(LPRECT rect) const;
    void DPtoLP(LPSIZE size) const;
    void LPtoDP(LPPOINT points, int count = 1) const;
    void LPtoDP(LPRECT rect) const;
    void LPtoDP(LPSIZE size) const;
    int GetDeviceCaps(int index) const;

    BOOL TextOut(int x, int y, LPCTSTR text, int count = -1);
    BOOL TextOut(int x, int y, const CString& text) { return TextOut(x, y, text.GetString(), text.GetLength()); }
    // Returns the height of the text; DT_CALCRECT only measures and widens/heightens rect.
    int DrawText(LPCTSTR text, int count, LPRECT rect, UINT format);
    int DrawText(const CString& text, LPRECT rect, UINT format) {
        return DrawText(text.GetString(), text.GetLength(), rect, format);
    }
    CSize GetTextExtent(LPCTSTR text, int count = -1) const;
    CSize GetTextExtent(const CString& text) const { return GetTextExtent(text.GetString(), text.GetLength()); }
    CSize GetOutputTextExtent(const CString& text) const { return GetTextExtent(text); }
    BOOL GetTextMetrics(TEXTMETRIC* tm) const;
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
    BOOL Rectangle(int l, int t, int r, int b);
    BOOL Rectangle(LPCRECT rect) { return Rectangle(rect->left, rect->top, rect->right, rect->bottom); }
    BOOL Ellipse(int l, int t, int r, int b);
    // The colour of a device pixel of a memory canvas (CLR_INVALID elsewhere).
    COLORREF GetPixel(int x, int y) const;
    void FillSolidRect(LPCRECT rect, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    void FillRect(LPCRECT rect, CBrush* brush);
    void FrameRect(LPCRECT rect, CBrush* brush);
    void DrawFocusRect(LPCRECT rect);
    // A one-pixel frame: top and left in one colour, right and bottom (with their corners) in the other.
    void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
    // Two-pixel button and field edges in the system colours; BF_ADJUST shrinks rect by the edge.
    BOOL DrawEdge(LPRECT rect, UINT edge, UINT flags);
    // Copies pixels of src (a memory context or a selected bitmap) to this context.
    BOOL BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop);
    // The source rectangle scaled into the target one.
    BOOL StretchBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, int srcWidth, int srcHeight,
                    DWORD rop);
    // The logical bounds of what can be drawn: the clip rectangle, else the whole canvas.
    int GetClipBox(LPRECT rect) const;
    int SaveDC();
    BOOL RestoreDC(int saved);
    int IntersectClipRect(int l, int t, int r, int b);
    int IntersectClipRect(LPCRECT rect) { return IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom); }

    CDCImpl* Impl() const { return m_pImpl.get(); }

protected:
    std::unique_ptr<CDCImpl> m_pImpl;
};

// Painting inside a WM_PAINT handler of a window.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;
    CWnd* m_pWnd;
};
