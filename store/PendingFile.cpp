// Files made before they have their name, and linked in only where nothing has it.
#include "store/PendingFile.h"

#include <random>

namespace store::detail {

PendingFile::PendingFile(const std::string& folder, unsigned mode)
    : m_folder(folder), m_mode(mode) {
    m_file = MakeNameless(folder, m_mode, m_error);
    if (m_file.valid() || !m_error.unsupported) {
        return;
    }
    OpenNamed(m_error);
}

PendingFile::~PendingFile() {
    if (!m_temporary.empty()) {
        CloseAndRemove(m_file, m_temporary);
    }
}

bool PendingFile::LinkAs(const std::string& path, SystemError& error) {
    if (m_temporary.empty()) {
        if (LinkNameless(m_file, path, error)) {
            return true;
        }
        if (!error.missing) {
            return false;
        }
        // No /proc to link through: the bytes move to a file with a name of its own.
        if (!MoveToNamed(error)) {
            return false;
        }
    }
    // Signals wait, so that the file is never left under two names.
    const SignalHold hold;
    if (!RenameNoReplace(m_temporary, path, error)) {
        return false;
    }
    m_temporary.clear();
    return true;
}

bool PendingFile::OpenNamed(SystemError& error) {
    static constexpr int kNameAttempts = 100;
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string name = m_folder + "/.stskit-collect-";
        for (int i = 0; i < 6; ++i) {
            name += kLetters[pick(random)];
        }
        m_file = MakeNew(name, m_mode, error);
        if (m_file.valid()) {
            m_temporary = std::move(name);
            return true;
        }
        if (!error.exists) {
            return false;
        }
    }
    return false;
}

// Copies the nameless file, bytes and mode, into a file with a temporary name.
bool PendingFile::MoveToNamed(SystemError& error) {
    File nameless = std::move(m_file);
    FileInfo info;
    if (!Stat(nameless, info, error) || !OpenNamed(error)) {
        return false;
    }
    std::vector<unsigned char> bytes;
    return ReadAll(nameless, info.size, bytes, error) &&
           Keep(m_file, m_temporary, info, info, error) == KeepStep::Kept &&
           WriteAt(m_file, bytes.data(), bytes.size(), 0, error);
}

bool MakeNamedOnce(const std::string& target, const std::vector<unsigned char>& bytes,
                   DiskFlush& flush, FileStatus& made) {
    const std::string folder = SplitPath(target).first;
    SystemError error;
    File file = MakeNameless(folder, 0666, error);
    if (!file.valid()) {
        if (error.unsupported) {
            return false;
        }
        made = FileStatus::Failed(Reason(error));
        return true;
    }
    // No signal needs holding off: a nameless file that is never linked in leaves nothing behind.
    if (!WriteAt(file, bytes.data(), bytes.size(), 0, error) ||
        (kFlushEachFile && !FlushFile(file, error))) {
        made = FileStatus::Failed(Reason(error));
        made.writeFailed = true;
        return true;
    }
    if (!LinkNameless(file, target, error)) {
        if (error.exists || error.missing) {
            return false;  // missing: no /proc to link through
        }
        made = FileStatus::Failed(Reason(error));
        made.writeFailed = true;
        return true;
    }
    flush.Note(folder);
    made = {};
    return true;
}

}  // namespace store::detail
