// The interpreter of the notes that the postal data attach to towns: lists and ranges of block
// numbers, exclusions, sub-names with notes of their own.
#include <cstring>
#include <vector>

#include "common/TextConvert.h"
#include "masters/PostCodeDirectory.h"

namespace {

bool IsNumeralChar(const char* p) {
    if (!p[0] || !p[1]) return false;
    if ((unsigned char)p[0] == 0x82 && (unsigned char)p[1] >= 0x4F && (unsigned char)p[1] <= 0x58) return true;
    for (const char* k : {"〇", "一", "二", "三", "四", "五", "六", "七", "八", "九", "十", "百", "千"})
        if (p[0] == k[0] && p[1] == k[1]) return true;
    return false;
}

bool OneOf(const CString& s, std::initializer_list<const char*> set) {
    for (const char* x : set)
        if (s == x) return true;
    return false;
}

// The unit decides which part of the address its number fills: Unit1 first, Unit2 second, Unit3
// third. 2丁目 becomes {2,0,0}, 5番地 {0,5,0} and 3号 {0,0,3}.
bool Unit1(const CString& t) { return OneOf(t, {"丁目", "線", "線南", "地割"}); }
bool Unit2(const CString& t) { return OneOf(t, {"番地", "番"}); }
bool Unit3(const CString& t) { return OneOf(t, {"区", "号", "階", "部"}); }
bool Sep(const CString& t) { return OneOf(t, {"－", "の"}); }

// Reads a note character by character and token by token.
class CNoteReader {
public:
    // The whole reading position: after Start on 5番地, tok is 5, la is 番 and text is 地. A copy of
    // the three is enough to go back.
    struct State {
        CString text, la, tok;
    };
    explicit CNoteReader(const CString& note) { Start(note); }
    void Start(const CString& note) {
        m.text = note;
        NextChar();
        NextToken();
    }
    const CString& Tok() const { return m.tok; }
    State Save() const { return m; }
    void Restore(const State& s) { m = s; }

    int NextChar() {
        if (m.text.IsEmpty()) {
            m.la.Empty();
            return 0;
        }
        int l = m.text.CharLengthAt(0);
        m.la = m.text.Left(l);
        m.text = m.text.Mid(l);
        return 1;
    }

    // Returns 0 with an empty Tok at the end of the note. The order of the tests matters: longer
    // words are tried before the signs they begin with, and what no test here takes goes to
    // LaterRules.
    int NextToken() {
        for (;;) {
            const CString& la = m.la;
            const CString& rest = m.text;
            if (la.IsEmpty()) {
                m.tok.Empty();
                return 0;
            }
            // Must come before の is taken as a joining sign: 一 is a numeral, so in 5番の一部 it would
            // be read as a number.
            if (la == "の" && StartsWith(rest, "一部")) {
                Skip(3);
                continue;
            }
            if (OneOf(la, {"、", "～", "－", "の", "区", "号", "階", "部"})) return Take(la, 1);
            if (la == "及" && StartsWith(rest, "び")) return Take("、", 2);
            if (la == "線") return StartsWith(rest, "南") ? Take("線南", 2) : Take("線", 1);
            if (la == "番") {
                if (!StartsWith(rest, "地")) return Take("番", 1);
                Take("番地", 2);
                // Dropping の makes 5番地の3 the tokens 5, 番地, 3, the same as 5番地3.
                if (m.la == "の") NextChar();
                return 1;
            }
            if (la == "地" && StartsWith(rest, "割")) return Take("地割", 2);
            if (la == "以") {
                for (const char* w : {"上", "下", "外"})
                    if (StartsWith(rest, w)) return Take(CString("以") + w, 2);
            }
            if (la == "を") {
                if (StartsWith(rest, "除く")) return Take("を除く", 3);
                // を含む adds nothing to a match and is skipped; を除く is kept because it turns a
                // clause into an exclusion.
                if (StartsWith(rest, "含む")) {
                    Skip(3);
                    continue;
                }
            }
            if (la == "そ" && StartsWith(rest, "の他")) return Take("その他", 3);
            if (la == "「" && StartsWith(rest, "その他」")) return Take("その他", 5);
            // 第3地割 reads as 3 and 地割. The note may end after 第, so LaterRules tests for an empty
            // la again.
            if (la == "第") NextChar();
            return LaterRules();
        }
    }

private:
    int LaterRules() {
        const CString& la = m.la;
        if (la.IsEmpty()) {
            m.tok.Empty();
            return 0;
        }
        if (la == "丁" && StartsWith(m.text, "目")) return Take("丁目", 2);
        if (OneOf(la, {"・", "～", "、", "「", "」"})) return Take(la, 1);
        CString from = la + m.text;
        if (CPostCodeDirectory::IsNumber(from)) {
            CString run;
            while (!m.la.IsEmpty() && IsNumeralChar(m.la)) {
                run += m.la;
                NextChar();
            }
            m.tok = run;
            return 1;
        }
        // A word runs to the next 、 and takes in digits on the way: 字中12番地、字南 gives 字中12番地, then
        // 字南. MatchNote reaches such digits through NoteBeginning.
        CString word;
        while (!m.la.IsEmpty() && m.la != "、") {
            word += m.la;
            NextChar();
        }
        if (m.la == "、") NextChar();
        m.tok = word;
        return 1;
    }
    int Take(CString token, int chars) {  // by value: token may be the lookahead itself
        Skip(chars);
        m.tok = token;
        return 1;
    }
    void Skip(int chars) {
        for (int i = 0; i < chars; ++i) NextChar();
    }
    State m;
};

// A zero part of e matches everything: {0,5,0} accepts {1,5,3} but not {1,6,3}.
bool Equal(const CNumAddress& n, const CNumAddress& e) {
    return (!e.first || n.first == e.first) && (!e.second || n.second == e.second) && (!e.third || n.third == e.third);
}

// Leading zeros of e are passed over, so {0,100,0} ignores n.first. With e = {2,5,0}, {3,1,0}
// passes, {2,4,9} fails and {2,5,0} itself passes.
bool AtOrAfter(const CNumAddress& n, const CNumAddress& e) {
    if (e.first) {
        if (n.first > e.first) return true;
        if (n.first < e.first) return false;
    }
    if (e.first || e.second) {
        if (n.second > e.second) return true;
        if (n.second < e.second) return false;
    }
    return n.third >= e.third;
}

// Zeros at the end of e leave the limit open, so the last block belongs to the range as a whole:
// with e = {0,100,0}, {0,100,7} passes and {0,101,0} fails.
bool AtOrBefore(const CNumAddress& n, const CNumAddress& e) {
    if (!e.first && !e.second) return n.third <= e.third;
    if (e.first) {
        if (n.first < e.first) return true;
        if (n.first > e.first) return false;
    }
    if (e.second) {
        if (n.second < e.second) return true;
        if (n.second > e.second) return false;
    }
    return e.third == 0 || n.third <= e.third;
}

// One clause of numbers: its entries and kind (-1: no numbers were read).
struct Clause {
    std::vector<CNumAddress> list;
    // What Satisfies asks: 0 any entry, 1 at or after the first, 2 at or before the first, 3 from
    // the first to the second, 4 none of the entries, 6 a range whose last 丁目 is taken in part, 7
    // two 丁目 each with an excluded number, 8 a range whose end 丁目 each have their own span.
    int kind = -1;
    void Add(int a, int b, int c) { list.push_back({a, b, c}); }
};

int Num(const CString& tok) { return CPostCodeDirectory::ParseNumber(tok); }
bool IsNum(const CString& tok) { return CPostCodeDirectory::IsNumber(tok) != 0; }

// Reads one clause, starting at the reader's current token; the token after the first number picks
// the form. Without a number the list is cleared but kind stays as it was, so the caller must set
// kind to -1 first.
void ReadNumberList(CNoteReader& r, Clause& c) {
    c.list.clear();
    auto next = [&] { r.NextToken(); };
    // Leaves the reader on the number itself; next() must follow before the token behind it can be
    // tested.
    auto read = [&] {
        next();
        return Num(r.Tok());
    };
    if (r.Tok() == "、") next();
    if (!IsNum(r.Tok())) return;
    int v = Num(r.Tok());
    next();
    const CString t = r.Tok();
    // The unit comes last in a list, so the numbers wait in the first part until it is known.
    // 1、2、3丁目 stays {1,0,0}, {2,0,0}, {3,0,0}; with 番地, or no unit, the entries become {0,1,0},
    // {0,2,0}, {0,3,0}.
    if (t == "、") {
        c.kind = 0;
        c.Add(v, 0, 0);
        int prevX = 0;
        while (r.Tok() == "、") {
            // If no number follows the 、, the reader goes back to it, and the next call skips it
            // as a leading separator.
            CNoteReader::State before = r.Save();
            next();
            if (!IsNum(r.Tok())) {
                r.Restore(before);
                break;
            }
            int w = Num(r.Tok());
            next();
            int x = prevX;
            if (Sep(r.Tok())) {
                x = read();
                next();
            }
            c.Add(w, x, 0);
            prevX = x;
        }
        if (Unit1(r.Tok())) {
            next();
        } else if (Unit2(r.Tok())) {
            for (auto& e : c.list) e = {0, e.first, e.second};
            next();
        } else if (Unit3(r.Tok())) {
            for (auto& e : c.list) e = {0, e.second, e.first};
            next();
        } else {
            for (auto& e : c.list) e = {0, e.first, 0};
        }
        if (r.Tok() == "を除く") {
            c.kind = 4;
            next();
        }
    } else if (t == "～") {
        // 10～20番地 gives {0,10,0} and {0,20,0}; 5～8－3 ends inside block 8, at {0,8,3}.
        c.kind = 3;
        int w = read();
        next();
        if (Sep(r.Tok())) {
            int x = read();
            next();
            c.Add(0, v, 0);
            c.Add(0, w, x);
            if (Unit2(r.Tok())) next();
        } else if (Unit1(r.Tok())) {
            next();
            // A number here may limit the last 丁目 or open a new clause, so its place is saved
            // before it is taken. 1～3丁目5番地 ends at {3,5,0}.
            if (IsNum(r.Tok())) {
                CNoteReader::State beforeX = r.Save();
                int x = Num(r.Tok());
                next();
                if (Unit2(r.Tok())) {
                    next();
                    c.Add(v, 0, 0);
                    c.Add(w, x, 0);
                } else if (r.Tok() == "～") {
                    // 1～3丁目5～9番地 gives {1,0,0}, {3,5,0}, {3,9,0}: all of 1 and 2丁目, but only 5 to
                    // 9 of 3丁目.
                    int y = read();
                    next();
                    if (Unit2(r.Tok())) next();
                    c.Add(v, 0, 0);
                    c.Add(w, x, 0);
                    c.Add(w, y, 0);
                    c.kind = 6;
                } else if (r.Tok() == "丁目") {
                    c.Add(v, 0, 0);
                    c.Add(w, 0, 0);
                    r.Restore(beforeX);  // x starts the next clause
                } else {
                    c.Add(v, 0, 0);
                    c.Add(w, x, 0);
                }
            } else {
                c.Add(v, 0, 0);
                c.Add(w, 0, 0);
            }
        } else if (Unit2(r.Tok())) {
            c.Add(0, v, 0);
            c.Add(0, w, 0);
            next();
        } else if (Unit3(r.Tok())) {
            c.Add(0, 0, v);
            c.Add(0, 0, w);
            next();
        } else {
            c.Add(0, v, 0);
            c.Add(0, w, 0);
        }
    } else if (Unit1(t)) {
        next();
        // The second unit is optional: 2丁目～5丁目 and 2丁目～5 both give {2,0,0} and {5,0,0}.
        if (r.Tok() == "～") {
            int w = read();
            next();
            c.Add(v, 0, 0);
            c.Add(w, 0, 0);
            c.kind = 3;
            if (Unit1(r.Tok())) next();
        } else if (r.Tok() == "、") {
            c.Add(v, 0, 0);
            c.kind = 0;
            next();
        } else if (r.Tok() == "「") {
            int x = read();
            next();
            if (Unit2(r.Tok()) || Sep(r.Tok())) next();
            if (r.Tok() == "～") {
                int y = read();
                // 1丁目「3～5」、2丁目「6～8」 gives {1,3,5} and {2,6,8}; the second and third parts are here
                // the ends of a span. Tokens are counted, not tested: three steps pass 」 and 、 to
                // reach 2, three more pass 丁目 and 「 to reach 6.
                c.Add(v, x, y);
                for (int i = 0; i < 3; ++i) next();
                int a = Num(r.Tok());
                for (int i = 0; i < 3; ++i) next();
                int b = Num(r.Tok());
                next();
                next();
                int cc = Num(r.Tok());
                next();
                next();
                c.Add(a, b, cc);
                c.kind = 8;
            } else {
                // 1丁目「3－4を除く」、2丁目「5－6を除く」 gives {1,3,4} and {2,5,6}. を除く, 」 and 、 are stepped over
                // unseen; kind 7 itself carries the exclusion.
                int z = Num(r.Tok());
                next();
                next();
                c.Add(v, x, z);
                next();
                next();
                int a = Num(r.Tok());
                next();
                if (Unit1(r.Tok())) next();
                next();
                int b = Num(r.Tok());
                next();
                if (Unit2(r.Tok()) || Sep(r.Tok())) next();
                int cc = Num(r.Tok());
                next();
                next();
                c.Add(a, b, cc);
                c.kind = 7;
                next();
            }
        } else {
            // {2,3,0} is entered at once for 2丁目3番地, and the branches below add to it or change
            // the kind: 2丁目3～9番地 adds {2,9,0} with kind 3.
            int x = Num(r.Tok());
            c.Add(v, x, 0);
            c.kind = 0;
            next();
            auto afterGo = [&] {
                next();
                if (r.Tok() == "号") next();
            };
            if (r.Tok() == "・") {
                int y = read();
                c.Add(v, y, 0);
                next();
                if (Unit2(r.Tok())) next();
            } else if (r.Tok() == "～") {
                int y = read();
                next();
                int z = 0;
                if (Unit2(r.Tok()) || Sep(r.Tok())) {
                    next();
                    if (IsNum(r.Tok())) {
                        z = Num(r.Tok());
                        afterGo();
                    }
                }
                c.Add(v, y, z);
                c.kind = 3;
            } else if (r.Tok() == "、") {
                // Each number listed keeps the 丁目: 2丁目3、5、7番地を除く gives {2,3,0}, {2,5,0}, {2,7,0}
                // with kind 4.
                while (r.Tok() == "、") {
                    int y = read();
                    next();
                    if (Unit2(r.Tok()) || Sep(r.Tok())) {
                        next();
                        int z = 0;
                        if (IsNum(r.Tok())) {
                            z = Num(r.Tok());
                            afterGo();
                        }
                        c.Add(v, y, z);
                        break;
                    }
                    c.Add(v, y, 0);
                }
                if (OneOf(r.Tok(), {"を除く", "以外"})) {
                    c.kind = 4;
                    next();
                }
            } else if (Unit2(r.Tok()) || Sep(r.Tok())) {
                next();
                int z = 0;
                if (IsNum(r.Tok())) {
                    z = Num(r.Tok());
                    afterGo();
                    c.Add(v, x, z);
                }
                if (r.Tok() == "、") {
                    int y = read();
                    next();
                    // 2丁目3番地、4丁目5番地 adds {4,5,0}, while 2丁目3番地、5番地 keeps the 丁目 and adds {2,5,0}.
                    if (Unit1(r.Tok()) || Sep(r.Tok())) {
                        next();
                        int b = Num(r.Tok());
                        next();
                        if (Unit2(r.Tok())) next();
                        c.Add(y, b, z);
                    } else {
                        if (Unit2(r.Tok())) next();
                        c.Add(v, y, 0);
                    }
                }
                if (r.Tok() == "以上") {
                    c.kind = 1;
                    next();
                } else if (r.Tok() == "以下") {
                    c.kind = 2;
                    next();
                }
            }
        }
    } else if (Sep(t)) {
        // 5－3 is entered as {0,5,3}. A second joining sign shows that the first number was the 丁目
        // part: 1－2－3 gives {1,2,3}.
        int x = read();
        next();
        c.kind = 0;
        if (r.Tok() == "・") {
            c.Add(0, v, x);
            while (r.Tok() == "・") {
                CNoteReader::State before = r.Save();
                next();
                if (!IsNum(r.Tok())) {
                    r.Restore(before);
                    break;
                }
                c.Add(0, v, Num(r.Tok()));
                next();
            }
            if (Unit2(r.Tok())) next();
        } else if (r.Tok() == "～") {
            c.kind = 3;
            c.Add(0, v, x);
            // The number after ～ stays within block v unless it is larger than v and has a joining
            // sign behind it: 5－3～7 ends at {0,5,7}, 5－3～8－2 at {0,8,2}.
            int y = read();
            if (y > v) {
                next();
                if (Sep(r.Tok())) {
                    int z = read();
                    c.Add(0, y, z);
                    next();
                } else {
                    c.Add(0, v, y);
                }
            } else {
                c.Add(0, v, y);
                next();
            }
            if (Unit2(r.Tok())) next();
        } else if (Sep(r.Tok())) {
            int z = read();
            c.Add(v, x, z);
            next();
        } else if (r.Tok() == "、") {
            // One clause can't hold a list and a range. For 5－3、8～10番地 the reader goes back to
            // this 、 and only {0,5,3} is kept; the next call reads 8～10番地.
            CNoteReader::State saved = r.Save();
            c.Add(0, v, x);
            bool range = false;
            while (r.Tok() == "、") {
                next();
                if (!IsNum(r.Tok())) break;
                int y = Num(r.Tok());
                next();
                int z = 0;
                if (Sep(r.Tok())) {
                    z = read();
                    next();
                }
                if (r.Tok() == "～") {
                    range = true;
                    break;
                }
                c.Add(0, y, z);
            }
            if (range) {
                r.Restore(saved);
                c.list.resize(1);
            } else {
                if (Unit2(r.Tok())) next();
                if (OneOf(r.Tok(), {"を除く", "以外"})) {
                    c.kind = 4;
                    next();
                }
            }
        } else {
            c.Add(0, v, x);
            next();
        }
    } else if (Unit2(t)) {
        // The third number is optional: 5番地3号 gives {0,5,3}, and 5番地 gives {0,5,0}, which covers
        // the whole block.
        next();
        int go = 0;
        if (IsNum(r.Tok())) {
            go = Num(r.Tok());
            next();
            if (r.Tok() == "号") next();
        }
        c.Add(0, v, go);
        c.kind = 0;
        if (r.Tok() == "以上") {
            c.kind = 1;
            next();
        } else if (r.Tok() == "以下") {
            c.kind = 2;
            next();
        } else if (OneOf(r.Tok(), {"を除く", "以外"})) {
            c.kind = 4;  // as every other form reads an exclusion
            next();
        }
    } else if (Unit3(t)) {
        next();
        c.Add(0, 0, v);
        c.kind = 0;
    } else if (t == "を除く") {
        next();
        c.Add(0, v, 0);
        c.kind = 4;
    } else {
        c.Add(0, v, 0);
        c.kind = 0;
    }
}

// The size checks keep the indexes within the list: a clause with fewer entries than its
// comparison uses is not satisfied, nor is kind -1.
bool Satisfies(const Clause& c, const CNumAddress& n) {
    const auto& l = c.list;
    auto any = [&] {
        for (const auto& e : l)
            if (Equal(n, e)) return true;
        return false;
    };
    switch (c.kind) {
    case 0: return any();
    case 1: return !l.empty() && AtOrAfter(n, l[0]);
    case 2: return !l.empty() && AtOrBefore(n, l[0]);
    case 3: return l.size() >= 2 && AtOrAfter(n, l[0]) && AtOrBefore(n, l[1]);
    case 4: return !any();
    case 6:
        // For 1～3丁目5～9番地, l[1].first - 1 is 2, so the first half runs to the end of 2丁目 and the
        // second covers {3,5,0} to {3,9,0}.
        return l.size() >= 3 && ((AtOrAfter(n, l[0]) && AtOrBefore(n, {l[1].first - 1, 0, 0})) ||
                                 (AtOrAfter(n, l[1]) && AtOrBefore(n, l[2])));
    case 7: {
        if (l.size() < 2) return false;
        for (int i = 0; i < 2; ++i) {
            const CNumAddress& e = l[(size_t)i];
            // The entry with the address's own 丁目 decides, and a 丁目 in neither entry passes. With
            // {1,3,4} and {2,5,6}, {1,3,5} and {3,3,4} pass but {1,3,4} does not.
            if (n.first == e.first)
                return !((!e.second || n.second == e.second) && (!e.third || n.third == e.third));
        }
        return true;
    }
    case 8:
        // With {1,3,5} and {4,6,8} this accepts 3 to 5 of 1丁目, all of 2 and 3丁目, and 6 to 8 of
        // 4丁目.
        return l.size() >= 2 && ((n.first == l[0].first && l[0].second <= n.second && n.second <= l[0].third) ||
                                 (l[0].first < n.first && n.first < l[1].first) ||
                                 (n.first == l[1].first && l[1].second <= n.second && n.second <= l[1].third));
    default: return false;
    }
}

// The beginning of a note up to its first number or "その他".
CString NoteBeginning(const CString& note) {
    // Steps by whole characters, so the second byte of one is not taken for the start of another.
    for (int i = 0; i < note.GetLength(); i += note.CharLengthAt(i)) {
        const char* p = note.GetString() + i;
        if (CPostCodeDirectory::IsNumber(p) || StartsWith(p, "その他")) return note.Left(i);
    }
    return note;
}

}  // namespace

// Skips the text before the first number, then takes up to three numbers with the units between
// them; other text ends the reading. An address without a number returns n as it was constructed.
CNumAddress CPostCodeDirectory::ReadAddressNumbers(const CString& address) {
    CNumAddress n;
    CString s = address;
    int i = 0;
    auto at = [&] { return s.GetString() + i; };
    auto skipRun = [&] {
        int v = ParseNumber(at());
        while (i < s.GetLength() && IsNumeralChar(at())) i += 2;
        return v;
    };
    auto skipWord = [&](std::initializer_list<const char*> words) -> CString {
        // The first word that fits wins, so callers must list 番地 before 番 and 線南 before 線.
        for (const char* w : words)
            if (StartsWith(at(), w)) {
                i += (int)std::strlen(w);
                return w;
            }
        return CString();
    };
    while (i < s.GetLength() && !IsNumber(at())) i += s.CharLengthAt(i);
    if (i >= s.GetLength()) return n;
    int p = skipRun();
    if (!skipWord({"丁目", "線南", "地割", "線"}).IsEmpty()) {
        n.first = p;
    } else if (!skipWord({"番地", "番"}).IsEmpty()) {
        n.second = p;
    } else if (!skipWord({"区", "号", "階", "部", "Ｆ"}).IsEmpty()) {
        n.third = p;
        return n;
    } else if (!skipWord({"－", "の"}).IsEmpty()) {
        n.second = p;
    } else {
        n.second = p;
        return n;
    }
    if (i >= s.GetLength() || !IsNumeralChar(at())) return n;
    int q = skipRun();
    // Fills the first free part: in 1丁目2番地 second is still 0 and gets 2; in 1－2 it already holds
    // 1, so 2 goes to third.
    if (!skipWord({"番地", "番", "－", "の"}).IsEmpty()) {
        (n.second == 0 ? n.second : n.third) = q;
    } else if (!skipWord({"区", "号", "階", "部"}).IsEmpty()) {
        n.third = q;
        return n;
    } else {
        (n.second == 0 ? n.second : n.third) = q;
    }
    if (i >= s.GetLength() || !IsNumeralChar(at())) return n;
    int r = skipRun();
    // Without 丁目, three joined numbers start one part too low. In 1－2－3 second is 1 and third is 2
    // by now; both move up before 3 is stored, giving {1,2,3} like 1丁目2番地3号.
    if (n.third != 0 && n.first == 0) {
        n.first = n.second;
        n.second = n.third;
    }
    n.third = r;
    return n;
}

// Returns 1 when the note covers the address, else 0. Number clauses are tested against the
// address's numbers. Words are tried first against its text; if none decides, the beginning that
// note and address share is cut off and the rest of the note is read afresh.
int CPostCodeDirectory::MatchNote(const CString& note, const CString& address, const CString& code) {
    CString work = address;
    CString current = note;
    CNoteReader r(current);
    Clause c;
    for (int guard = 0; guard < 10000; ++guard) {
        // A kind left from an earlier clause would pass for a new one, since ReadNumberList
        // doesn't reset it.
        c.kind = -1;
        ReadNumberList(r, c);
        if (c.kind == -1) {
            if (r.Tok().IsEmpty()) return 0;
            // A lasting side effect: with an empty address, reaching a word records the code in
            // m_defaultCode. A nested call does the same when nothing of the address is left.
            if (address.IsEmpty()) m_defaultCode = FormatCode(code);
            bool numberClause = false;
            while (!r.Tok().IsEmpty()) {
                if (IsNum(r.Tok())) {
                    numberClause = true;
                    break;
                }
                if (int n = Match(address, r.Tok())) {
                    r.NextToken();
                    if (r.Tok() != "「") return 1;
                    // The bracketed note is rebuilt from tokens, so what the reader drops, such as
                    // 第, is gone from it. It is matched against the address from offset n on; if
                    // that fails, the search goes on with the next word.
                    CString sub;
                    r.NextToken();
                    while (!r.Tok().IsEmpty() && r.Tok() != "」") {
                        sub += r.Tok();
                        r.NextToken();
                    }
                    if (MatchNote(sub, address.Mid(n), code)) return 1;
                }
                r.NextToken();
            }
            if (numberClause) continue;
            // For 字中12番地 the beginning is 字中. If the address starts with it, the reader restarts
            // on 12番地, which now reads as a number clause; その他 right behind the beginning is a
            // match at once.
            CString begin = NoteBeginning(current);
            if (begin.IsEmpty() || !StartsWith(work, begin)) return 0;
            CString after = current.Mid(begin.GetLength());
            if (StartsWith(after, "その他")) return 1;
            work = work.Mid(begin.GetLength());
            current = after;
            r.Start(current);
            continue;
        }
        CNumAddress n = ReadAddressNumbers(address);
        // Number clauses are alternatives: the first one satisfied ends the search, and running
        // out of them gives 0.
        for (;;) {
            if (Satisfies(c, n)) return 1;
            c.kind = -1;
            ReadNumberList(r, c);
            if (c.kind == -1) return 0;
        }
    }
    return 0;
}
