/*
 * Seals short texts by encrypting and then authenticating them, and opens them again with the same
 * 32-byte key, which loadKey reads from a file or creates. seal and open share one layout (IV,
 * ciphertext, MAC) and one split of the key, the first 16 bytes for AES and the last 16 for the
 * MAC. A change to either in one method must be matched in the other, or values already stored
 * will open as Tampered.
 */
#include "Market/DataProvider/AccountCipher.h"

#include "Encryption/crypto/Aes.h"
#include "Encryption/crypto/Md5.h"
#include "Foundation/Files.h"
#include "Foundation/UrlEscape.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <sys/random.h>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr std::string_view kMark = "enc1:";
constexpr size_t kBlock = 16;
constexpr size_t kMac = 16;

using Mac = std::array<uint8_t, kMac>;

// The key is zero-padded to MD5's 64-byte block and not hashed down first, so keyLength must not
// exceed 64.
Mac hmacMd5(const uint8_t* macKey, size_t keyLength, const uint8_t* data, size_t length)
{
    uint8_t ipad[64] {};
    uint8_t opad[64] {};
    std::memcpy(ipad, macKey, keyLength);
    std::memcpy(opad, macKey, keyLength);
    for (int i = 0; i < 64; ++i) {
        ipad[i] ^= 0x36;
        opad[i] ^= 0x5C;
    }
    md5_context ctx;
    uint8_t inner[16];
    md5_starts(ctx);
    md5_update(ctx, ipad, 64);
    md5_update(ctx, data, static_cast<int>(length));
    md5_finish(ctx, inner);
    Mac mac {};
    md5_starts(ctx);
    md5_update(ctx, opad, 64);
    md5_update(ctx, inner, 16);
    md5_finish(ctx, mac.data());
    explicit_bzero(&ctx, sizeof ctx);
    return mac;
}

// Collects the differences of all 16 bytes and has no early exit, so the time taken doesn't tell
// where the first mismatch is.
bool sameMac(const uint8_t* a, const uint8_t* b)
{
    uint8_t diff = 0;
    for (size_t i = 0; i < kMac; ++i)
        diff |= a[i] ^ b[i];
    return diff == 0;
}

std::string toHex(const std::vector<uint8_t>& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 15]);
    }
    return text;
}

// On failure bytes may be partly filled, so the caller must discard it. The digits "3f" become 3
// << 4 | 15 = 63.
bool fromHex(std::string_view text, std::vector<uint8_t>& bytes)
{
    if (text.size() % 2 != 0)
        return false;
    bytes.resize(text.size() / 2);
    for (size_t i = 0; i < bytes.size(); ++i) {
        int hi = fnd::hexDigit(text[2 * i]);
        int lo = fnd::hexDigit(text[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        bytes[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
    return true;
}

} // namespace

bool AccountCipher::randomBytes(uint8_t* out, size_t length)
{
    size_t done = 0;
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop
    // carries on from done until the buffer is full.
    while (done < length) {
        ssize_t n = getrandom(out + done, length - done, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

std::optional<AccountCipher::Key> AccountCipher::loadKey(const std::string& path, bool create, int* error)
{
    // One thread at a time reads or makes the key: two that both found it damaged would each set
    // aside what the other had just made.
    static std::recursive_mutex one;
    // The mutex is recursive because this method calls itself below while still holding the lock.
    std::lock_guard lock(one);
    int ignored = 0;
    int& why = error ? *error : ignored;
    // Every return before a new key is attempted reports this value, except the successful read,
    // which sets 0.
    why = EACCES;
    if (path.empty())
        return std::nullopt;
    fnd::DataRead read = fnd::readDataChecked(path, 4096);
    if (read.status == fnd::ReadStatus::Read && read.bytes.size() == kKeySize) {
        Key key;
        std::memcpy(key.data(), read.bytes.data(), kKeySize);
        why = 0;
        return key;
    }
    if (!create)
        return std::nullopt;
    // A key file we may not read is left alone: what it seals opens again once it is mended.
    if (read.status == fnd::ReadStatus::Denied && S_ISREG(read.mode))
        return std::nullopt;
    // Anything else in its place (cut, a link, a folder) is kept aside, never written over.
    if (read.status != fnd::ReadStatus::Missing && fnd::keepAside(path).empty())
        return std::nullopt;
    Key key;
    // From here the reason is EIO, unless createData fails and supplies its own or the key is read
    // back.
    why = EIO;
    if (!randomBytes(key.data(), key.size()))
        return std::nullopt;
    std::string_view bytes(reinterpret_cast<const char*>(key.data()), key.size());
    // createData never replaces a key another writer made first: whatever is on disk now is the key.
    if (!fnd::createData(path, bytes))
        why = fnd::lastWriteError();
    // With create false this call can't make another key, so the recursion ends after one level.
    // Finding a valid key clears the error even when createData failed because another writer came
    // first.
    std::optional<Key> made = loadKey(path, false);
    if (made)
        why = 0;
    return made;
}

bool AccountCipher::isSealed(std::string_view stored)
{
    // substr clamps to the text's length, so a value shorter than the mark simply compares
    // unequal.
    return stored.substr(0, kMark.size()) == kMark;
}

std::string AccountCipher::seal(std::string_view plain, const Key& key)
{
    if (plain.empty())
        return {};
    // The cut counts bytes and keeps each sealed value within the longest size open accepts.
    plain = plain.substr(0, kMaxPlain);
    // There is at least one padding byte: 5 bytes of text give 16 with a pad of 11, and 16 bytes
    // give 32 with a pad of 16. open relies on this when it reads the last byte as the pad length.
    size_t padded = (plain.size() / kBlock + 1) * kBlock;
    std::vector<uint8_t> out(kBlock + padded + kMac);
    if (!randomBytes(out.data(), kBlock))
        return {};
    std::memcpy(out.data() + kBlock, plain.data(), plain.size());
    auto pad = static_cast<uint8_t>(padded - plain.size());
    std::memset(out.data() + kBlock + plain.size(), pad, pad);

    aes_context ctx;
    rijndael_set_key(ctx, key.data(), 128);
    // Each block is mixed with the ciphertext before it, the first with the IV at the front of
    // out. Working in place needs ascending order, as the previous block must already be
    // encrypted.
    for (size_t at = kBlock; at < kBlock + padded; at += kBlock) {
        for (size_t i = 0; i < kBlock; ++i)
            out[at + i] ^= out[at - kBlock + i];
        rijndael_encrypt(ctx, out.data() + at, out.data() + at);
    }
    explicit_bzero(&ctx, sizeof ctx);
    Mac mac = hmacMd5(key.data() + 16, 16, out.data(), kBlock + padded);
    std::memcpy(out.data() + kBlock + padded, mac.data(), kMac);
    return std::string(kMark) + toHex(out);
}

AccountCipher::Opened AccountCipher::open(std::string_view stored, const Key* key)
{
    if (!isSealed(stored))
        return { Kind::Clear, stored };
    Opened tampered { Kind::Tampered, {} };
    std::string_view hex = stored.substr(kMark.size());
    // 16 + (255 / 16 + 1) * 16 + 16 = 288 bytes, so more than 576 hex digits are refused before
    // anything is decoded.
    constexpr size_t kLongest = kBlock + (kMaxPlain / kBlock + 1) * kBlock + kMac;
    std::vector<uint8_t> bytes;
    if (!key || hex.size() > 2 * kLongest || !fromHex(hex, bytes))
        return tampered;
    // The least is IV, one block and MAC, 48 bytes. Testing this first keeps the subtraction of
    // kMac from wrapping below zero.
    if (bytes.size() < kBlock + kBlock + kMac || (bytes.size() - kMac) % kBlock != 0)
        return tampered;
    size_t body = bytes.size() - kMac;
    Mac mac = hmacMd5(key->data() + 16, 16, bytes.data(), body);
    // The MAC is checked before decryption, so altered data never reaches the padding test.
    if (!sameMac(mac.data(), bytes.data() + body))
        return tampered;

    aes_context ctx;
    rijndael_set_key(ctx, key->data(), 128);
    // Decryption goes to a separate buffer because each block still needs the untouched ciphertext
    // before it.
    std::vector<uint8_t> plain(body - kBlock);
    for (size_t at = kBlock; at < body; at += kBlock) {
        rijndael_decrypt(ctx, bytes.data() + at, plain.data() + at - kBlock);
        for (size_t i = 0; i < kBlock; ++i)
            plain[at - kBlock + i] ^= bytes[at - kBlock + i];
    }
    explicit_bzero(&ctx, sizeof ctx);
    // The clear text leaves nothing behind in the room it was opened in.
    struct Wiped {
        std::vector<uint8_t>& bytes;
        ~Wiped() { explicit_bzero(bytes.data(), bytes.size()); }
    } wiped { plain };
    uint8_t pad = plain.back();
    if (pad == 0 || pad > kBlock)
        return tampered;
    for (size_t i = plain.size() - pad; i < plain.size(); ++i)
        if (plain[i] != pad)
            return tampered;
    // Opened copies the text while the result is built, before wiped clears plain on the way out.
    return { Kind::Sealed, std::string_view(reinterpret_cast<const char*>(plain.data()), plain.size() - pad) };
}
