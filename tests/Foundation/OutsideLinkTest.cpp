#include "Foundation/Files.h"
#include "Foundation/PropertyList.h"
#include "tests/Support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// A saved file replaced by a symbolic link to a file outside the documents folder: reading,
// writing and setting aside act on the link, and the file it names stays as it was.

namespace {

struct OutsideFile {
    std::string path;
    std::string bytes;
    mode_t mode;
};

::testing::AssertionResult unchanged(const OutsideFile& file)
{
    struct stat info {};
    if (::lstat(file.path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return ::testing::AssertionFailure() << file.path << " is gone or no longer a plain file";
    if ((info.st_mode & 07777) != file.mode)
        return ::testing::AssertionFailure() << file.path << " mode " << std::oct << (info.st_mode & 07777);
    if (fnd::readData(file.path) != file.bytes)
        return ::testing::AssertionFailure() << file.path << " content changed";
    return ::testing::AssertionSuccess();
}

OutsideFile makeOutside(const testing_support::TempDir& dir, const std::string& name, const std::string& bytes)
{
    OutsideFile file { dir.file(name), bytes, 0644 };
    EXPECT_TRUE(fnd::writeData(file.path, bytes));
    ::chmod(file.path.c_str(), file.mode);
    return file;
}

bool isLink(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

} // namespace

TEST(OutsideLink, ReadsAsDamagedAndIsSetAsideAsTheLink)
{
    testing_support::TempDir outside;
    testing_support::TempDir documents;
    const std::string valid = fnd::plist::Value::makeDictionary().toXml();
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = { { "valid", valid }, { "damaged", "not a property list" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OutsideFile target = makeOutside(outside, std::string(c.name) + ".plist", c.bytes);
        const std::string link = documents.file(std::string("user-") + c.name + ".plist");
        ASSERT_EQ(::symlink(target.path.c_str(), link.c_str()), 0);

        EXPECT_EQ(fnd::readDataChecked(link, 1 << 20).status, fnd::ReadStatus::Failed);
        EXPECT_EQ(fnd::plist::readFileChecked(link).status, fnd::plist::FileRead::Status::Corrupt);
        EXPECT_FALSE(fnd::readData(link));

        const std::string aside = fnd::keepAside(link);
        ASSERT_FALSE(aside.empty());
        EXPECT_TRUE(isLink(aside)) << "set aside as the link it was";
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
        EXPECT_TRUE(unchanged(target));
    }
}

TEST(OutsideLink, WritingReplacesTheLinkNotWhatItNames)
{
    testing_support::TempDir outside;
    testing_support::TempDir documents;
    const OutsideFile target = makeOutside(outside, "passwd", "root:x:0:0::/root:/bin/sh\n");
    const std::string dangling = outside.file("nothing-here");
    struct Case {
        const char* name;
        std::string to;
    } cases[] = { { "to a file", target.path }, { "dangling", dangling } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string link = documents.file(std::string("ZQ8mineqs.qel-") + (c.to == dangling ? "d" : "f"));
        ASSERT_EQ(::symlink(c.to.c_str(), link.c_str()), 0);
        EXPECT_TRUE(fnd::writeData(link, "ours"));
        EXPECT_FALSE(isLink(link));
        EXPECT_EQ(fnd::readData(link), "ours");
        EXPECT_FALSE(std::filesystem::exists(dangling)) << "nothing made where the link pointed";
        EXPECT_TRUE(unchanged(target));
    }
}
