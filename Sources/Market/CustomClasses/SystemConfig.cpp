/*
 * Holds the integer settings of one property list in memory. The single instance reads the file
 * when it is first asked for, and get and set then work on settingDict until saveLoaclSet writes
 * it out.
 */
#include "Market/CustomClasses/SystemConfig.h"

#include "Core/Log.h"
#include "Foundation/Paths.h"
#include "Foundation/Text.h"

#include <cstring>

SystemConfig& SystemConfig::Instance()
{
    static SystemConfig config;
    return config;
}

SystemConfig::SystemConfig()
{
    loadLocalSet();
}

void SystemConfig::loadLocalSet()
{
    settingDict = fnd::plist::readFile(getFilePath(kFileName));
    // A root that is not a dictionary is dropped, so get, set and saveLoaclSet need only test
    // dict().
    if (!settingDict.dict())
        settingDict = {};
}

std::string SystemConfig::getFilePath(std::string_view name)
{
    return fnd::Paths::documentPath(name);
}

int SystemConfig::get(std::string_view key) const
{
    return settingDict.dict() ? int(settingDict.getInt(key)) : 0;
}

void SystemConfig::set(std::string_view key, int value)
{
    if (settingDict.dict())
        settingDict.set(key, int64_t { value });
}

bool SystemConfig::saveLoaclSet() const
{
    if (!settingDict.dict())
        return false;
    if (fnd::plist::writeFile(getFilePath(kFileName), settingDict))
        return true;
    base::log::system("--保存系统设定到plist文件失败--");
    return false;
}

std::string SystemConfig::readString(const char* text, size_t length)
{
    if (!text)
        return {};
    // strnlen stops at the terminator or at length, so the text may lack a terminator. With length
    // 3, "a中" (1 + 3 bytes) gives "a".
    const std::string_view bytes(text, strnlen(text, length));
    return std::string(bytes.substr(0, fnd::characterBoundary(bytes, bytes.size(), fnd::Charset::UTF8)));
}
