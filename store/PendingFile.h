// Internal to the commit path: a file being made in a folder before it has its name.
#pragma once

#include <string>
#include <vector>

#include "store/DiskFlush.h"
#include "store/FileStatus.h"
#include "store/System.h"

namespace store::detail {

// A file being made in a folder before it has its name: nameless where the file system can make
// such files, so that a kill leaves nothing behind; elsewhere under a temporary name of its own
// (".stskit-collect-" and six letters), which goes once the file has its name or is given up.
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

// Writes bytes into a nameless file in target's folder and links it in under target's name. False
// when this file system cannot make nameless files, or target appeared meanwhile (the caller then
// goes another way); true with `made` telling the outcome otherwise.
bool MakeNamedOnce(const std::string& target, const std::vector<unsigned char>& bytes,
                   DiskFlush& flush, FileStatus& made);

}  // namespace store::detail
