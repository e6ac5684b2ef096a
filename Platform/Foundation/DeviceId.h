#pragma once

#include <string>

namespace fnd {

// The device identifier the system sends to its servers: 40 lowercase hex characters drawn at
// random the first time and kept in "deviceid" (mode 0600) in the documents folder. It is never
// derived from hardware or the machine id, so it identifies this install and nothing more.
class DeviceId {
public:
    static constexpr const char* kFileName = "deviceid";

    // The identifier kept in the documents folder (created on first use).
    static std::string value();
    // The identifier kept in the given file: read when it holds one, else a new one written.
    static std::string loadOrCreate(const std::string& path);
    static std::string generate();
    static bool isValid(const std::string& text);
};

} // namespace fnd
