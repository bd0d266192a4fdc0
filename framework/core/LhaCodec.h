// The compression methods of LHA archives: -lh5- (written and read), -lh6- and -lh7- (read), and
// the CRC-16 that every member carries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// Where decoded bytes go, piece by piece; false stops the decoding (a write that failed).
using LhaSink = std::function<bool(const unsigned char* data, size_t size)>;

// CRC-16 (polynomial 0xA001, reflected, initial value 0), continued from crc.
uint16_t LhaCrc16(const unsigned char* data, size_t size, uint16_t crc = 0);

// How far long work on one member has come (bytes of it taken); false stops the work.
using LhaStep = std::function<bool(size_t done)>;

// Compresses data by -lh5- (8 KiB window, static Huffman blocks). step, when set, is told now and
// then; when it answers false the compression stops and gives nothing.
std::vector<unsigned char> LhaCompressLh5(const unsigned char* data, size_t size, const LhaStep& step = {});

// Packed bytes on demand: fills up to size bytes of buf and returns how many, 0 at the end of the
// data, -1 when they cannot be read.
using LhaSource = std::function<std::ptrdiff_t(unsigned char* buf, size_t size)>;

enum class LhaDecodeResult { ok, damaged, readFailed, writeFailed };

// The largest piece a decoder hands to its sink: what a member costs in memory whatever its size.
constexpr size_t kLhaPieceSize = size_t{1} << 18;

// Decompresses a -lh5- (dictionaryBits 13), -lh6- (15) or -lh7- (16) stream of packedSize bytes into
// exactly originalSize bytes, handed to sink in pieces of at most kLhaPieceSize bytes. Damaged when
// the stream is (a code that no table holds, more bits than it has).
LhaDecodeResult LhaDecompress(int dictionaryBits, const LhaSource& packed, uint64_t packedSize, uint64_t originalSize,
                              const LhaSink& sink);
// The same from and into memory.
bool LhaDecompress(int dictionaryBits, const unsigned char* packed, size_t packedSize, size_t originalSize,
                   std::vector<unsigned char>& out);
