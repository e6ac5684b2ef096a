/*
 * Checks how property lists, saves, checked reads and the documents folder behave when files are
 * damaged, closed or not files at all. The helpers write XML and binary lists of an exact shape,
 * so a refusal can be traced to one feature of the input, such as depth, a loop or a reference out
 * of range. Tests that touch the disk work in temporary folders, and several compare the names
 * left there afterwards. The ForTests objects change the library's behaviour while they are in
 * scope, so the braces around them matter.
 */
#include "Foundation/Files.h"
#include "Foundation/Paths.h"
#include "Foundation/PropertyList.h"
#include "tests/Support/TempDir.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

using fnd::plist::FileRead;
using fnd::plist::Value;

namespace {

// The mask 07777 keeps the sticky bit next to the nine permission bits, so a shared folder shows
// as 01777 rather than 0777. The struct starts zeroed, which makes a missing path give 0.
mode_t fullModeOf(const std::string& path)
{
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Wraps inside in depth arrays; the plist element around them is not an array, so depthOf gives
// back exactly depth when inside is a string.
std::string nestedXml(int depth, std::string_view inside = "<string>SH600000</string>")
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";
    for (int i = 0; i < depth; ++i)
        xml += "<array>";
    xml += inside;
    for (int i = 0; i < depth; ++i)
        xml += "</array>";
    return xml + "</plist>\n";
}

// Follows element 0 down until something is no array, so it measures only lists in which each
// array's first element leads to the deepest point; a plain value gives 0.
int depthOf(const Value& value)
{
    int depth = 0;
    for (const Value* v = &value; v->array(); v = &v->at(0))
        ++depth;
    return depth;
}

// A binary list of given objects: each is a list of references (an array) or -1 for a string
// leaf. Four-byte offsets and references, object 0 on top.
std::string binaryList(const std::vector<std::vector<int>>& arrays)
{
    std::string out = "bplist00";
    // Appends the low size bytes of v with the highest first, the byte order of the format:
    // be(300, 4) adds 00 00 01 2C.
    auto be = [&out](uint64_t v, int size) {
        for (int k = size - 1; k >= 0; --k)
            out.push_back(char((v >> (8 * k)) & 0xFF));
    };
    std::vector<uint32_t> offsets;
    for (const std::vector<int>& refs : arrays) {
        offsets.push_back(uint32_t(out.size()));
        if (refs.size() == 1 && refs[0] < 0) {
            out += "\x51x";  // a one-character ASCII string
            continue;
        }
        // The marker's low four bits hold a count up to 14, so three references give A3. From 15
        // on they are all set and the count follows as an integer object, where 12 (hex) announces
        // 2^2 = 4 bytes.
        if (refs.size() < 15) {
            out.push_back(char(0xA0 | refs.size()));
        } else {
            out.push_back(char(0xAF));
            out.push_back(char(0x12));
            be(refs.size(), 4);
        }
        for (int r : refs)
            be(uint32_t(r), 4);
    }
    const uint64_t table = out.size();
    for (uint32_t offset : offsets)
        be(offset, 4);
    // The 32-byte trailer starts here: six filler bytes, the sizes of an offset and of a
    // reference, then the number of objects, the top object and the position of the offset table,
    // eight bytes each.
    out += std::string(6, '\0');
    out.push_back(4);
    out.push_back(4);
    be(arrays.size(), 8);
    be(0, 8);
    be(table, 8);
    return out;
}

// Object i holds object i + 1; the last one a string.
std::string nestedBinary(int depth)
{
    std::vector<std::vector<int>> objects;
    for (int i = 0; i < depth; ++i)
        objects.push_back({ i + 1 });
    objects.push_back({ -1 });
    return binaryList(objects);
}

} // namespace

// fromMemory takes either form and fromXml is tried directly as well, so the bound is checked on
// both ways in. In the half file, 200000 openings of 7 characters would fill 1400000; 60 go to the
// header, so the cut falls after 199991 whole ones.
TEST(DamagedFiles, NestingIsBoundedBeforeTheParserInBothForms)
{
    // The limit itself reads; one more container, or a damaged file far deeper, is refused
    // without a crash.
    EXPECT_EQ(depthOf(Value::fromMemory(nestedXml(fnd::plist::kMaxNesting))), fnd::plist::kMaxNesting);
    EXPECT_TRUE(Value::fromMemory(nestedXml(fnd::plist::kMaxNesting + 1)).isNone());
    EXPECT_TRUE(Value::fromXml(nestedXml(200000)).isNone());
    // Only the opening half of a deep file: no closing tags to balance it.
    EXPECT_TRUE(Value::fromMemory(nestedXml(200000).substr(0, 1400000)).isNone());

    EXPECT_EQ(depthOf(Value::fromMemory(nestedBinary(100))), 100);
    EXPECT_TRUE(Value::fromMemory(nestedBinary(fnd::plist::kMaxNesting + 1)).isNone());
    EXPECT_TRUE(Value::fromMemory(nestedBinary(200000)).isNone());
}

// The arrays in the comment, in the CDATA section and in the escaped text are plain characters;
// the real nesting is two, the outer array and the empty containers in it.
TEST(DamagedFiles, MarkupThatIsNoElementDoesNotCountAsNesting)
{
    std::string deepText;
    for (int i = 0; i < 1000; ++i)
        deepText += "<array>";
    const std::string xml = "<?xml version=\"1.0\"?><!DOCTYPE plist><plist version=\"1.0\"><array>"
                            "<!-- " + deepText + " --><string><![CDATA[" + deepText + "]]></string>"
                            "<string>a&lt;array&gt;b</string><array/><dict/></array></plist>";
    const Value value = Value::fromMemory(xml);
    // The comment is no element, which leaves two strings, an empty array and an empty dictionary.
    // ASSERT ends the test here on a wrong size, before at() is used.
    ASSERT_EQ(value.size(), 4u);
    EXPECT_EQ(value.at(0).toString(), deepText);
    EXPECT_EQ(value.at(1).toString(), "a<array>b");
}

TEST(DamagedFiles, BinaryListsThatLoopOrMultiplyAreRefused)
{
    EXPECT_TRUE(Value::fromMemory(binaryList({ { 0 } })).isNone()) << "holds itself";
    EXPECT_TRUE(Value::fromMemory(binaryList({ { 1 }, { 0 } })).isNone()) << "a loop of two";
    // Forty arrays each holding the next twice: 2^40 objects once expanded.
    std::vector<std::vector<int>> doubling;
    // Each array takes 9 bytes, so the file has 8 + 360 + 2 + 164 + 32 = 566 bytes: its length
    // gives no hint of the expanded size.
    for (int i = 0; i < 40; ++i)
        doubling.push_back({ i + 1, i + 1 });
    doubling.push_back({ -1 });
    EXPECT_TRUE(Value::fromMemory(binaryList(doubling)).isNone());
    // Shared, but small once expanded: read.
    EXPECT_EQ(Value::fromMemory(binaryList({ { 1, 1, 1 }, { -1 } })).size(), 3u);
    // References and offsets that point outside the file.
    EXPECT_TRUE(Value::fromMemory(binaryList({ { 7 } })).isNone());
    // The trailer is found from the end of the file, so one missing byte shifts every field in it.
    std::string cut = nestedBinary(3);
    EXPECT_TRUE(Value::fromMemory(cut.substr(0, cut.size() - 1)).isNone());
}

TEST(DamagedFiles, ACheckedReadSaysWhyNothingCame)
{
    testing_support::TempDir dir;
    ASSERT_TRUE(fnd::writeData(dir.file("good"), Value(1).toXml()));
    ASSERT_TRUE(fnd::writeData(dir.file("garbage"), "\x01\x02\xff not a list"));
    ASSERT_TRUE(fnd::writeData(dir.file("large"), Value(std::string(5000, 'x')).toXml()));
    std::filesystem::create_directory(dir.file("folder"));
    ASSERT_TRUE(fnd::writeData(dir.file("closed"), Value(2).toXml()));
    fnd::DeniedForTests closed(dir.file("closed"));

    struct Case {
        const char* name;
        FileRead::Status status;
    };
    // The list in large is well formed; its 5000 characters exceed the limit of 4096 passed below,
    // and that alone makes it Corrupt.
    const Case cases[] = {
        { "good", FileRead::Status::Read },       { "garbage", FileRead::Status::Corrupt },
        { "large", FileRead::Status::Corrupt },   { "missing", FileRead::Status::Missing },
        { "folder", FileRead::Status::Denied },   { "closed", FileRead::Status::Denied },
    };
    for (const Case& c : cases) {
        FileRead read = fnd::plist::readFileChecked(dir.file(c.name), 4096);
        EXPECT_EQ(read.status, c.status) << c.name;
        EXPECT_EQ(read.value.isNone(), c.status != FileRead::Status::Read) << c.name;
    }
    EXPECT_EQ(fnd::plist::readFileChecked(dir.file("good"), 4096).value, Value(1));
    EXPECT_EQ(fnd::plist::readFileChecked(dir.file("garbage"), 4096).bytes, "\x01\x02\xff not a list");
}

TEST(DamagedFiles, AFileThatCannotBeReadIsNeverReplaced)
{
    testing_support::TempDir dir;
    const std::string path = dir.file("user.plist");
    ASSERT_TRUE(fnd::writeData(path, "the user's own"));
    {
        // Both ways of saving must fail while the old content cannot be read. The write after the
        // block succeeds, which shows that the denial caused the refusal.
        fnd::DeniedForTests closed(path);
        EXPECT_FALSE(fnd::writeData(path, "defaults"));
        EXPECT_FALSE(fnd::plist::writeFile(path, Value::makeDictionary()));
    }
    EXPECT_EQ(fnd::readData(path), "the user's own");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string> { "user.plist" }) << "no temporary file left";
    EXPECT_TRUE(fnd::writeData(path, "readable again"));
    EXPECT_EQ(fnd::readData(path), "readable again");
}

TEST(DamagedFiles, KeptAsideUnderADatedNameOwnerOnly)
{
    testing_support::TempDir dir;
    const std::string path = dir.file("ZQ8selfselfile.stk");
    ASSERT_TRUE(fnd::writeData(path, "first damage"));
    ::chmod(path.c_str(), 0644);
    const std::string first = fnd::keepAside(path);
    ASSERT_TRUE(fnd::writeData(path, "second damage"));
    // Usually within the same second as the first call, so the date in the name cannot by itself
    // keep the two apart.
    const std::string second = fnd::keepAside(path);

    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second) << "a second copy never replaces the first";
    EXPECT_TRUE(first.starts_with(path + ".unreadable-2")) << first;
    EXPECT_EQ(fnd::readData(first), "first damage");
    EXPECT_EQ(fnd::readData(second), "second damage");
    EXPECT_EQ(fullModeOf(first), 0600u);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(fnd::keepAside(dir.file("missing")).empty());
}

// Only what writeData itself names so goes; a user's copies next to a saved file stay, whatever
// their suffix, and so do temporaries of the older NAME.XXXXXX form, which look just like them.
TEST(DamagedFiles, OnlyTheTemporaryFilesOfTheGivenNamesAreRemoved)
{
    testing_support::TempDir dir;
    // A removable name is .qel-tmp-, a given name, a hyphen and six letters or digits. Three names
    // here fit; the ending Ab3dE is one character short and Ab3dE9x one too long.
    const char* const files[] = {
        "user.plist", ".qel-tmp-user.plist-Ab3dE9", ".qel-tmp-ZQ8selfselfile.stk-000000",
        ".qel-tmp-ZQ8selfselfile.stk-zzZZ09",
        // Not ours: the user's copies, other names, lengths, characters or separators.
        "user.plist.backup", "user.plist.abc123", "user.plist.Ab3dE9", "ZQ8selfselfile.stk.mynote",
        ".qel-tmp-notes.txt-Ab3dE9", ".qel-tmp-user.plist-Ab3dE", ".qel-tmp-user.plist-Ab3dE9x",
        ".qel-tmp-user.plist-Ab-dE9", ".qel-tmp-user.plist.Ab3dE9", "qel-tmp-user.plist-Ab3dE9",
        ".qel-tmp-Xuser.plist-Ab3dE9", "user.plist.unreadable-20261213-101010",
    };
    for (const char* name : files)
        ASSERT_TRUE(fnd::writeData(dir.file(name), "x"));
    // Named like ours but no file: a folder, and a link (its target stays too).
    std::filesystem::create_directory(dir.file(".qel-tmp-user.plist-Fold3r"));
    std::filesystem::create_symlink("user.plist", dir.file(".qel-tmp-user.plist-L1nk00"));

    EXPECT_EQ(fnd::removeSaveLeftovers(dir.path(), { "user.plist", "ZQ8selfselfile.stk" }), 3);
    // These are 15 names: 13 of the 16 files plus the folder and the link, in byte order, where
    // capitals come before small letters.
    EXPECT_EQ(namesIn(dir.path()),
              (std::vector<std::string> { ".qel-tmp-Xuser.plist-Ab3dE9", ".qel-tmp-notes.txt-Ab3dE9",
                                          ".qel-tmp-user.plist-Ab-dE9", ".qel-tmp-user.plist-Ab3dE",
                                          ".qel-tmp-user.plist-Ab3dE9x", ".qel-tmp-user.plist-Fold3r",
                                          ".qel-tmp-user.plist-L1nk00", ".qel-tmp-user.plist.Ab3dE9",
                                          "ZQ8selfselfile.stk.mynote", "qel-tmp-user.plist-Ab3dE9", "user.plist",
                                          "user.plist.Ab3dE9", "user.plist.abc123", "user.plist.backup",
                                          "user.plist.unreadable-20261213-101010" }));
    EXPECT_EQ(fnd::readData(dir.file("user.plist")), "x");
}

// A save leaves nothing beside the file, and what it would leave if cut short is named ours.
TEST(DamagedFiles, SavesMakeTheirTemporariesUnderTheProgramsOwnName)
{
    testing_support::TempDir dir;
    std::vector<std::string> seen;
    {
        fnd::WritesHeldForTests held;
        // A thread of its own, because the held save blocks its caller until release(); joining
        // before that would wait forever.
        std::thread save([&dir] { EXPECT_TRUE(fnd::writeData(dir.file("user.plist"), "saved")); });
        ASSERT_TRUE(held.waitHeld(60));
        seen = namesIn(dir.path());
        held.release();
        save.join();
    }
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].starts_with(".qel-tmp-user.plist-")) << seen[0];
    EXPECT_EQ(seen[0].size(), std::string(".qel-tmp-user.plist-").size() + 6) << seen[0];
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string> { "user.plist" });
}

TEST(DamagedFiles, DocumentsFolderIsTightenedAndMustBeAFolder)
{
    testing_support::TempDir dir;
    const std::string open = dir.file("open");
    std::filesystem::create_directory(open);
    ::chmod(open.c_str(), 0755);
    fnd::Paths::setDocumentsFolder(open);
    EXPECT_EQ(fnd::Paths::documentsFolderProblem(), "");
    EXPECT_EQ(fullModeOf(open), 0700u);

    // A shared folder (sticky, like /tmp) is not the program's to change.
    const std::string shared = dir.file("shared");
    std::filesystem::create_directory(shared);
    ::chmod(shared.c_str(), 01777);
    fnd::Paths::setDocumentsFolder(shared);
    EXPECT_EQ(fnd::Paths::documentsFolderProblem(), "");
    EXPECT_EQ(fullModeOf(shared), 01777u);

    const std::string file = dir.file("file");
    ASSERT_TRUE(fnd::writeData(file, "x"));
    fnd::Paths::setDocumentsFolder(file);
    EXPECT_EQ(fnd::Paths::documentsFolderProblem(), file + ": not a folder");
    fnd::Paths::setDocumentsFolder(file + "/below");
    EXPECT_NE(fnd::Paths::documentsFolderProblem(), "");
    // The setting outlasts this test, so it must not go on naming a path in the temporary folder.
    fnd::Paths::setDocumentsFolder("");
}

// What is no regular file is never opened by the reader nor replaced by a save; a link is set
// aside as the link before the save, what it names untouched.
TEST(DamagedFiles, NothingButARegularFileIsReadOrWrittenOver)
{
    testing_support::TempDir dir;
    // A second folder, so that the link's target does not count among the names checked at the
    // end.
    testing_support::TempDir outside;
    const std::string fifo = dir.file("ZQ8selfselfile.stk");
    // Opening a FIFO for reading normally waits for a writer, so a reader that opened it would
    // hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = dir.file("FieldSettings.plist");
    std::filesystem::create_directory(folder);
    const std::string target = outside.file("target");
    ASSERT_TRUE(fnd::writeData(target, "not ours"));
    const std::string link = dir.file("user.plist");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);

    struct Case {
        std::string path;
        fnd::ReadStatus read;
        bool written;
    } cases[] = {
        { fifo, fnd::ReadStatus::Denied, false },
        { folder, fnd::ReadStatus::Denied, false },
        { link, fnd::ReadStatus::Failed, true },
    };
    // The read has to come first: saving over the link replaces it by a plain file, after which
    // isLink() would be false.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const fnd::DataRead read = fnd::readDataChecked(c.path, 4096);
        EXPECT_EQ(read.status, c.read);
        EXPECT_EQ(read.isLink(), c.path == link);
        EXPECT_EQ(fnd::writeData(c.path, "saved"), c.written);
    }
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(fnd::readData(link), "saved");
    EXPECT_EQ(fnd::readData(target), "not ours");
    std::vector<std::string> asideLinks;
    for (const std::string& name : namesIn(dir.path()))
        if (name.starts_with("user.plist.unreadable-") && std::filesystem::is_symlink(dir.file(name)))
            asideLinks.push_back(name);
    EXPECT_EQ(asideLinks.size(), 1u) << "the link kept aside as the link";
    // The FIFO, the folder, the new user.plist and the link set aside.
    EXPECT_EQ(namesIn(dir.path()).size(), 4u) << "no temporary file left";
}
