// Linked into every benchmark and fuzz target: before anything runs, the program gets a
// documents folder of its own, so an engine built there never reads or writes the user's saved
// settings, watch list or accounts, and its saves skip the flush to disk. The folder goes when
// the program ends normally.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

class ScratchHome {
public:
    ScratchHome()
    {
        m_path = (std::filesystem::temp_directory_path() / "qel-scratch-XXXXXX").string();
        if (mkdtemp(m_path.data())) {
            setenv("QEL_HOME", m_path.c_str(), 1);
            setenv("QEL_SCRATCH", "1", 1);
        }
        else {
            m_path.clear();
        }
    }
    ~ScratchHome()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }

private:
    std::string m_path;
};

const ScratchHome scratchHome;

} // namespace
