#include "Foundation/Files.h"
#include "Foundation/PropertyList.h"
#include "FileMode.h"
#include "tests/Support/TempDir.h"

#include <csignal>
#include <ostream>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

using fnd::plist::Value;

namespace fnd::plist {
void PrintTo(const Value& value, std::ostream* out)
{
    *out << value.toXml();
}
}

namespace {

Value everyKind()
{
    Value root = Value::makeDictionary();
    root.set("Timer4", 15);
    root.set("Negative", int64_t { -42 });
    root.set("Big", int64_t { 9007199254740993 });
    root.set("Real", 30.5);
    root.set("Tenth", 0.1);
    root.set("On", true);
    root.set("Off", false);
    root.set("Name", "上证指数 <&> \"quoted\"");
    root.set("Empty", "");
    root.set("Bytes", Value::Bytes { 0x00, 0xFF, 0x10, 0x80 });
    root.set("NoBytes", Value::Bytes {});
    root.set("When", Value::date(1700000000));
    root.set("Before2001", Value::date(946684800));
    Value list = Value::makeArray();
    list.append("SH000001");
    list.append(1);
    Value inner = Value::makeDictionary();
    inner.set("Depth", 2);
    list.append(inner);
    list.append(Value::makeArray());
    root.set("List", list);
    root.set("EmptyDictionary", Value::makeDictionary());
    return root;
}

size_t entriesIn(const std::string& folder)
{
    size_t n = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(folder))
        ++n;
    return n;
}

} // namespace

TEST(PropertyList, EveryKindRoundTripsThroughXml)
{
    Value original = everyKind();
    Value back = Value::fromXml(original.toXml());
    EXPECT_EQ(back, original);
    EXPECT_EQ(back.getInt("Negative"), -42);
    EXPECT_DOUBLE_EQ(back.get("When").toDate(), 1700000000);
    EXPECT_EQ(back.get("List").at(2).getInt("Depth"), 2);
}

TEST(PropertyList, EveryKindRoundTripsThroughAFile)
{
    testing_support::TempDir dir;
    std::string path = dir.file("user.plist");
    ASSERT_TRUE(fnd::plist::writeFile(path, everyKind()));
    EXPECT_EQ(fnd::plist::readFile(path), everyKind());
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(entriesIn(dir.path()), 1u) << "no temporary file is left behind";
}

TEST(PropertyList, DatesKeepWholeSecondsInXml)
{
    EXPECT_DOUBLE_EQ(Value::fromXml(Value::date(1700000000.75).toXml()).toDate(), 1700000000);
}

TEST(PropertyList, ReadsTheXmlOfOtherWriters)
{
    const char* xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>HomePageID</key>
	<integer>3</integer>
	<key>Timer1</key>
	<real>6</real>
	<key>Saved</key>
	<true/>
	<key>Stamp</key>
	<date>2026-12-12T00:00:00Z</date>
	<key>Blob</key>
	<data>AAEC</data>
</dict>
</plist>)";
    Value v = Value::fromXml(xml);
    EXPECT_EQ(v.getInt("HomePageID"), 3);
    EXPECT_DOUBLE_EQ(v.getReal("Timer1"), 6);
    EXPECT_TRUE(v.getBool("Saved"));
    EXPECT_DOUBLE_EQ(v.get("Stamp").toDate(), 1797033600);
    EXPECT_EQ(*v.get("Blob").data(), (Value::Bytes { 0, 1, 2 }));
}

TEST(PropertyList, MissingOrCorruptFilesReadAsNone)
{
    testing_support::TempDir dir;
    struct Case {
        const char* name;
        const char* content;
    };
    const Case cases[] = {
        { "empty", "" },
        { "garbage", "\x01\x02 not a property list \xff" },
        { "truncated", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>A</key><integer>1" },
        { "unclosed", "<plist version=\"1.0\"><array><string>x</string>" },
        { "binary header only", "bplist00" },
        { "bad integer", "<plist version=\"1.0\"><dict><key>A</key><integer>12x</integer></plist>" },
    };
    for (const Case& c : cases) {
        std::string path = dir.file(c.name);
        ASSERT_TRUE(fnd::writeData(path, c.content));
        EXPECT_TRUE(fnd::plist::readFile(path).isNone()) << c.name;
    }
    EXPECT_TRUE(fnd::plist::readFile(dir.file("missing.plist")).isNone());
    EXPECT_TRUE(fnd::plist::readFile(dir.path()).isNone()) << "a folder";
}

TEST(PropertyList, FailedWriteLeavesTheOldFileIntact)
{
    testing_support::TempDir dir;
    std::string path = dir.file("FieldSettings.plist");
    Value old = Value::makeDictionary();
    old.set("Version", 1);
    ASSERT_TRUE(fnd::plist::writeFile(path, old));

    // Tests run as root, so permissions cannot make the write fail; a file-size limit can.
    Value big = Value::makeDictionary();
    big.set("Padding", std::string(100000, 'x'));
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &small);
    bool written = fnd::plist::writeFile(path, big);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(written);
    EXPECT_EQ(fnd::plist::readFile(path), old);
    EXPECT_EQ(entriesIn(dir.path()), 1u) << "the temporary file is removed";
}

TEST(PropertyList, WriteOverAFolderOrIntoAMissingFolderFails)
{
    testing_support::TempDir dir;
    std::filesystem::create_directory(dir.file("taken"));
    std::filesystem::create_directory(dir.file("taken/inside"));
    EXPECT_FALSE(fnd::plist::writeFile(dir.file("taken"), Value(1)));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("taken/inside")));
    EXPECT_FALSE(fnd::plist::writeFile(dir.file("nowhere/user.plist"), Value(1)));
    EXPECT_FALSE(fnd::plist::writeFile(dir.file("none.plist"), Value())) << "none has no file form";
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

TEST(PropertyList, ReplacingAWiderFileNarrowsItTo0600)
{
    testing_support::TempDir dir;
    std::string path = dir.file("user.plist");
    ASSERT_TRUE(fnd::writeData(path, "old"));
    ::chmod(path.c_str(), 0644);
    ASSERT_TRUE(fnd::plist::writeFile(path, Value(1)));
    EXPECT_EQ(modeOf(path), 0600u);
}

TEST(PropertyList, TypedGettersConvertLikeTheNumberObjects)
{
    Value d = Value::makeDictionary();
    d.set("Int", 7);
    d.set("Real", 2.75);
    d.set("True", true);
    d.set("Zero", 0);
    d.set("NumberText", " 42");
    d.set("YesText", "YES");
    d.set("Word", "abc");
    d.set("List", Value::makeArray());

    EXPECT_EQ(d.getInt("Timer4", 15), 15) << "missing key gives the default";
    EXPECT_EQ(d.getInt("Int", 15), 7);
    EXPECT_EQ(d.getInt("Real"), 2);
    EXPECT_EQ(d.getInt("True"), 1);
    EXPECT_EQ(d.getInt("NumberText"), 42);
    EXPECT_EQ(d.getInt("Word", -1), -1);
    EXPECT_EQ(d.getInt("List", -1), -1);
    EXPECT_TRUE(d.getBool("Int"));
    EXPECT_FALSE(d.getBool("Zero", true));
    EXPECT_TRUE(d.getBool("YesText"));
    EXPECT_TRUE(d.getBool("Missing", true));
    EXPECT_DOUBLE_EQ(d.getReal("Int"), 7);
    EXPECT_DOUBLE_EQ(d.getReal("True"), 1);
    EXPECT_EQ(d.getString("Int"), "7");
    EXPECT_EQ(d.getString("Real"), "2.75");
    EXPECT_EQ(d.getString("Missing", "--"), "--");
    EXPECT_TRUE(Value(5).get("Int").isNone()) << "lookups in a non-dictionary give none";
    EXPECT_TRUE(d.get("List").at(3).isNone());
}

TEST(PropertyList, SettersReplaceAndRemove)
{
    Value d;
    d.set("A", 1);
    d.set("A", "two");
    d.set("B", 3);
    d.remove("B");
    d.remove("Missing");
    EXPECT_EQ(d.size(), 1u);
    EXPECT_EQ(d.getString("A"), "two");
}

TEST(Files, RawDataRoundTripsWithEveryByte)
{
    testing_support::TempDir dir;
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += char(i);
    std::string path = dir.file("ad.ad");
    ASSERT_TRUE(fnd::writeData(path, bytes));
    EXPECT_EQ(fnd::readData(path), bytes);
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_FALSE(fnd::readData(path, 255)) << "larger than the limit";
    EXPECT_FALSE(fnd::readData(dir.file("missing")));
}

TEST(Files, CreateNeverReplaces)
{
    testing_support::TempDir dir;
    std::string path = dir.file("deviceid");
    EXPECT_TRUE(fnd::createData(path, "first"));
    EXPECT_FALSE(fnd::createData(path, "second"));
    EXPECT_EQ(fnd::readData(path), "first");
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}
