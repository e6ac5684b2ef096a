#pragma once

#include "Foundation/Paths.h"
#include "tests/Support/TempDir.h"

#include <string>

namespace testing_support {

// A fresh documents folder for the life of the object; the one before comes back after.
class DocumentsFolder {
public:
    DocumentsFolder() : m_saved(fnd::Paths::documentsFolder()) { fnd::Paths::setDocumentsFolder(m_dir.path()); }
    ~DocumentsFolder() { fnd::Paths::setDocumentsFolder(m_saved); }
    DocumentsFolder(const DocumentsFolder&) = delete;
    DocumentsFolder& operator=(const DocumentsFolder&) = delete;

    const std::string& path() const { return m_dir.path(); }
    std::string file(const std::string& name) const { return m_dir.file(name); }

private:
    std::string m_saved;
    TempDir m_dir;
};

} // namespace testing_support
