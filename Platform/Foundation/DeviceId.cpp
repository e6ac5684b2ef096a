#include "Foundation/DeviceId.h"

#include "Core/Log.h"
#include "Foundation/Files.h"
#include "Foundation/Paths.h"

#include <random>

namespace fnd {

namespace {
constexpr size_t kLength = 40;
}

std::string DeviceId::value()
{
    return loadOrCreate(Paths::documentPath(kFileName));
}

std::string DeviceId::loadOrCreate(const std::string& path)
{
    auto stored = [&path]() -> std::string {
        std::optional<std::string> text = readData(path, 256);
        if (!text)
            return {};
        while (!text->empty() && (text->back() == '\n' || text->back() == '\r'))
            text->pop_back();
        return isValid(*text) ? *text : std::string();
    };
    if (std::string id = stored(); !id.empty())
        return id;

    std::string id = generate();
    // A second process creating it at the same time loses the race and takes the winner's.
    // Made again, under a new number, should a crash lose it before it reaches the disk.
    if (createData(path, id, Keep::MadeAgain))
        return id;
    if (std::string winner = stored(); !winner.empty())
        return winner;
    // Unreadable or damaged: replace it.
    if (!writeData(path, id))
        base::log::system("device id not saved");
    return id;
}

std::string DeviceId::generate()
{
    static const char digits[] = "0123456789abcdef";
    std::random_device random;
    std::string id;
    id.reserve(kLength);
    while (id.size() < kLength) {
        unsigned word = random();
        for (int i = 0; i < 8 && id.size() < kLength; ++i, word >>= 4)
            id += digits[word & 0xF];
    }
    return id;
}

bool DeviceId::isValid(const std::string& text)
{
    if (text.size() != kLength)
        return false;
    for (char ch : text)
        if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f')))
            return false;
    return true;
}

} // namespace fnd
