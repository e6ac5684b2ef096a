/*
 * Makes and deletes a scratch folder, reporting failure of neither.
 */
#include "tests/Support/TempDir.h"

#include <cstdlib>
#include <filesystem>

namespace testing_support {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "qel-test-XXXXXX").string();
    // On failure m_path stays empty, so the destructor removes nothing.
    if (char* made = mkdtemp(pattern.data()))
        m_path = made;
}

TempDir::~TempDir()
{
    // An exception leaving the destructor would terminate the program.
    std::error_code ignored;
    if (!m_path.empty())
        std::filesystem::remove_all(m_path, ignored);
}

} // namespace testing_support
