#pragma once

#include <cstddef>
#include <cstdint>

// AES (FIPS-197) with table-driven rounds. Words are loaded from the blocks little-endian, which
// keeps the standard's byte order for key, input and output.
struct aes_context {
    int32_t tab_gen { 0 };     // tables ready for this context
    int32_t k_len { 0 };       // key length in 32-bit words: 4, 6 or 8; 0 without a key
    uint32_t e_key[60] {};     // encryption round keys
    uint32_t d_key[60] {};     // decryption round keys, inner ones through InvMixColumns
};

// ECB over whole 16-byte blocks with a 16-, 24- or 32-byte key. Returns the length, or 0 with
// nothing written when the length is not a multiple of 16, the key length is not one of those
// three, or the output holds fewer than `length` bytes. The output may be the input.
uint32_t enc_aes(const uint8_t* input, uint32_t length, const uint8_t* key, int keyLength,
    uint8_t* output, size_t outputCapacity);
uint32_t dec_aes(const uint8_t* input, uint32_t length, const uint8_t* key, int keyLength,
    uint8_t* output, size_t outputCapacity);

// The tables are built once at compile time; these only keep the context's flag.
int tables_init(aes_context& ctx);
int tables_gen_tabs(aes_context& ctx);
// Both round-key sets for a 128-, 192- or 256-bit key; 1, or 0 (no key set) for another length.
int rijndael_set_key(aes_context& ctx, const uint8_t* key, int bits);
// One 16-byte block each; `out` may be `in`. Without a key they write zeros.
void rijndael_encrypt(const aes_context& ctx, const uint8_t* in, uint8_t* out);
void rijndael_decrypt(const aes_context& ctx, const uint8_t* in, uint8_t* out);
