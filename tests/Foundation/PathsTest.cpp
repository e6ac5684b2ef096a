#include "Foundation/DeviceId.h"
#include "Foundation/Files.h"
#include "Foundation/Paths.h"
#include "FileMode.h"
#include "tests/Support/ScopedEnvironment.h"
#include "tests/Support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using fnd::Paths;
using testing_support::ScopedEnvironment;

TEST(Paths, DocumentsFolderFollowsTheEnvironmentAndIsPrivate)
{
    testing_support::TempDir dir;
    ScopedEnvironment env;
    Paths::setDocumentsFolder("");

    env.set("QEL_HOME", dir.file("home/nested").c_str());
    EXPECT_EQ(Paths::documentsFolder(), dir.file("home/nested"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("home/nested")));
    EXPECT_EQ(modeOf(dir.file("home/nested")), 0700u);

    env.set("QEL_HOME", nullptr);
    env.set("XDG_DATA_HOME", dir.file("xdg").c_str());
    EXPECT_EQ(Paths::documentsFolder(), dir.file("xdg/qel"));
    EXPECT_EQ(modeOf(dir.file("xdg/qel")), 0700u);

    env.set("XDG_DATA_HOME", nullptr);
    env.set("HOME", dir.file("user").c_str());
    EXPECT_EQ(Paths::documentsFolder(), dir.file("user/.local/share/qel"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("user/.local/share/qel")));

    Paths::setDocumentsFolder(dir.file("chosen/"));
    EXPECT_EQ(Paths::documentPath("user.plist"), dir.file("chosen/user.plist"));
    Paths::setDocumentsFolder("");
}

TEST(Paths, NamesFromOutsideCannotLeaveTheFolder)
{
    testing_support::TempDir dir;
    Paths::setDocumentsFolder(dir.path());
    Paths::setBundleFolder(dir.file("bundle"));
    for (const char* bad : { "", ".", "..", "../user.plist", "a/b", "/etc/passwd", "x..y", "..hidden" }) {
        EXPECT_EQ(Paths::documentPath(bad), "") << bad;
        EXPECT_EQ(Paths::bundlePath(bad), "") << bad;
    }
    EXPECT_EQ(Paths::documentPath(std::string_view("a\0b", 3)), "");
    EXPECT_EQ(Paths::documentPath("selfselfile.stk"), dir.file("selfselfile.stk"));
    EXPECT_EQ(Paths::documentPath(".hidden"), dir.file(".hidden"));
    EXPECT_EQ(Paths::bundlePath("IconBtn.plist"), dir.file("bundle/IconBtn.plist"));
    Paths::setDocumentsFolder("");
    Paths::setBundleFolder("");
}

TEST(Paths, BundleIsAResourcesFolder)
{
    Paths::setBundleFolder("");
    std::string folder = Paths::bundleFolder();
    EXPECT_TRUE(folder.ends_with("/Resources")) << folder;
    EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
}

TEST(DeviceId, CreatedOnceKeptPrivateAndStable)
{
    testing_support::TempDir dir;
    Paths::setDocumentsFolder(dir.path());
    std::string first = fnd::DeviceId::value();
    std::string second = fnd::DeviceId::value();
    EXPECT_TRUE(fnd::DeviceId::isValid(first)) << first;
    EXPECT_EQ(first, second);
    EXPECT_EQ(fnd::DeviceId::loadOrCreate(dir.file("deviceid")), first) << "another reader of the same install";
    EXPECT_EQ(fnd::readData(dir.file("deviceid")), first);
    EXPECT_EQ(modeOf(dir.file("deviceid")), 0600u);
    Paths::setDocumentsFolder("");
}

TEST(DeviceId, EachInstallDrawsItsOwn)
{
    testing_support::TempDir a, b;
    std::string one = fnd::DeviceId::loadOrCreate(a.file("deviceid"));
    std::string two = fnd::DeviceId::loadOrCreate(b.file("deviceid"));
    EXPECT_NE(one, two);
    EXPECT_EQ(one.size(), 40u);
}

TEST(DeviceId, DamagedFileIsReplaced)
{
    testing_support::TempDir dir;
    std::string path = dir.file("deviceid");
    for (const char* damaged : { "", "short", "0123456789ABCDEF0123456789ABCDEF01234567", "zz" }) {
        ASSERT_TRUE(fnd::writeData(path, damaged));
        std::string id = fnd::DeviceId::loadOrCreate(path);
        EXPECT_TRUE(fnd::DeviceId::isValid(id)) << damaged;
        EXPECT_EQ(fnd::readData(path), id) << damaged;
    }
    std::string kept = std::string(40, 'a') + "\n";
    ASSERT_TRUE(fnd::writeData(path, kept));
    EXPECT_EQ(fnd::DeviceId::loadOrCreate(path), std::string(40, 'a')) << "a trailing newline is fine";
}
