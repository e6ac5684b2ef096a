#pragma once

#include "Foundation/PropertyList.h"
#include "Util/SavedFiles.h"

#include <string>
#include <string_view>

// The store of the detached system settings: refresh interval, network access mode and server
// room, integers in "setting.plist" in the documents folder. Without that file there is nothing
// to keep: reads give 0 and writes are dropped. Changes stay in memory until saveLoaclSet.
class SystemConfig {
public:
    static constexpr const char* kFileName = SavedFiles::row(SavedFileId::SystemSettings).name;
    static constexpr const char* kUpdateIntervalKey = "updateintervalkey";
    static constexpr const char* kConnectModeKey = "connectMode";
    static constexpr const char* kServerModeKey = "serverMode";

    static SystemConfig& Instance();

    int getUpdateTime() const { return get(kUpdateIntervalKey); }
    void setUpdateTime(int seconds) { set(kUpdateIntervalKey, seconds); }
    int getConnMode() const { return get(kConnectModeKey); }
    void setConnMode(int mode) { set(kConnectModeKey, mode); }
    int getSvrMode() const { return get(kServerModeKey); }
    void setSvrMode(int mode) { set(kServerModeKey, mode); }

    // Writes the settings back atomically to the file they were read from; false when that fails
    // or there is nothing to write.
    bool saveLoaclSet() const;
    // Reads the file again, dropping unsaved changes.
    void loadLocalSet();
    static std::string getFilePath(std::string_view name);
    // UTF-8 bytes as text, cut to `length` bytes on a character boundary.
    static std::string readString(const char* text, size_t length);

private:
    SystemConfig();
    int get(std::string_view key) const;
    void set(std::string_view key, int value);

    fnd::plist::Value settingDict;
};
