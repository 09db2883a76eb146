// Internal to the commit path: a file being made in a folder before it has its name.
#pragma once

#include <string>
#include <vector>

#include "store/FileStatus.h"
#include "store/System.h"

namespace store::detail {

// A file being made in a folder before it has its name: nameless where the file system can make
// such files, so that a kill leaves nothing behind; elsewhere under a fresh temporary name of its
// own (BesideName), locked so that no other job takes it for a leftover, which goes once the file
// has its name or is given up.
// It gets the permissions `mode` as far as the umask allows, as a file made by cp does.
class PendingFile {
public:
    PendingFile(const std::string& folder, unsigned mode);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    bool valid() const { return m_file.valid(); }
    // Why the file could not be made, when it is not valid.
    const SystemError& error() const { return m_error; }
    File& file() { return m_file; }

    // Gives the file the name path, never taking it from another file or link; false with the
    // error (error.exists when something has the name).
    bool LinkAs(const std::string& path, SystemError& error);

private:
    bool OpenNamed(SystemError& error);
    bool MoveToNamed(SystemError& error);

    File m_file;
    SystemError m_error;
    std::string m_folder;
    unsigned m_mode;
    std::string m_temporary;  // empty while the file has no name
};

}  // namespace store::detail
