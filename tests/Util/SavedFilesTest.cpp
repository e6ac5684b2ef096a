/*
 * Keeps the table of saved files, the architecture page that documents it and the names built from
 * it in agreement. The first test cuts one section out of the page and looks for each table row,
 * rendered as the page should show it. The second builds names and paths with a sample broker
 * prefix inside a temporary documents folder.
 */
#include "Foundation/Paths.h"
#include "Util/SavedFiles.h"
#include "tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

// Gives the section from the newline before its heading up to the next heading of the same level.
// A page that can't be read gives empty text, and so an empty section.
std::string pageSection(const std::string& title)
{
    std::ifstream in(QEL_ARCHITECTURE_PAGE);
    std::stringstream text;
    text << in.rdbuf();
    const std::string page = text.str();
    const size_t start = page.find("\n## " + title + "\n");
    if (start == std::string::npos)
        return {};
    // Starting one further on skips the section's own heading. The newline before the next heading
    // is cut off, so a table needs a blank line after it for its last row to keep its line end.
    const size_t end = page.find("\n## ", start + 1);
    return page.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Renders a row exactly as the page must have it, spaces included. A prefixed file called "x.stk"
// begins with | prefix + "x.stk" |.
std::string pageRow(const SavedFile& file)
{
    const std::string name = std::string(file.brokerPrefix ? "prefix + " : "") + "\"" + file.name + "\"";
    return "| " + name + " | " + file.holds + " | " + file.written + " | " + file.damaged + " |\n";
}

} // namespace

TEST(SavedFiles, TheArchitecturePageShowsEveryRowOfTheTableAndNoOther)
{
    const std::string section = pageSection("Saved files");
    ASSERT_FALSE(section.empty()) << "no \"Saved files\" section in " << QEL_ARCHITECTURE_PAGE;
    size_t rows = 0;
    for (size_t at = section.find("\n| "); at != std::string::npos; at = section.find("\n| ", at + 1))
        ++rows;
    // The count catches rows on the page that the table lacks; the search below catches the
    // reverse.
    EXPECT_EQ(rows, std::size(kSavedFiles) + 2) << "the header, its rule and one row per file";
    for (const SavedFile& file : kSavedFiles)
        EXPECT_NE(section.find(pageRow(file)), std::string::npos) << "not on the page as in the table: " << pageRow(file);
}

TEST(SavedFiles, NamesAreDistinctPlainAndTakeThePrefixWhereTheTableSays)
{
    testing_support::TempDir dir;
    fnd::Paths::setDocumentsFolder(dir.path());
    std::set<std::string> names;
    for (const SavedFile& file : kSavedFiles) {
        const std::string name = SavedFiles::name(file.id, "ZQ8");
        EXPECT_TRUE(names.insert(name).second) << name;
        // Works both ways: an unprefixed file must not begin with the prefix either.
        EXPECT_EQ(name.starts_with("ZQ8"), file.brokerPrefix) << name;
        EXPECT_EQ(SavedFiles::path(file.id, "ZQ8"), dir.path() + "/" + name);
    }
    EXPECT_EQ(SavedFiles::names("ZQ8").size(), std::size(kSavedFiles));
    EXPECT_EQ(SavedFiles::name(SavedFileId::SelfSel, "ZQ8"), "ZQ8selfselfile.stk");
    EXPECT_EQ(SavedFiles::name(SavedFileId::DeviceId, "ZQ8"), fnd::DeviceId::kFileName);
    // The folder is a process-wide setting, so it must not go on pointing at the temporary
    // directory.
    fnd::Paths::setDocumentsFolder("");
}
