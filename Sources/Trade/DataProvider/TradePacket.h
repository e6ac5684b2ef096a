#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The trade wire: every packet is a 22-byte CommPackHeader (CRC-32 over header bytes 4 to 21
// and the body) and a body. Command bodies start with the 29-byte CHeader (MD5, sequence,
// compressed flag, two text lengths), are zero-padded to 16 bytes and AES-128 ECB encrypted.
// All numbers little-endian.

constexpr size_t kCommPackHeaderSize = 22;
constexpr size_t kCHeaderSize = 29;
constexpr size_t kCommandBufferSize = 5120;
constexpr size_t kMaxCommandText = kCommandBufferSize - kCHeaderSize;
constexpr size_t kPlainBufferSize = 512;
constexpr size_t kKeyExchangeBodySize = 64;
// Longest body (and expanded text) taken from the wire; longer means a corrupt stream.
constexpr uint32_t kMaxTradeBody = 1u << 20;

enum : uint8_t {
    TRADE_PACK_COMMAND = 12,
    TRADE_PACK_KEY = 13,
    TRADE_PACK_PLAIN = 15,
};

struct CommPackHeader {
    uint32_t crc { 0 };
    uint8_t compressed { 0 };
    uint8_t type { 0 };
    uint32_t cookie { 0 };
    uint32_t synID { 0 };
    uint32_t rawLength { 0 };  // body length before compression
    uint32_t bodyLength { 0 }; // bytes that follow the header
};

// False when fewer than 22 bytes are given.
bool readCommPackHeader(const uint8_t* bytes, size_t size, CommPackHeader& header);
// Writes bytes 4 to 21 from header and then the CRC over them and the body that follows at
// packet + 22 (header.bodyLength bytes).
void writeCommPackHeader(uint8_t* packet, const CommPackHeader& header);
uint32_t commPackCrc(const uint8_t* packet, size_t bodyLength);

// Fills the CHeader in front of the text already at buffer + 29, pads with zeros, digests and
// encrypts in place under key. Returns the padded length, or 0 when it does not fit capacity.
uint32_t sealCommand(uint8_t* buffer, size_t capacity, uint32_t sequence, uint8_t compressed,
                     uint32_t textLength, const uint8_t key[16]);

// Gives a framed command packet (header and sealed body) another sequence number: the body is
// opened under key, renumbered, digested and sealed again, and the header's CRC made anew; every
// other byte stays as it was. False, the packet untouched, when the body does not open under key.
bool renumberCommand(uint8_t* packet, size_t size, uint32_t sequence, const uint8_t key[16]);

// Decrypts a command body into scratch, checks the digest and the inner lengths, and expands a
// compressed text. False for any fault; text is then empty.
bool openCommand(const uint8_t* body, size_t length, const uint8_t key[16], std::vector<uint8_t>& scratch,
                 std::string& text);

// zlib uncompress into exactly `expected` bytes (at most kMaxTradeBody); false otherwise.
bool zlibExpand(const uint8_t* input, size_t size, size_t expected, std::vector<uint8_t>& output);

// MD5 over the server random, the communication password up to its zero and the client random.
void deriveSessionKey(const uint8_t serverRandom[16], const char* pws, const uint8_t clientRandom[16],
                      uint8_t key[16]);

// The value of tag 21004 of a tag=value text (found only at a field start), 0 when absent.
int tradeFunctionNumber(std::string_view text);
