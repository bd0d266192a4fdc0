// The compression methods of LHA archives: -lh5- (written and read), -lh6- and -lh7- (read), and
// the CRC-16 that every member carries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// CRC-16 (polynomial 0xA001, reflected, initial value 0), continued from crc.
uint16_t LhaCrc16(const unsigned char* data, size_t size, uint16_t crc = 0);

// Compresses data by -lh5- (8 KiB window, static Huffman blocks).
std::vector<unsigned char> LhaCompressLh5(const unsigned char* data, size_t size);

// Decompresses a -lh5- (dictionaryBits 13), -lh6- (15) or -lh7- (16) stream into exactly
// originalSize bytes. False when the stream is damaged (a code that no table holds, a distance
// before the start of the output).
bool LhaDecompress(int dictionaryBits, const unsigned char* packed, size_t packedSize,
                   size_t originalSize, std::vector<unsigned char>& out);
