// A batch's commit: the changes staged set by set, then made a chunk at a time between two
// flushes.
#include "store/BatchCommit.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <thread>
#include <unordered_set>
#include <vector>

#include "store/CommitPlan.h"
#include "store/Lock.h"
#include "store/Reasons.h"
#include "store/Staging.h"
#include "store/System.h"

namespace store {

using detail::File;
using detail::Staged;
using detail::SystemError;

namespace {

// How many sets, and how many open files, a chunk holds at most before it is committed: enough
// that the two flushes are shared by many sets, few enough that the files stay within what a
// process may hold open.
constexpr std::size_t kChunkSets = 1024;
constexpr std::size_t kChunkFiles = 1536;

// The open files a chunk may hold: kChunkFiles, or half what this process may have open.
std::size_t ChunkFiles() {
    return std::max<std::size_t>(4, std::min(kChunkFiles, detail::OpenFileLimit() / 2));
}

}  // namespace

struct BatchCommit::State {
    bool stopAtFirstFailure = false;
    bool stopped = false;
    long long startedNs = detail::NowNs();
    std::size_t chunkFiles = ChunkFiles();

    struct Group {
        std::vector<Staged> staged;
        Done done;
    };
    std::vector<Group> groups;  // the sets staged and not yet committed, in order
    bool inHand = false;        // the last group is the set in hand's
    std::size_t openFiles = 0;
    std::unordered_set<std::string> appearing;  // paths staged to be given to new files

    std::map<unsigned long long, File> folders;  // one open folder for each file system written
    std::unordered_set<std::string> noted;       // the folders whose file system is known
    // The first failure of a flush after the changes were made, or of a set nobody listens for.
    FileStatus flushFailure;
    bool made = false;  // a change was made since the last flush

    // What a folder held when the batch first looked: every name, and those that killed jobs may
    // have left. Each folder is listed once per batch; null when it cannot be.
    struct Listing {
        std::unordered_set<std::string> names;
        std::vector<std::string> leftovers;
        bool cleaned = false;
    };
    std::map<std::string, std::optional<Listing>> listings;

    Listing* ListingOf(const std::string& folder) {
        auto found = listings.find(folder);
        if (found == listings.end()) {
            std::vector<std::string> names;
            std::optional<Listing> listing;
            if (detail::ListFolder(folder, names)) {
                listing.emplace();
                for (std::string& name : names) {
                    if (detail::IsTemporaryName(name)) {
                        listing->leftovers.push_back(name);
                    }
                    listing->names.insert(std::move(name));
                }
            }
            found = listings.emplace(folder, std::move(listing)).first;
        }
        return found->second ? &*found->second : nullptr;
    }

    FileStatus FlushAll() {
        FileStatus status;
        for (auto& [device, folder] : folders) {
            SystemError error;
            if (!detail::FlushFileSystem(folder, error) && status.ok) {
                status = FileStatus::Failed(detail::Reason(error), false);
            }
        }
        return status;
    }

    void Commit();
};

namespace {

FileStatus MakeInPlace(Staged& staged) {
    // One write within a page, which no signal cuts short; only a failed one is put back.
    SystemError error;
    if (detail::WriteAt(staged.set, staged.bytes.data(), staged.bytes.size(), staged.offset,
                        error)) {
        if (detail::kFlushEachFile && !detail::FlushFile(staged.set, error)) {
            return FileStatus::Failed(detail::Reason(error), false);
        }
        return {};
    }
    // A write cut short is put back, signals held off meanwhile; whether the set holds its former
    // bytes is then read, not supposed.
    const detail::SignalHold hold;
    SystemError ignored;
    detail::WriteAt(staged.set, staged.original.data(), staged.original.size(), staged.offset,
                    ignored);
    std::vector<unsigned char> now;
    const auto first = static_cast<std::size_t>(staged.offset);
    const std::size_t end = first + staged.original.size();
    const bool intact = detail::ReadAll(staged.set, static_cast<long long>(end), now, ignored) &&
                        now.size() >= end &&
                        std::equal(staged.original.begin(), staged.original.end(),
                                   now.begin() + static_cast<std::ptrdiff_t>(first));
    return FileStatus::Failed(detail::Reason(error), intact);
}

FileStatus MakeReplace(Staged& staged) {
    const detail::SignalHold hold;
    // Where an open file cannot be replaced, a job that opens the old set now sees the file beside
    // it held and lets go at once (WorkingCopy::Open), so the move is tried again for a while; a
    // report reading the set may hold it longer.
    detail::LetGoBeforeReplacing(staged.set);
    const detail::Deadline deadline = detail::DeadlineIn(detail::kMoveWaitMs);
    SystemError error;
    while (!detail::RenameOver(staged.beside.path, staged.target, true, error)) {
        if (!error.busy || std::chrono::steady_clock::now() >= deadline) {
            return FileStatus::Failed(error.busy ? detail::kInUseReason : detail::Reason(error));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    staged.beside.path.clear();
    return {};
}

FileStatus MakeLink(Staged& staged) {
    SystemError error;
    if (!staged.pending->LinkAs(staged.target, error)) {
        FileStatus status = FileStatus::Failed(detail::Reason(error));
        status.exists = error.exists;
        return status;
    }
    return {};
}

}  // namespace

void BatchCommit::State::Commit() {
    // The set in hand (still being staged) waits for the next chunk.
    std::vector<Group> chunk = std::move(groups);
    groups.clear();
    openFiles = 0;
    appearing.clear();
    if (inHand && !chunk.empty()) {
        for (const Staged& staged : chunk.back().staged) {
            openFiles += staged.kind == Staged::Replace ? 2 : 1;
            if (staged.kind == Staged::Link) {
                appearing.insert(staged.target);
            }
        }
        groups.push_back(std::move(chunk.back()));
        chunk.pop_back();
    }
    if (chunk.empty()) {
        return;
    }
    // The first flush carries the new files' bytes; a chunk of changes in place alone has none.
    const bool newFiles = std::any_of(chunk.begin(), chunk.end(), [](const Group& group) {
        return std::any_of(group.staged.begin(), group.staged.end(),
                           [](const Staged& staged) { return staged.kind != Staged::InPlace; });
    });
    const FileStatus first = newFiles ? FlushAll() : FileStatus{};
    for (Group& group : chunk) {
        if (stopped) {
            if (group.done) {
                group.done({}, false);
            }
            continue;
        }
        // The new files' bytes did not reach the disk: none takes a name.
        FileStatus status = first.ok
                                ? FileStatus{}
                                : FileStatus::Failed("the disk could not be flushed before it (" +
                                                     first.reason + ")");
        for (Staged& staged : group.staged) {
            if (!status.ok) {
                break;
            }
            status = staged.kind == Staged::InPlace   ? MakeInPlace(staged)
                     : staged.kind == Staged::Replace ? MakeReplace(staged)
                                                      : MakeLink(staged);
            staged.made = status.ok;
            made = made || status.ok;
        }
        if (!status.ok) {
            // All or nothing: the new files that took their names for this set go again.
            for (Staged& staged : group.staged) {
                if (staged.made && staged.kind == Staged::Link) {
                    detail::Remove(staged.target);
                }
            }
            stopped = stopAtFirstFailure;
        }
        if (group.done) {
            group.done(status, true);
        } else if (!status.ok && flushFailure.ok) {
            flushFailure = status;  // nobody listens for this set: the batch's answer tells it
        }
    }
    chunk.clear();  // the sets are let go only now, their changes made
    if (!made) {
        return;  // nothing changed, nothing to flush
    }
    made = false;
    if (const FileStatus second = FlushAll(); !second.ok) {
        if (flushFailure.ok) {
            flushFailure = second;
        }
        stopped = stopped || stopAtFirstFailure;
    }
}

BatchCommit::BatchCommit(bool stopAtFirstFailure) : m_state(std::make_unique<State>()) {
    m_state->stopAtFirstFailure = stopAtFirstFailure;
    detail::WritesPastTheSizeLimitFail();
}

BatchCommit::~BatchCommit() = default;

void BatchCommit::BeginSet(Done done) {
    m_state->groups.push_back({{}, std::move(done)});
    m_state->inHand = true;
}

void BatchCommit::Tell(Done done) {
    if (!m_state->groups.empty()) {
        m_state->groups.back().done = std::move(done);
    }
}

void BatchCommit::EndSet() {
    State& state = *m_state;
    state.inHand = false;
    if (!state.groups.empty() && state.groups.back().staged.empty()) {
        // Nothing to change: done at once.
        Done done = std::move(state.groups.back().done);
        state.groups.pop_back();
        if (done) {
            done({}, true);
        }
        return;
    }
    if (state.groups.size() >= kChunkSets || state.openFiles >= state.chunkFiles) {
        state.Commit();
    }
}

void BatchCommit::DropSet() {
    State& state = *m_state;
    state.inHand = false;
    if (!state.groups.empty()) {
        for (const Staged& staged : state.groups.back().staged) {
            if (staged.kind == Staged::Link) {
                state.appearing.erase(staged.target);
            }
        }
        state.groups.pop_back();
    }
}

FileStatus BatchCommit::Complete() {
    m_state->Commit();
    // The first failure stands for the whole batch: the system tells a failed write-back once.
    return m_state->flushFailure;
}

bool BatchCommit::Stopped() const {
    return m_state->stopped;
}

bool BatchCommit::Pending() const {
    return !m_state->groups.empty();
}

void BatchCommit::Note(const std::string& folder) {
    // Each folder is looked at once a batch: a collect writes into two in turn.
    if (detail::kFlushEachFile || m_state->noted.count(folder) > 0) {
        return;
    }
    detail::FileInfo info;
    SystemError error;
    if (detail::LookAt(folder, true, info, error)) {
        Note(info.device, folder);
        m_state->noted.insert(folder);
    }
}

void BatchCommit::Note(unsigned long long device, const std::string& folder) {
    // Only the first folder of each file system is opened.
    if (detail::kFlushEachFile || m_state->folders.count(device) > 0) {
        return;
    }
    SystemError error;
    File opened = detail::OpenFolder(folder, error);
    if (opened.valid()) {
        m_state->folders.emplace(device, std::move(opened));
    }
}

void BatchCommit::RemoveLeftovers(const std::string& folder) {
    State::Listing* listing = m_state->ListingOf(folder);
    if (listing == nullptr || listing->cleaned) {
        return;
    }
    listing->cleaned = true;
    const std::string inFolder = folder == "/" ? "/" : folder + "/";
    for (const std::string& name : listing->leftovers) {
        detail::RemoveIfAbandoned(inFolder + name, m_state->startedNs);
    }
}

bool BatchCommit::MayExist(const std::string& path) {
    if (m_state->appearing.count(path) > 0) {
        return true;
    }
    const auto [folder, name] = detail::SplitPath(path);
    const State::Listing* listing = m_state->ListingOf(folder);
    return listing == nullptr || listing->names.count(name) > 0;
}

namespace detail {

void Stage(BatchCommit& commit, Staged staged, unsigned long long device,
           const std::string& folder) {
    BatchCommit::State& state = commit.state();
    if (device != 0) {
        commit.Note(device, folder);
    } else {
        commit.Note(folder);
    }
    // A change staged outside any BeginSet is a set of its own.
    if (!state.inHand || state.groups.empty()) {
        state.groups.push_back({});
    }
    state.openFiles += staged.kind == Staged::Replace ? 2 : 1;
    if (staged.kind == Staged::Link) {
        state.appearing.insert(staged.target);
    }
    state.groups.back().staged.push_back(std::move(staged));
    // What killed jobs left where new files appear goes too.
    commit.RemoveLeftovers(folder);
}

bool StagedToAppear(BatchCommit& commit, const std::string& path) {
    return commit.state().appearing.count(path) > 0;
}

std::string StoredSpelling(BatchCommit& commit, const std::string& path) {
    const auto [folder, name] = SplitPath(path);
    const BatchCommit::State::Listing* listing = commit.state().ListingOf(folder);
    if (listing == nullptr || listing->names.count(name) > 0) {
        return path;
    }
    const auto folded = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return text;
    };
    // The batch's listing may be older than the name (a set this batch made): the folder is
    // listed afresh, and only where it still lacks the name that opened the set does the file
    // system ignore case.
    std::vector<std::string> names;
    if (!ListFolder(folder, names) || std::find(names.begin(), names.end(), name) != names.end()) {
        return path;
    }
    const std::string wanted = folded(name);
    std::vector<std::string> alike;
    for (const std::string& stored : names) {
        if (folded(stored) == wanted) {
            alike.push_back(stored);
        }
    }
    if (alike.size() != 1) {
        return path;
    }
    // The folder as the path spells it (none for a bare name).
    return path.substr(0, path.size() - name.size()) + alike.front();
}

FileStatus StageReplace(BatchCommit& commit, const std::string& target,
                        const std::vector<unsigned char>& bytes, const FileInfo& keep, File from) {
    const auto [folder, name] = SplitPath(target);
    Staged staged;
    staged.kind = Staged::Replace;
    staged.target = target;
    SystemError error;
    // A fresh name, never one that has a file already: whatever another user put in the folder
    // is neither used nor in the way. The file is locked before it has the name, where the file
    // system makes files without one: a later job's look for leftovers never takes it for one.
    // Elsewhere it is made under the name, and locked at once after.
    static constexpr int kNameAttempts = 100;
    const std::string inFolder = folder == "/" ? "/" : folder + "/";
    SystemError ignored;
    File nameless = MakeNameless(folder, 0600, error);
    if (nameless.valid()) {
        TryLock(nameless, ignored);
    }
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string path = inFolder + BesideName(name);
        error = {};
        if (nameless.valid()) {
            if (LinkNameless(nameless, path, error)) {
                staged.beside.file = std::move(nameless);
                staged.beside.path = path;
                break;
            }
            if (error.exists) {
                continue;
            }
            if (!error.missing) {
                break;  // the folder refuses
            }
            nameless.Reset();  // no way to link it in (no /proc)
            error = {};
        }
        staged.beside.file = MakeBeside(path, error);
        if (staged.beside.file.valid()) {
            staged.beside.path = path;
            TryLock(staged.beside.file, ignored);
            break;
        }
        if (!error.exists) {
            break;
        }
    }
    if (!staged.beside.file.valid()) {
        return error.busy ? InUse() : FileStatus::Failed(FolderReason(folder, error));
    }
    FileInfo info;
    if (!Stat(staged.beside.file, info, error) || info.kind != Kind::Regular || info.reparsePoint) {
        return FileStatus::Failed(BesideReason(staged.beside.path));
    }
    const auto failed = [](std::string reason) {
        FileStatus status = FileStatus::Failed(std::move(reason));
        status.writeFailed = true;
        return status;
    };
    // No signal needs holding off: a file left here half written is a leftover the next job
    // removes, and the set is untouched until its chunk is made.
    if (!WriteAt(staged.beside.file, bytes.data(), bytes.size(), 0, error) ||
        (kFlushEachFile && !FlushFile(staged.beside.file, error))) {
        return failed(Reason(error));
    }
    std::string what;
    if (const KeepStep step =
            Keep(staged.beside.file, staged.beside.path, info, keep, &from, error, what);
        step != KeepStep::Kept) {
        return failed(KeepReason(step, error, what));
    }
    staged.set = std::move(from);
    Stage(commit, std::move(staged), info.device, folder);
    return {};
}

FileStatus StageNewFile(BatchCommit& commit, const std::string& path,
                        const std::vector<unsigned char>& bytes, unsigned mode) {
    const std::string folder = SplitPath(path).first;
    // A name taken now (by a file or a link, even one to nothing) is refused now; one taken by
    // the time the batch commits is refused then.
    FileInfo there;
    SystemError look;
    if (StagedToAppear(commit, path) || LookAt(path, false, there, look)) {
        FileStatus status = FileStatus::Failed("File exists");
        status.exists = true;
        return status;
    }
    auto pending = std::make_unique<PendingFile>(folder, mode & 0777);
    if (!pending->valid()) {
        return FileStatus::Failed(FolderReason(folder, pending->error()));
    }
    // No signal needs holding off: the file has no name yet, or one that a later job removes.
    SystemError error;
    if (!WriteAt(pending->file(), bytes.data(), bytes.size(), 0, error) ||
        (kFlushEachFile && !FlushFile(pending->file(), error))) {
        FileStatus status = FileStatus::Failed(Reason(error));
        status.writeFailed = true;
        return status;
    }
    Staged staged;
    staged.kind = Staged::Link;
    staged.target = path;
    staged.pending = std::move(pending);
    Stage(commit, std::move(staged), 0, folder);
    return {};
}

}  // namespace detail
}  // namespace store
