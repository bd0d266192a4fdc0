/*
 * Packs bytes into the -lh5- bit stream and unpacks -lh5-, -lh6- and -lh7- streams. On the way in,
 * LhaCompressLh5 turns the data into literal and match tokens, and SendBlock writes each batch as
 * a block: its token count, three Huffman tables, then the coded tokens. On the way out,
 * LhaDecompress reads the same layout through BitReader and HuffmanDecoder and rebuilds the bytes
 * in a sliding buffer that it empties into the sink. Writer and reader must agree bit for bit, so
 * a change to one side's layout needs its mirror in the other. Working state is local to each
 * call; only the constant CRC table is shared.
 */
#include "core/LhaCodec.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <queue>

namespace lha_codec {

constexpr int kMaxMatch = 256;
constexpr int kThreshold = 3;                                   // shortest match
// Symbols 0 to 255 are literal bytes and 256 to 509 are match lengths 3 to 256, so a length is
// coded as 256 + length - 3.
constexpr int kNc = 256 + kMaxMatch - kThreshold + 1;           // literal and length symbols: 510
constexpr int kCBit = 9;
// Symbols 0 to 2 stand for runs of zero lengths, and 3 to 18 for the code lengths 1 to 16.
constexpr int kNt = 16 + 3;                                     // code-length symbols
constexpr int kTBit = 5;
constexpr int kMaxCodeLength = 16;

// ---- CRC ----
struct CrcTable {
    uint16_t t[256];
    // Each entry is its index pushed through eight shifts, so LhaCrc16 can take a whole byte per
    // step; entry 1, for example, ends as 0xC0C1.
    CrcTable() {
        for (int i = 0; i < 256; ++i) {
            uint16_t c = static_cast<uint16_t>(i);
            for (int k = 0; k < 8; ++k) c = (c & 1) ? static_cast<uint16_t>((c >> 1) ^ 0xA001) : static_cast<uint16_t>(c >> 1);
            t[i] = c;
        }
    }
};

// ---- bits ----
class BitWriter {
public:
    explicit BitWriter(std::vector<unsigned char>& out) : m_out(out) {}
    // The highest of the count bits goes first, which is the order BitReader takes them from the
    // top of its accumulator. Bits of value above count are ignored.
    void Put(int count, unsigned value) {
        for (int i = count - 1; i >= 0; --i) {
            m_acc = static_cast<unsigned>((m_acc << 1) | ((value >> i) & 1u));
            if (++m_bits == 8) {
                m_out.push_back(static_cast<unsigned char>(m_acc));
                m_acc = 0;
                m_bits = 0;
            }
        }
    }
    // Fills the last byte up with zero bits. It belongs after the last block only: blocks follow
    // each other without alignment, so padding between them would shift everything after it.
    void Flush() {
        if (m_bits > 0) Put(8 - m_bits, 0);
    }

private:
    std::vector<unsigned char>& m_out;
    unsigned m_acc = 0;
    int m_bits = 0;
};

// Reads a packed stream in pieces from its source. Past the end the stream reads as zero bits, as
// the format's own readers do.
class BitReader {
public:
    // The source is kept by reference and must outlive the reader.
    BitReader(const LhaSource& source, uint64_t size) : m_source(source), m_left(size), m_size(size), m_buf(1u << 16) {}
    // The next count bits (1 to 16) without taking them.
    unsigned Peek(int count) {
        // Fill leaves at least 57 bits, so one call covers the largest request of 16.
        if (m_bits < count) Fill();
        return static_cast<unsigned>(m_acc >> (64 - count));
    }
    void Skip(int count) {
        m_acc <<= count;
        m_bits -= count;
        m_taken += static_cast<uint64_t>(count);
    }
    unsigned Get(int count) {
        // A distance symbol of 1 has no extra bits and asks for 0 here; Peek would then shift a
        // 64-bit value by 64, which is undefined.
        if (count == 0) return 0;
        unsigned v = Peek(count);
        Skip(count);
        return v;
    }
    unsigned Bit() { return Get(1); }
    // Bits read beyond the end of the data (a few are normal at the very end).
    uint64_t Overrun() const { return m_taken > m_size * 8 ? m_taken - m_size * 8 : 0; }
    // The source could not give the bytes its size promised.
    bool Failed() const { return m_failed; }

private:
    // Puts whole bytes directly below the bits already held. With 10 bits held, the next byte is
    // shifted left by 46 and fills bits 46 to 53.
    void Fill() {
        while (m_bits <= 56) {
            if (m_at == m_end && !Refill()) {
                // Claiming 64 bits lets decoding run on over zeros without asking the source again
                // at once. Skip still counts them in m_taken, and that is how Overrun notices.
                m_bits = 64;  // the bits below are zeros
                return;
            }
            m_acc |= static_cast<uint64_t>(m_buf[m_at++]) << (56 - m_bits);
            m_bits += 8;
        }
    }
    // False at the regular end and on a failure alike; only m_failed tells them apart. A source
    // that gives nothing while m_left is above zero has broken its promise, so that counts as a
    // failure too.
    bool Refill() {
        if (m_left == 0 || m_failed) return false;
        std::ptrdiff_t n = m_source(m_buf.data(), static_cast<size_t>(std::min<uint64_t>(m_buf.size(), m_left)));
        if (n <= 0) {
            m_failed = true;
            return false;
        }
        m_at = 0;
        m_end = static_cast<size_t>(n);
        m_left -= static_cast<uint64_t>(n);
        return true;
    }

    const LhaSource& m_source;
    uint64_t m_left;
    const uint64_t m_size;
    std::vector<unsigned char> m_buf;
    size_t m_at = 0, m_end = 0;
    uint64_t m_acc = 0;  // the next bits, from the top
    int m_bits = 0;
    uint64_t m_taken = 0;
    bool m_failed = false;
};

// ---- Huffman code lengths and canonical codes ----
// Lengths of an optimal prefix code for freq, none longer than kMaxCodeLength (frequencies are halved
// until the longest fits). Fewer than two used symbols give lengths of 0.
void HuffmanLengths(const std::vector<unsigned>& freqIn, std::vector<int>& len) {
    const int n = static_cast<int>(freqIn.size());
    len.assign(n, 0);
    std::vector<uint64_t> freq(freqIn.begin(), freqIn.end());
    int used = 0;
    for (auto f : freq) used += f > 0;
    // The callers recognise a lone symbol by its frequency above zero with a length of 0, and
    // write it in the form that spends no bits per token.
    if (used < 2) return;
    for (;;) {
        struct Node { uint64_t w; int id; };
        // The order is reversed because priority_queue yields its largest element, and here the
        // lightest node must come first. Equal weights go by id, so the same input gives the same
        // lengths.
        auto cmp = [](const Node& a, const Node& b) { return a.w > b.w || (a.w == b.w && a.id > b.id); };
        std::priority_queue<Node, std::vector<Node>, decltype(cmp)> heap(cmp);
        // Leaves take ids 0 to n - 1 and joined nodes the ids from n on; at most n - 1 joins
        // happen, so 2 * n is enough. The root keeps -1, which ends the depth walk below.
        std::vector<int> parent(2 * n, -1);
        for (int i = 0; i < n; ++i)
            if (freq[i] > 0) heap.push({freq[i], i});
        int next = n;
        while (heap.size() > 1) {
            Node a = heap.top(); heap.pop();
            Node b = heap.top(); heap.pop();
            parent[a.id] = next;
            parent[b.id] = next;
            heap.push({a.w + b.w, next});
            ++next;
        }
        int longest = 0;
        for (int i = 0; i < n; ++i) {
            if (freq[i] == 0) { len[i] = 0; continue; }
            int d = 0;
            for (int p = parent[i]; p >= 0; p = parent[p]) ++d;
            len[i] = d;
            longest = std::max(longest, d);
        }
        if (longest <= kMaxCodeLength) return;
        // Rounding up keeps a used symbol at 1 or more, so it cannot lose its code. Halving evens
        // out the weights, and with all of them at 1 even 510 symbols need no more than 9 bits, so
        // the loop ends.
        for (auto& f : freq)
            if (f > 0) f = (f + 1) / 2;
    }
}

// Gives out codes by rising length and, within a length, by symbol number, so the lengths alone
// are enough to rebuild them. Lengths 1, 2, 2 give the codes 0, 10 and 11: start[2] is (0 + 1) <<
// 1 = 2.
void CanonicalCodes(const std::vector<int>& len, std::vector<unsigned>& code) {
    unsigned count[kMaxCodeLength + 2] = {};
    for (int l : len) count[l]++;
    unsigned start[kMaxCodeLength + 2] = {};
    start[1] = 0;
    for (int i = 1; i <= kMaxCodeLength; ++i) start[i + 1] = (start[i] + count[i]) << 1;
    code.assign(len.size(), 0);
    for (size_t i = 0; i < len.size(); ++i)
        if (len[i] > 0) code[i] = start[len[i]]++;
}

// A canonical decoder: codes are read bit by bit against the first code of each length.
class HuffmanDecoder {
public:
    // A table of a single symbol reads no bits.
    void SetSingle(int symbol) {
        m_single = symbol;
    }
    // Lists the symbols by length and then by number, the order in which CanonicalCodes numbers
    // them, so that Decode can turn a code into an index. It checks just the range of the lengths;
    // a gap in the codes shows later as -1 from Decode.
    bool Set(const std::vector<int>& len) {
        m_single = -1;
        std::fill(std::begin(m_count), std::end(m_count), 0);
        for (int l : len) {
            if (l < 0 || l > kMaxCodeLength) return false;
            m_count[l]++;
        }
        m_count[0] = 0;
        m_symbols.clear();
        int offset = 0;
        for (int l = 1; l <= kMaxCodeLength; ++l) {
            m_offset[l] = offset;
            for (size_t s = 0; s < len.size(); ++s)
                if (len[s] == l) m_symbols.push_back(static_cast<int>(s));
            offset += m_count[l];
        }
        return true;
    }
    // -1 when no code matches.
    int Decode(BitReader& in) const {
        if (m_single >= 0) return m_single;
        const unsigned bits = in.Peek(kMaxCodeLength);
        int first = 0;
        for (int l = 1; l <= kMaxCodeLength; ++l) {
            // With lengths 1, 2, 2 and the bits 10, length 1 gives index 1, which is not below its
            // count of 1; first becomes 2, and length 2 gives index 0, the second symbol. The
            // index cannot go negative, since a prefix that passed one length is at least the next
            // first.
            int index = static_cast<int>(bits >> (kMaxCodeLength - l)) - first;
            if (index < m_count[l]) {
                in.Skip(l);
                return m_symbols[m_offset[l] + index];
            }
            first = (first + m_count[l]) << 1;
        }
        return -1;
    }

private:
    int m_single = -1;
    int m_count[kMaxCodeLength + 1] = {};
    int m_offset[kMaxCodeLength + 1] = {};
    std::vector<int> m_symbols;
};

// ---- encoder ----
struct Token {
    uint16_t c;     // literal byte, or 256 + length - 3
    uint16_t dist;  // distance - 1 for a match
};

// The number of significant bits in d: 0 gives 0, 1 gives 1, 5 gives 3, and the largest -lh5-
// value 8190 gives 13.
int PositionSymbol(unsigned d) {
    int p = 0;
    while (d) { ++p; d >>= 1; }
    return p;
}

void WritePtLengths(BitWriter& out, const std::vector<int>& len, int nbit, int special) {
    int n = static_cast<int>(len.size());
    while (n > 0 && len[n - 1] == 0) --n;
    out.Put(nbit, static_cast<unsigned>(n));
    int i = 0;
    while (i < n) {
        int k = len[i++];
        // Lengths up to 6 take three bits. From 7 on it is 111, a further 1 for each step above 7,
        // and a closing 0: 9 is written as 111110.
        if (k <= 6) out.Put(3, static_cast<unsigned>(k));
        else out.Put(k - 3, (1u << (k - 3)) - 2);
        // Once the first special lengths are out, two bits tell how many zero lengths follow, up
        // to 3, and these are skipped. A special of -1 turns this off, because i is at least 1
        // here.
        if (i == special) {
            while (i < 6 && len[i] == 0) ++i;
            out.Put(2, static_cast<unsigned>((i - 3) & 3));
        }
    }
}

void SendBlock(BitWriter& out, const std::vector<Token>& tokens, int np, int pbit) {
    std::vector<unsigned> cFreq(kNc, 0), pFreq(np, 0);
    for (const Token& t : tokens) {
        cFreq[t.c]++;
        if (t.c >= 256) pFreq[PositionSymbol(t.dist)]++;
    }
    std::vector<int> cLen;
    std::vector<unsigned> cCode;
    HuffmanLengths(cFreq, cLen);
    CanonicalCodes(cLen, cCode);
    int cSingle = -1;
    // A symbol that occurs and still has no length is the only one in the block.
    for (int i = 0; i < kNc; ++i)
        if (cFreq[i] > 0 && cLen[i] == 0) cSingle = i;

    // The count has 16 bits, so a block must stay below 65536 tokens, and the decoder takes 0 as
    // damage.
    out.Put(16, static_cast<unsigned>(tokens.size()));
    std::vector<int> tLen;
    std::vector<unsigned> tCode;
    if (cSingle < 0) {
        int n = kNc;
        while (n > 0 && cLen[n - 1] == 0) --n;
        std::vector<unsigned> tFreq(kNt, 0);
        for (int i = 0; i < n;) {
            int k = cLen[i++];
            if (k == 0) {
                int count = 1;
                while (i < n && cLen[i] == 0) { ++i; ++count; }
                // Runs of 1 or 2 zeros are written singly, 3 to 18 as symbol 1 with four bits, 20
                // and more as symbol 2 with nine bits. 19 fits neither, so it becomes one zero and
                // a run of 18. The writing pass below must split runs the same way, or it would
                // use a symbol that was never counted.
                if (count <= 2) tFreq[0] += count;
                else if (count <= 18) tFreq[1]++;
                else if (count == 19) { tFreq[0]++; tFreq[1]++; }
                else tFreq[2]++;
            } else {
                tFreq[k + 2]++;
            }
        }
        HuffmanLengths(tFreq, tLen);
        CanonicalCodes(tLen, tCode);
        int tSingle = -1;
        for (int i = 0; i < kNt; ++i)
            if (tFreq[i] > 0 && tLen[i] == 0) tSingle = i;
        if (tSingle < 0) {
            WritePtLengths(out, tLen, kTBit, 3);
        } else {
            // A count of 0 followed by the symbol is the single-symbol form; putT then writes
            // nothing for it.
            out.Put(kTBit, 0);
            out.Put(kTBit, static_cast<unsigned>(tSingle));
        }
        auto putT = [&](int sym) { if (tSingle < 0) out.Put(tLen[sym], tCode[sym]); };
        out.Put(kCBit, static_cast<unsigned>(n));
        for (int i = 0; i < n;) {
            int k = cLen[i++];
            if (k == 0) {
                int count = 1;
                while (i < n && cLen[i] == 0) { ++i; ++count; }
                if (count <= 2) {
                    for (int j = 0; j < count; ++j) putT(0);
                } else if (count <= 18) {
                    putT(1);
                    out.Put(4, static_cast<unsigned>(count - 3));
                } else if (count == 19) {
                    putT(0);
                    putT(1);
                    out.Put(4, 15);
                } else {
                    putT(2);
                    out.Put(kCBit, static_cast<unsigned>(count - 20));
                }
            } else {
                putT(k + 2);
            }
        }
    } else {
        // The decoder reads the code-length table before it looks at the symbol count, so an empty
        // one must stand here although nothing uses it.
        out.Put(kTBit, 0);
        out.Put(kTBit, 0);
        out.Put(kCBit, 0);
        out.Put(kCBit, static_cast<unsigned>(cSingle));
    }

    std::vector<int> pLen;
    std::vector<unsigned> pCode;
    HuffmanLengths(pFreq, pLen);
    CanonicalCodes(pLen, pCode);
    // Stays 0 when the block has no match; the table is written all the same because the decoder
    // reads one in each block.
    int pSingle = 0;
    bool pMany = false;
    for (int i = 0; i < np; ++i) {
        if (pLen[i] > 0) pMany = true;
        if (pFreq[i] > 0 && pLen[i] == 0) pSingle = i;
    }
    if (pMany) {
        WritePtLengths(out, pLen, pbit, -1);
    } else {
        out.Put(pbit, 0);
        out.Put(pbit, static_cast<unsigned>(pSingle));
    }

    for (const Token& t : tokens) {
        if (cSingle < 0) out.Put(cLen[t.c], cCode[t.c]);
        if (t.c >= 256) {
            int p = PositionSymbol(t.dist);
            if (pMany) out.Put(pLen[p], pCode[p]);
            // The top bit is implied by p and left out. For 5 (binary 101) p is 3, and only the
            // two bits 01 follow.
            if (p > 1) out.Put(p - 1, t.dist & ((1u << (p - 1)) - 1));
        }
    }
}

}  // namespace lha_codec

using namespace lha_codec;

uint16_t LhaCrc16(const unsigned char* data, size_t size, uint16_t crc) {
    static const CrcTable table;
    for (size_t i = 0; i < size; ++i) crc = static_cast<uint16_t>(table.t[(crc ^ data[i]) & 0xFF] ^ (crc >> 8));
    return crc;
}

// Takes the longest match found at each position and never looks ahead for a better one. Empty
// input makes no block and gives an empty result, the same as a stopped run, so a caller must tell
// the two apart itself.
std::vector<unsigned char> LhaCompressLh5(const unsigned char* data, size_t size, const LhaStep& step) {
    constexpr int kDicBits = 13;
    constexpr unsigned kWindow = 1u << kDicBits;
    constexpr int kHashBits = 15;
    // Bounds the search at one position; without it, repetitive data would walk thousands of
    // candidates for each byte.
    constexpr int kMaxChain = 96;
    constexpr size_t kBlockTokens = 32768;
    const int np = kDicBits + 1, pbit = 4;

    std::vector<unsigned char> packed;
    BitWriter out(packed);
    // head holds the latest position for each hash, and prev, indexed by the low 13 bits of a
    // position, the one before it with the same hash. Old entries are simply overwritten as the
    // window moves on.
    std::vector<int64_t> head(1u << kHashBits, -1);
    std::vector<int64_t> prev(kWindow, -1);
    auto hash = [&](size_t i) {
        return ((static_cast<unsigned>(data[i]) << 10) ^ (static_cast<unsigned>(data[i + 1]) << 5) ^ data[i + 2]) & ((1u << kHashBits) - 1);
    };
    auto insert = [&](size_t i) {
        if (i + 2 >= size) return;
        unsigned h = hash(i);
        prev[i & (kWindow - 1)] = head[h];
        head[h] = static_cast<int64_t>(i);
    };

    std::vector<Token> tokens;
    tokens.reserve(kBlockTokens);
    size_t i = 0;
    constexpr size_t kStepBytes = size_t{1} << 16;
    size_t nextStep = kStepBytes;
    while (i < size) {
        if (step && i >= nextStep) {
            if (!step(i)) return {};
            nextStep = i + kStepBytes;
        }
        int bestLen = 0;
        size_t bestDist = 0;
        if (i + kThreshold <= size) {
            const size_t limit = std::min<size_t>(kMaxMatch, size - i);
            int64_t cand = head[hash(i)];
            int chain = kMaxChain;
            while (cand >= 0 && chain-- > 0) {
                size_t c = static_cast<size_t>(cand);
                size_t dist = i - c;
                if (dist > kWindow - 1) break;  // the window holds kWindow bytes before i, the last one excluded
                // A candidate can beat the best match only if it also agrees at offset bestLen, so
                // this one comparison spares most full ones. Different bytes may share a hash,
                // hence the full comparison that follows.
                if (data[c + bestLen] == data[i + bestLen] || bestLen == 0) {
                    size_t l = 0;
                    while (l < limit && data[c + l] == data[i + l]) ++l;
                    if (static_cast<int>(l) > bestLen) {
                        bestLen = static_cast<int>(l);
                        bestDist = dist;
                        if (l == limit) break;
                    }
                }
                int64_t p = prev[c & (kWindow - 1)];
                // Positions along a chain must fall; anything else ends the search, including the
                // -1 of an empty slot read as the next candidate.
                if (p >= cand) break;
                cand = p;
            }
        }
        if (bestLen >= kThreshold) {
            tokens.push_back({static_cast<uint16_t>(256 + bestLen - kThreshold), static_cast<uint16_t>(bestDist - 1)});
            // Positions inside the match are entered too, so that later matches can start in the
            // middle of it.
            for (int k = 0; k < bestLen; ++k) insert(i + k);
            i += bestLen;
        } else {
            tokens.push_back({data[i], 0});
            insert(i);
            ++i;
        }
        if (tokens.size() == kBlockTokens) {
            SendBlock(out, tokens, np, pbit);
            tokens.clear();
        }
    }
    if (!tokens.empty()) SendBlock(out, tokens, np, pbit);
    out.Flush();
    return packed;
}

LhaDecodeResult LhaDecompress(int dictionaryBits, const LhaSource& source, uint64_t packedSize, uint64_t originalSize,
                              const LhaSink& sink) {
    if (dictionaryBits < 13 || dictionaryBits > 16) return LhaDecodeResult::damaged;
    const int np = dictionaryBits + 1;
    // The field must hold the table's entry count: 14 fits in four bits, while 16 and 17 need
    // five.
    const int pbit = dictionaryBits == 13 ? 4 : 5;
    BitReader in(source, packedSize);
    // After a failed read the stream continues as zeros, which soon look like damage, so the
    // source is asked first.
    auto broken = [&] { return in.Failed() ? LhaDecodeResult::readFailed : LhaDecodeResult::damaged; };
    HuffmanDecoder tDec, cDec, pDec;
    unsigned blockLeft = 0;

    // The window (the last bytes a copy reaches back into) and the piece being made after it. It
    // starts as blanks: a copy from before the start of the output reads them.
    const size_t window = size_t{1} << dictionaryBits;
    std::vector<unsigned char> buf(window + kLhaPieceSize, ' ');
    size_t pos = window;
    // Passes on what lies behind the window, then moves the last window bytes to the front so that
    // later copies can still reach them. The ranges can overlap, hence memmove. With nothing made,
    // the sink is not called.
    auto handOver = [&]() -> bool {
        if (pos == window) return true;
        if (!sink(buf.data() + window, pos - window)) return false;
        std::memmove(buf.data(), buf.data() + pos - window, window);
        pos = window;
        return true;
    };

    auto readPtLengths = [&](HuffmanDecoder& dec, int nn, int nbit, int special) -> bool {
        int n = static_cast<int>(in.Get(nbit));
        if (n == 0) {
            int c = static_cast<int>(in.Get(nbit));
            if (c >= nn) return false;
            dec.SetSingle(c);
            return true;
        }
        if (n > nn) return false;
        std::vector<int> len(nn, 0);
        int i = 0;
        while (i < n) {
            int c = static_cast<int>(in.Get(3));
            if (c == 7) {
                while (in.Bit()) {
                    if (++c > kMaxCodeLength) return false;
                }
            }
            len[i++] = c;
            if (i == special) {
                int z = static_cast<int>(in.Get(2));
                while (z-- > 0 && i < nn) len[i++] = 0;
            }
        }
        return dec.Set(len);
    };

    uint64_t left = originalSize;
    while (left > 0) {
        // Room for the longest match is secured before each token, so the copies below need no
        // check of their own. Pieces before the last therefore hold 261889 to 262144 bytes.
        if (pos + kMaxMatch > buf.size()) {
            if (in.Failed()) return LhaDecodeResult::readFailed;
            if (!handOver()) return LhaDecodeResult::writeFailed;
        }
        if (blockLeft == 0) {
            blockLeft = in.Get(16);
            if (blockLeft == 0 || in.Overrun() > 0) return broken();
            if (!readPtLengths(tDec, kNt, kTBit, 3)) return broken();
            int n = static_cast<int>(in.Get(kCBit));
            if (n == 0) {
                int c = static_cast<int>(in.Get(kCBit));
                if (c >= kNc) return broken();
                cDec.SetSingle(c);
            } else {
                if (n > kNc) return broken();
                std::vector<int> len(kNc, 0);
                int i = 0;
                while (i < n) {
                    int c = tDec.Decode(in);
                    if (c < 0) return broken();
                    if (c <= 2) {
                        int count = c == 0 ? 1 : c == 1 ? static_cast<int>(in.Get(4)) + 3 : static_cast<int>(in.Get(kCBit)) + 20;
                        while (count-- > 0 && i < kNc) len[i++] = 0;
                    } else {
                        len[i++] = c - 2;
                    }
                }
                if (!cDec.Set(len)) return broken();
            }
            if (!readPtLengths(pDec, np, pbit, -1)) return broken();
        }
        --blockLeft;
        int c = cDec.Decode(in);
        // Up to 64 bits past the end are tolerated; beyond that the tokens come from padding zeros
        // and not from data.
        if (c < 0 || in.Overrun() > 64) return broken();
        if (c < 256) {
            buf[pos++] = static_cast<unsigned char>(c);
            --left;
            continue;
        }
        size_t length = static_cast<size_t>(c - 256 + kThreshold);
        int p = pDec.Decode(in);
        if (p < 0) return broken();
        // Undoes the split made in SendBlock: p = 3 with the extra bits 01 gives 4 + 1 = 5, a copy
        // from 6 bytes back.
        size_t dist = p == 0 ? 0 : (size_t{1} << (p - 1)) + in.Get(p - 1);
        // A last match may be longer than what is still wanted; cutting it keeps the output at
        // exactly originalSize and left from wrapping below zero.
        length = static_cast<size_t>(std::min<uint64_t>(length, left));
        // dist + 1 never exceeds the window: a copy stays inside the buffer.
        const unsigned char* from = buf.data() + pos - dist - 1;
        unsigned char* to = buf.data() + pos;
        // When the source overlaps the target, the copy must reread bytes it has just written: 5
        // bytes from 2 back after "ab" give "ababa". That rules out memcpy, while a distance of
        // one byte is a plain fill.
        if (dist == 0) std::memset(to, *from, length);
        else if (dist + 1 >= length) std::memcpy(to, from, length);
        else for (size_t k = 0; k < length; ++k) to[k] = from[k];
        pos += length;
        left -= length;
    }
    // Checked before the last piece goes out, since the final tokens may have been decoded from
    // padding zeros.
    if (in.Failed()) return LhaDecodeResult::readFailed;
    if (in.Overrun() > 64) return LhaDecodeResult::damaged;
    return handOver() ? LhaDecodeResult::ok : LhaDecodeResult::writeFailed;
}

// On failure out can still hold the pieces decoded before it, so its content counts only when the
// result is true.
bool LhaDecompress(int dictionaryBits, const unsigned char* packed, size_t packedSize, size_t originalSize,
                   std::vector<unsigned char>& out) {
    out.clear();
    size_t at = 0;
    const LhaSource source = [&](unsigned char* buf, size_t size) -> std::ptrdiff_t {
        size = std::min(size, packedSize - at);
        if (size > 0) std::memcpy(buf, packed + at, size);
        at += size;
        return static_cast<std::ptrdiff_t>(size);
    };
    const LhaSink sink = [&](const unsigned char* data, size_t size) {
        out.insert(out.end(), data, data + size);
        return true;
    };
    return LhaDecompress(dictionaryBits, source, packedSize, originalSize, sink) == LhaDecodeResult::ok;
}
