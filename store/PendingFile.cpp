// Files made before they have their name, and linked in only where nothing has it.
#include "store/PendingFile.h"

#include "store/CommitPlan.h"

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
    const std::string inFolder = m_folder == "/" ? "/" : m_folder + "/";
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string name = inFolder + RandomTemporaryName();
        m_file = MakeNew(name, m_mode, error);
        if (m_file.valid()) {
            SystemError ignored;
            TryLock(m_file, ignored);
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
    std::string what;
    return ReadAll(nameless, info.size, bytes, error) &&
           Keep(m_file, m_temporary, info, info, nullptr, error, what) == KeepStep::Kept &&
           WriteAt(m_file, bytes.data(), bytes.size(), 0, error);
}

}  // namespace store::detail
