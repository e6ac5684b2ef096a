/*
 * Builds, opens and renumbers trade packets. An outgoing command is sealed first by sealCommand
 * and framed afterwards by writeCommPackHeader, whose CRC runs over the encrypted bytes, so the
 * two cannot change places. An incoming one takes the reverse path: readCommPackHeader for the
 * frame, openCommand for the text and tradeFunctionNumber for the function it belongs to. No state
 * is kept between calls; the buffers and the session key belong to the caller.
 */
#include "Trade/DataProvider/TradePacket.h"

#include "Encryption/crypto/Aes.h"
#include "Encryption/crypto/Md5.h"
#include "Foundation/ByteReader.h"
#include "Trade/DataProvider/crc32_crypto.h"

#include <cstring>
#include <zlib.h>

namespace {

void put32(uint8_t* at, uint32_t value)
{
    // memcpy because offsets such as 6 or 21 are not aligned for a 32-bit store. The bytes go out
    // in host order, which matches the wire on a little-endian processor.
    std::memcpy(at, &value, 4);
}

} // namespace

bool readCommPackHeader(const uint8_t* bytes, size_t size, CommPackHeader& header)
{
    fnd::ByteReader r(bytes, size < kCommPackHeaderSize ? size : kCommPackHeaderSize);
    CommPackHeader h;
    h.crc = r.u32();
    h.compressed = r.u8();
    h.type = r.u8();
    h.cookie = r.u32();
    h.synID = r.u32();
    h.rawLength = r.u32();
    h.bodyLength = r.u32();
    // Reading stops at 22 bytes however much is given; a shorter input fails here and leaves the
    // caller's header as it was.
    if (!r.ok())
        return false;
    header = h;
    return true;
}

uint32_t commPackCrc(const uint8_t* packet, size_t bodyLength)
{
    // The CRC's own four bytes are left out: a 64-byte body gives 18 + 64 = 82 bytes to sum.
    return crc32_crypto(packet + 4, kCommPackHeaderSize - 4 + bodyLength);
}

void writeCommPackHeader(uint8_t* packet, const CommPackHeader& header)
{
    packet[4] = header.compressed;
    packet[5] = header.type;
    put32(packet + 6, header.cookie);
    put32(packet + 10, header.synID);
    put32(packet + 14, header.rawLength);
    put32(packet + 18, header.bodyLength);
    // Must come last: it covers the fields just written and the body already in place. The crc in
    // header is ignored.
    put32(packet, commPackCrc(packet, header.bodyLength));
}

uint32_t sealCommand(uint8_t* buffer, size_t capacity, uint32_t sequence, uint8_t compressed,
                     uint32_t textLength, const uint8_t key[16])
{
    // Rounds up to whole AES blocks: 100 bytes of text make 129 and pad to 144; the longest text,
    // 5091, fills 5120 exactly.
    size_t padded = (kCHeaderSize + size_t(textLength) + 15) / 16 * 16;
    if (padded > capacity)
        return 0;
    put32(buffer + 16, sequence);
    buffer[20] = compressed;
    put32(buffer + 21, textLength);
    put32(buffer + 25, textLength);
    std::memset(buffer + kCHeaderSize + textLength, 0, padded - kCHeaderSize - textLength);
    // The padding is digested too, so the receiver can check the digest before it has read the
    // text length.
    md5(buffer + 16, int(padded - 16), buffer);
    if (enc_aes(buffer, uint32_t(padded), key, 16, buffer, padded) != padded)
        return 0;
    return uint32_t(padded);
}

bool renumberCommand(uint8_t* packet, size_t size, uint32_t sequence, const uint8_t key[16])
{
    if (size < kCommPackHeaderSize + kCHeaderSize)
        return false;
    uint8_t* body = packet + kCommPackHeaderSize;
    const size_t length = size - kCommPackHeaderSize;
    if (length % 16 != 0 || length > kCommandBufferSize)
        return false;
    // Wiped after: the text may carry the trade password.
    uint8_t open[kCommandBufferSize];
    bool renumbered = false;
    uint8_t digest[16];
    // Everything happens in the local copy, so a failure at any step leaves the packet untouched.
    if (dec_aes(body, uint32_t(length), key, 16, open, sizeof open) == length) {
        md5(open + 16, int(length - 16), digest);
        if (std::memcmp(digest, open, 16) == 0) {
            // The sequence lies inside the digested bytes, so the digest has to be renewed before
            // sealing.
            put32(open + 16, sequence);
            md5(open + 16, int(length - 16), open);
            renumbered = enc_aes(open, uint32_t(length), key, 16, open, sizeof open) == length;
        }
    }
    if (renumbered) {
        std::memcpy(body, open, length);
        put32(packet, commPackCrc(packet, length));
    }
    explicit_bzero(open, sizeof open);
    return renumbered;
}

bool zlibExpand(const uint8_t* input, size_t size, size_t expected, std::vector<uint8_t>& output)
{
    // Tested before the resize, so that a corrupt length cannot cause a huge allocation.
    if (expected > kMaxTradeBody)
        return false;
    output.resize(expected);
    uLongf produced = uLongf(expected);
    // uncompress wants a non-null destination even for an empty result.
    uint8_t none = 0;
    int status = ::uncompress(expected ? output.data() : &none, &produced, input, uLong(size));
    // A result that is too long makes uncompress fail; one that is too short returns Z_OK and is
    // caught by the count.
    return status == Z_OK && produced == expected;
}

bool openCommand(const uint8_t* body, size_t length, const uint8_t key[16], std::vector<uint8_t>& scratch,
                 std::string& text)
{
    text.clear();
    if (length < kCHeaderSize || length % 16 != 0 || length > kMaxTradeBody)
        return false;
    scratch.resize(length);
    if (dec_aes(body, uint32_t(length), key, 16, scratch.data(), scratch.size()) != length)
        return false;
    uint8_t digest[16];
    md5(scratch.data() + 16, int(length - 16), digest);
    if (std::memcmp(digest, scratch.data(), 16) != 0)
        return false;

    // Starts behind the digest and the sequence, which is not checked here.
    fnd::ByteReader r(scratch.data() + 20, length - 20);
    uint8_t compressed = r.u8();
    uint32_t expanded = r.u32();
    uint32_t carried = r.u32();
    // The text must end within the body: of 48 bytes at most 19 can be text.
    if (!r.ok() || carried > length - kCHeaderSize)
        return false;
    const uint8_t* carriedText = scratch.data() + kCHeaderSize;
    if (compressed) {
        std::vector<uint8_t> out;
        if (!zlibExpand(carriedText, carried, expanded, out))
            return false;
        text.assign(reinterpret_cast<const char*>(out.data()), out.size());
    } else {
        if (expanded != carried)
            return false;
        text.assign(reinterpret_cast<const char*>(carriedText), carried);
    }
    return true;
}

void deriveSessionKey(const uint8_t serverRandom[16], const char* pws, const uint8_t clientRandom[16],
                      uint8_t key[16])
{
    md5_context ctx;
    md5_starts(ctx);
    md5_update(ctx, serverRandom, 16);
    md5_update(ctx, reinterpret_cast<const uint8_t*>(pws), int(std::strlen(pws)));
    md5_update(ctx, clientRandom, 16);
    md5_finish(ctx, key);
    explicit_bzero(&ctx, sizeof ctx);
}

int tradeFunctionNumber(std::string_view text)
{
    constexpr std::string_view tag = "21004=";
    size_t at = 0;
    while (at < text.size()) {
        if (text.compare(at, tag.size(), tag) == 0) {
            long value = 0;
            size_t i = at + tag.size();
            size_t digits = 0;
            // Nine digits always fit an int; a tenth stops the loop on a digit, so ended is false
            // and the result is 0.
            for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 9; ++i, ++digits)
                value = value * 10 + (text[i] - '0');
            bool ended = i == text.size() || text[i] == '\x01';
            return digits > 0 && ended ? int(value) : 0;
        }
        size_t soh = text.find('\x01', at);
        if (soh == std::string_view::npos)
            break;
        at = soh + 1;
    }
    return 0;
}
