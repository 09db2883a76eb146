// Internal to the commit path: the changes a batch stages before it commits them (BatchCommit).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "store/BatchCommit.h"
#include "store/PendingFile.h"
#include "store/System.h"

namespace store::detail {

// A file written beside a set under a name of its own (BesideName) before it takes the set's
// place; its name goes with it unless it has taken the set's.
struct BesideFile {
    File file;
    std::string path;  // empty once the file has the set's name

    BesideFile() = default;
    BesideFile(BesideFile&&) noexcept = default;
    BesideFile& operator=(BesideFile&&) noexcept = default;
    ~BesideFile() {
        if (!path.empty()) {
            CloseAndRemove(file, path);
        }
    }
};

// One change staged for the set in hand.
struct Staged {
    enum Kind {
        InPlace,  // `bytes` written over `original` at `offset` of the set's own file
        Replace,  // the file beside the set moved over it
        Link,     // a new file given the name `target`, only where nothing has it
    };
    Kind kind = InPlace;
    std::string target;
    File set;  // InPlace and Replace: the set's own file, whose lock is held until the change
    long long offset = 0;
    std::vector<unsigned char> bytes;
    std::vector<unsigned char> original;
    BesideFile beside;                     // Replace
    std::unique_ptr<PendingFile> pending;  // Link
    bool made = false;                     // the change is made
};

// Adds a change to the set in hand's; `device` and `folder` are where it will be written.
void Stage(BatchCommit& commit, Staged staged, unsigned long long device,
           const std::string& folder);
// Whether a new file is staged to take the name path.
bool StagedToAppear(BatchCommit& commit, const std::string& path);

// The path with its name spelt as its folder stores it, for a set opened by a name that differs
// only in case (a file system that ignores case: FAT, exFAT, or NTFS), where the folder holds one
// such name; the path itself otherwise. A new file moved over the set under another spelling
// would rename it.
std::string StoredSpelling(BatchCommit& commit, const std::string& path);

// Writes bytes into a new file beside the set at target, gives it what `keep` describes of the
// set (`from` is the set's own file, whose lock it holds) and stages its move over the set, which
// keeps `from` locked until then. On a failure nothing is staged and the set is untouched.
FileStatus StageReplace(BatchCommit& commit, const std::string& target,
                        const std::vector<unsigned char>& bytes, const FileInfo& keep, File from);
// Writes bytes into a new file in path's folder (with the permission bits `mode` as far as the
// umask allows) and stages giving it the name path, where nothing has it then.
FileStatus StageNewFile(BatchCommit& commit, const std::string& path,
                        const std::vector<unsigned char>& bytes, unsigned mode);

}  // namespace store::detail
