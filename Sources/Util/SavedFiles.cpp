/*
 * Derives each saved file's name from its table row in one function, on which both the paths and
 * the start-up clean-up of the documents folder rest.
 */
#include "Util/SavedFiles.h"

#include "Core/Log.h"
#include "Foundation/Files.h"
#include "Foundation/Paths.h"
#include "Util/Util.h"

#include <sys/stat.h>

std::string SavedFiles::name(SavedFileId id, std::string_view brokerPrefix)
{
    const SavedFile& file = row(id);
    // Called without a prefix, a row that takes one yields its bare name, such as
    // "selfselfile.stk".
    return file.brokerPrefix ? std::string(brokerPrefix) + file.name : std::string(file.name);
}

std::string SavedFiles::path(SavedFileId id, std::string_view brokerPrefix)
{
    return Util::getFilePath(name(id, brokerPrefix));
}

std::vector<std::string> SavedFiles::names(std::string_view brokerPrefix)
{
    std::vector<std::string> all;
    all.reserve(std::size(kSavedFiles));
    for (const SavedFile& file : kSavedFiles)
        all.push_back(name(file.id, brokerPrefix));
    return all;
}

void SavedFiles::tidy(std::string_view brokerPrefix)
{
    const std::string folder = fnd::Paths::documentsFolder();
    // Prefixed files are looked for under this one prefix only, so links under another broker's
    // names stay.
    const std::vector<std::string> all = names(brokerPrefix);
    if (int removed = fnd::removeSaveLeftovers(folder, all); removed > 0)
        base::log::system("removed %d temporary files of saves cut short", removed);
    for (const std::string& file : all) {
        const std::string path = folder + "/" + file;
        if (!S_ISLNK(fnd::typeAndMode(path)))
            continue;
        // An empty result is only logged and the loop goes on, so one failure does not leave the
        // remaining files unchecked.
        if (std::string aside = fnd::keepAside(path); !aside.empty())
            base::log::system("saved file %s is a link: kept as %s, not followed", path.c_str(), aside.c_str());
        else
            base::log::system("saved file %s is a link and could not be kept aside; not followed", path.c_str());
    }
}
