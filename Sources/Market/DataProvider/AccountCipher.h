#pragma once

#include "Foundation/Secret.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Communication passwords of the saved mobile accounts, sealed with a random key of this install
// (its own file, mode 0600): AES-128 in CBC built on the block function (a random 16-byte IV per
// value, PKCS#7 padding), then HMAC-MD5 over IV and ciphertext with a second key. Stored as
// "enc1:" followed by the hex of IV, ciphertext and MAC. A value that fails the MAC reads as empty.
class AccountCipher {
public:
    static constexpr size_t kKeySize = 32;  // 16 bytes AES key, 16 bytes MAC key
    static constexpr size_t kMaxPlain = 255;
    using Key = std::array<uint8_t, kKeySize>;

    // The key kept in path; with create, a missing or damaged key file is replaced by a new key.
    // None: why in error, when given (an errno value). One thread at a time.
    static std::optional<Key> loadKey(const std::string& path, bool create, int* error = nullptr);

    // Empty for an empty text or when no random bytes can be had; longer texts are cut.
    static std::string seal(std::string_view plain, const Key& key);

    enum class Kind { Clear, Sealed, Tampered };
    // The opened text is wiped with it: take a copy that is wiped in its turn.
    struct Opened {
        Kind kind { Kind::Clear };
        std::string text;
        Opened(Kind k, std::string_view t) : kind(k), text(t) {}
        Opened(const Opened&) = default;
        Opened& operator=(const Opened&) = delete;
        ~Opened() { fnd::wipe(text); }
    };
    // A value without the "enc1:" mark is an older clear value and comes back as it is.
    static Opened open(std::string_view stored, const Key* key);
    static bool isSealed(std::string_view stored);

    static bool randomBytes(uint8_t* out, size_t length);
};
