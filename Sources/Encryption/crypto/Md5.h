#pragma once

#include <cstdint>

// MD5 (RFC 1321).
struct md5_context {
    uint32_t total[2] {};   // byte count, low and high
    uint32_t state[4] {};
    uint8_t buffer[64] {};
};

void md5_starts(md5_context& ctx);
// A length of 0 or less adds nothing.
void md5_update(md5_context& ctx, const uint8_t* input, int length);
void md5_process(md5_context& ctx, const uint8_t* block64);
void md5_finish(md5_context& ctx, uint8_t* output16);
// Digest of one buffer; the context used is wiped afterwards.
void md5(const uint8_t* input, int length, uint8_t* output16);
