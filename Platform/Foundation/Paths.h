#pragma once

#include <string>
#include <string_view>

namespace fnd {

// The two folders the system keeps files in: the documents folder (settings and saved data,
// private to the user) and the bundle (read-only resources shipped with the program).
class Paths {
public:
    // $QEL_HOME, else $XDG_DATA_HOME/qel, else ~/.local/share/qel; created with mode 0700 on
    // first use; an existing one of the user's own loses its group and other bits (0777 becomes
    // 0700, 0500 stays 0500).
    static std::string documentsFolder();
    // Empty when the documents folder is a folder the program can read; else why not. One it
    // may not write is no problem here: its saves fail and are said as such.
    static std::string documentsFolderProblem();
    // The named file in the documents folder; empty when the name is not a plain file name.
    static std::string documentPath(std::string_view name);

    // Resources/ next to the executable, else the source tree's Resources/.
    static std::string bundleFolder();
    static std::string bundlePath(std::string_view name);

    // A name from outside may name a file in a folder but never leave it: no '/', no "..",
    // no NUL, not empty.
    static bool isPlainFileName(std::string_view name);

    // Tests and the program's --documents option point the folders elsewhere; empty restores
    // the default lookup.
    static void setDocumentsFolder(std::string folder);
    static void setBundleFolder(std::string folder);
};

} // namespace fnd
