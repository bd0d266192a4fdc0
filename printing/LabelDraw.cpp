#include "printing/LabelDraw.h"
#include <cstring>

#include "common/TextConvert.h"

const LabelStyle kCreditorLabelStyle = {"　", true, false};
const LabelStyle kDebtorLabelStyle = {"町", false, true};

namespace {

const char kLabelMincho[] = "ＭＳ 明朝";

// The leading run of double-byte characters, ending after the first "区" or the second break
// character, before the first single-byte character, or at the end.
int AddressBreak(const CString& text, const char* second) {
    const char* s = text.GetString();
    const char* p = s;
    while (*p) {
        const int l = MbCharLen(p);
        if (l < 2) break;
        const bool stop = strncmp(p, "区", 2) == 0 || strncmp(p, second, 2) == 0;
        p += l;
        if (stop) break;
    }
    return (int)(p - s);
}

class LabelPainter {
public:
    LabelPainter(IPrintPage& page, int x, int W, int h, int y) : m_page(page), m_x(x), m_W(W), m_h(h), yy(y) {}
    int U() const { return m_W - 38; }
    int Width(const CString& t) { return m_page.TextWidth(t); }
    bool Fits(const CString& t) { return Width(t) <= U(); }
    void Left(const CString& t) {
        if (!t.IsEmpty()) m_page.TextOut(m_x + 19, -yy, t);
        yy += m_h;
    }
    void RightAt(const CString& t, int edge) {
        if (!t.IsEmpty()) m_page.TextOut(edge - Width(t), -yy, t);
        yy += m_h;
    }
    void Right(const CString& t) { RightAt(t, m_x + m_W - 19); }
    void Skip() { yy += m_h; }
    // Characters from the start while those already taken are narrower than U (the last may pass it).
    CString TakeFitting(const CString& text) {
        const char* s = text.GetString();
        const char* p = s;
        while (*p && Width(CString(s, (int)(p - s))) < U()) p += MbCharLen(p);
        if (p == s && *p) p += MbCharLen(p);  // always progress
        return CString(s, (int)(p - s));
    }
    void Broken(const CString& text, int at) {
        Left(text.Left(at));
        Right(text.Mid(at));
    }

private:
    IPrintPage& m_page;
    int m_x, m_W, m_h;

public:
    int yy;
};

bool IsOrg(const LabelDrawOptions& o, const CString& name) { return o.isOrganisation && o.isOrganisation(name); }

// The branch, representative and number lines: flush right when they fit, else broken in two.
void DrawTrailing(LabelPainter& lp, CString text, const CString& honorific, int x, int W) {
    const CString full = text + honorific;
    if (lp.Fits(full)) {
        lp.RightAt(full, lp.Width(full) == lp.U() ? x + W - 19 : x + W - 38);
        return;
    }
    if (lp.Fits(text)) {
        lp.RightAt(text, x + W - 19);
        return;
    }
    int at = -1;
    const char* s = text.GetString();
    for (const char* p = s; *p; p += MbCharLen(p)) {
        if (*p == ' ' || strncmp(p, "・", 2) == 0 || strncmp(p, "　", 2) == 0) {
            at = (int)(p - s) + MbCharLen(p);
            break;
        }
    }
    CString first = at < 0 ? text : text.Left(at);
    if (!lp.Fits(first)) first = lp.TakeFitting(text);
    lp.Left(first);
    lp.Right(text.Mid(first.GetLength()));
}

}  // namespace

int FindMbChar(const CString& text, const char* ch, int from) {
    const char* s = text.GetString();
    const size_t n = strlen(ch);
    for (const char* p = s + from; *p; p += MbCharLen(p))
        if (strncmp(p, ch, n) == 0) return (int)(p - s);
    return -1;
}

CString PrepareLabelBranch(const CString& branch, bool printBranch) {
    if (!printBranch || StartsWith(branch, "(") || StartsWith(branch, "（")) return CString();
    CString b = branch;
    b.Trim();
    if (b == "　") b.Empty();
    return b;
}

CString PrepareLabelRepresentative(const CString& representative, bool printRepresentative) {
    if (!printRepresentative) return CString();
    CString r = representative;
    r.Trim();
    return r;
}

namespace {
// Full-width letters, digits, the blank and katakana (with ー and ・) have half-width forms that a
// label may use; hiragana, kanji and other marks keep their width.
bool NarrowsOnLabel(unsigned code) {
    return code == 0x8140 || code == 0x8145 || code == 0x815B || (code >= 0x824F && code <= 0x829A) ||
           (code >= 0x8340 && code <= 0x8396);
}
}  // namespace

void AbbreviateCompanyType(CString& text) {
    ReplaceFirst(text, "株式会社", "㈱");
    ReplaceFirst(text, "有限会社", "㈲");
    const std::string& in = text.str();
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size();) {
        const int n = MbCharLen(in.c_str() + i);
        const size_t len = n > 0 ? (size_t)n : 1;
        const unsigned code = len == 2 ? ((unsigned)(unsigned char)in[i] << 8) | (unsigned char)in[i + 1] : 0;
        CString one(in.substr(i, len));
        if (NarrowsOnLabel(code)) ToHankaku(one);
        out += one.str();
        i += len;
    }
    text = CString(std::move(out));
}

void DrawAddressLabel(IPrintPage& page, int x, int y, int W, int H, const LabelFields& label,
                      const LabelDrawOptions& options, const LabelStyle& style) {
    page.SelectFont(kLabelMincho, options.pointSize);
    const CString branch = PrepareLabelBranch(label.branch, options.printBranch);
    const CString representative = PrepareLabelRepresentative(label.representative, options.printRepresentative);

    int h = page.TextHeight(label.address);
    if (h < 16) h = 16;
    int p = (H - 8 * h) / 2;
    if (p < 3) {
        page.SelectFont(kLabelMincho, 80);
        const int measured = page.TextHeight(label.address);
        p = (H - 8 * measured) / 2;
        h = measured < 16 ? 16 : measured;
    }
    LabelPainter lp(page, x, W, h, y + p);
    lp.Left(label.postcode);

    // Address: whole, without its prefecture, or broken in two.
    CString address = label.address;
    if (!lp.Fits(address)) {
        static const char* const kThreeCharPrefectures[] = {"北海道", "東京都", "大阪府", "京都府"};
        bool dropped = false;
        for (const char* pref : kThreeCharPrefectures)
            if (StartsWith(address, pref)) {
                address = address.Mid((int)strlen(pref));
                dropped = true;
                break;
            }
        if (!dropped) {
            const int ken = FindMbChar(address, "県");
            if (ken >= 0) address = address.Mid(ken + 2);
        }
    }
    if (lp.Fits(address))
        lp.Left(address);
    else
        lp.Broken(address, AddressBreak(address, style.addressBreak2));

    // Building.
    const CString& building = label.building;
    if (!building.IsEmpty()) {
        if (lp.Fits(building)) {
            lp.Left(building);
        } else {
            int at = -1, skip = 0;
            if (style.splitBuildingAtSpace) {
                at = FindMbChar(building, " ");
                skip = 1;
                if (at < 0) {
                    at = FindMbChar(building, "　");
                    skip = 2;
                }
            }
            if (at > 0) {
                lp.Left(building.Left(at));
                CString second = building.Mid(at + skip);
                if (!lp.Fits(second)) AbbreviateCompanyType(second);
                lp.Right(second);
            } else {
                lp.Broken(building, AddressBreak(building, style.addressBreak2));
            }
        }
    }
    lp.Skip();

    // Name with its honorific, unless a branch carries it.
    const bool org = IsOrg(options, label.name);
    CString honorific;
    if (branch.IsEmpty()) honorific = org ? " 御中" : (EndsWith(label.name, "様") ? "" : " 様");
    CString nameLine = label.name + honorific;
    if (!lp.Fits(nameLine)) {
        ReplaceFirst(nameLine, "株式会社", "(株)");
        ReplaceFirst(nameLine, "有限会社", "(有)");
    }
    if (lp.Fits(nameLine)) {
        lp.Left(nameLine);
    } else {
        CString rest = label.name;
        CString first;
        if (style.breakNameAtDot) {
            const int dot = FindMbChar(rest, "・");
            first = dot < 0 ? rest : rest.Left(dot + 2);
            if (!lp.Fits(first)) first.Empty();
        }
        if (first.IsEmpty()) first = lp.TakeFitting(rest);
        lp.Left(first);
        rest = rest.Mid(first.GetLength());
        if (!rest.IsEmpty() && !lp.Fits(rest)) {
            const CString second = lp.TakeFitting(rest);
            lp.Left(second);
            rest = rest.Mid(second.GetLength());
        }
        if (!rest.IsEmpty()) lp.Left(rest);
        if (branch.IsEmpty() && representative.IsEmpty() && !honorific.IsEmpty()) lp.Right(org ? "御中" : "様");
    }

    if (!branch.IsEmpty()) {
        CString h2;
        if (representative.IsEmpty()) h2 = org ? " 御中" : (EndsWith(branch, "様") ? "" : " 様");
        DrawTrailing(lp, branch, h2, x, W);
    }
    if (!representative.IsEmpty()) DrawTrailing(lp, "代表取締役社長　" + representative, " 様", x, W);
    if (options.printNumber && !label.number.IsEmpty()) DrawTrailing(lp, "No. " + label.number, "", x, W);
    page.RestoreFont();
}

void DrawCreditorLabel(IPrintPage& page, int x, int y, int W, int H, const LabelFields& label,
                       const LabelDrawOptions& options) {
    DrawAddressLabel(page, x, y, W, H, label, options, kCreditorLabelStyle);
}

void DrawDebtorLabel(IPrintPage& page, int x, int y, int W, int H, const LabelFields& label,
                     const LabelDrawOptions& options) {
    LabelFields debtor = label;
    debtor.branch.Empty();
    debtor.representative.Empty();
    debtor.number.Empty();
    DrawAddressLabel(page, x, y, W, H, debtor, options, kDebtorLabelStyle);
}
