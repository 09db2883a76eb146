// Wave paths stored in sample sets: how they are read, matched, relinked, found and collected.
//
// Pure logic for the path commands: nothing here opens, reads or writes a set or a wave file.
// Stored paths are byte strings; a `\` in one is read as `/`, and every path this file builds
// uses `/` only.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace jobs {

// A letter in lower case, A to Z only: the case the path jobs ignore where they ignore it.
char AsciiLower(char c);
std::string AsciiLower(std::string_view text);

// The stored path with every `\` taken as `/`; nothing else changes.
std::string SlashPath(std::string_view stored);

// True when stored (with `\` as `/`) is absolute as a set reads it: it begins with `/` or with a
// drive letter and its colon.
bool IsAbsoluteStoredPath(std::string_view stored);

// The path by which the set at setPath names the file of its stored path: SlashPath(stored) when
// that is absolute (it begins with `/` or with a drive letter and its colon), otherwise that
// relative path taken from the folder of setPath as given (a link to a set is not followed: a
// sampler opening it meets the same folder), so that it names the same file whichever folder a
// command runs in. A set given without a folder leaves a relative path as it is.
std::string ResolveStoredPath(std::string_view stored, std::string_view setPath);

// The bytes a wave file begins with: "RIFF", the chunk's 4-byte size (not checked), "WAVE".
inline constexpr std::size_t kWaveHeaderLength = 12;
inline constexpr std::string_view kRiffTag = "RIFF";
inline constexpr std::size_t kWaveTagOffset = 8;
inline constexpr std::string_view kWaveTag = "WAVE";

// True when bytes begin with a RIFF/WAVE header.
bool BeginsAsWave(const std::vector<unsigned char>& bytes);

// The path that replaces stored when its samples move from `from` to `to`, or nothing when
// stored does not lie at or under `from`.
//
// Both sides are read with `\` as `/`, and every trailing separator of `from` is dropped. stored
// matches when it equals `from` or begins with `from` followed by `/`: so `C:/Samples` matches
// `C:/Samples` and `C:/Samples/Drums/b.wav` but not `C:/SamplesX/c.wav`. The comparison ignores
// ASCII case when `from` begins with a drive letter (an ASCII letter and a colon) and is exact
// otherwise, a UNC `//server/share` included. The result is `to` (`\` as `/`, trailing separators
// dropped) followed by the rest of stored from its separator on, unchanged apart from `\` as `/`.
//
// Roots: `from` given as `C:\` is the drive `C:` and matches every `C:/...` path. `from` made of
// separators only (`/`) is the root and matches every path that begins with exactly one `/`; a
// path beginning `//` names another machine's share and is not under the root. `to` made of
// separators only is the root too: `C:/Samples/a.wav` from `C:/Samples` to `/` is `/a.wav`. A
// stored path equal to `from` becomes `to` itself, where a root keeps its separator (`/`, `D:/`).
//
// Refuses (nothing) an empty stored, `from` or `to`.
std::optional<std::string> RelinkPath(std::string_view stored, std::string_view from,
                                      std::string_view to);

// A folder that WaveIndex could not search, and why.
struct FolderProblem {
    enum class Kind {
        Missing,     // a named folder that does not exist
        NotAFolder,  // a named folder that exists but is no folder
        Unreadable,  // a folder (named or found inside one) whose entries could not be listed
    };
    Kind kind;
    std::string folder;  // as named; for a folder that could not be listed, its absolute path
    std::string reason;  // the system's reason
};

// The wave files under a list of folders, by file name.
//
// Each named folder is searched recursively. A named folder that is itself a link to a folder is
// searched (the user named it); inside the folders no link is followed: a link to a folder is not
// entered and a link to a file is no candidate, since a set relinked to a link would depend on it,
// and its target is found anyway when it lies under the folders. Only regular files count. A
// folder that cannot be listed is skipped and reported; the rest is still searched.
// How a search for waves is watched and bounded.
struct IndexOptions {
    // Called now and then while walking, with the files met so far, on the caller's thread.
    std::function<void(std::size_t files)> progress;
    // Looked at while walking: once true, the search stops where it is (`Stopped`).
    const std::atomic<bool>* cancel = nullptr;
    // The most files the index holds; the search stops at it (`Stopped`). 0: no cap.
    std::size_t cap = 0;
};

class WaveIndex {
public:
    using Options = IndexOptions;

    // Searches the folders now; an empty list makes an empty index.
    explicit WaveIndex(const std::vector<std::string>& folders);
    WaveIndex(const std::vector<std::string>& folders, const Options& options);
    WaveIndex() = default;

    // Searches one more folder into the index, as the constructor searches each (after a search
    // that was stopped too: the files it met stay, and the cap counts every file held).
    void Add(const std::string& folder, const Options& options = {});

    // The regular files the index holds.
    std::size_t Files() const { return m_files; }
    // Why the last search stopped before it had walked every folder: nothing, the cap, or a
    // cancel.
    enum class Stop { None, AtCap, Cancelled };
    Stop Stopped() const { return m_stopped; }

    // Absolute paths (sorted, each once) of the files whose name equals the last component of
    // storedPath (after `\` as `/`), ignoring ASCII case. Other bytes compare exactly. Empty when
    // there is none, and when storedPath ends with a separator.
    std::vector<std::string> Candidates(std::string_view storedPath) const;

    // The folders that could not be searched, in the order met: named folders that are missing
    // or are no folders, then (while walking) folders whose entries could not be listed.
    const std::vector<FolderProblem>& Problems() const { return m_problems; }

private:
    void Walk(const std::string& folder, const Options& options);
    void Sort();
    std::uint32_t FolderId(const std::string& folder);

    // A file found: its folder (an index in m_folders) and its name. Each folder's path is kept
    // once, so that an index of many files holds little more than their names.
    struct Found {
        std::uint32_t folder = 0;
        std::string name;
        auto operator<=>(const Found&) const = default;
    };
    std::vector<std::string> m_folders;  // each ending with a separator
    std::map<std::string, std::uint32_t> m_folderIds;
    bool m_folderAgain = false;  // a folder was walked twice: its files are in twice
    std::map<std::string, std::vector<Found>> m_byName;  // ASCII-lowercased name
    std::vector<FolderProblem> m_problems;
    std::size_t m_files = 0;
    Stop m_stopped = Stop::None;
};

// fileName when taken(fileName) is false, else the first free name of the form `stem-N.ext`
// (N = 1, 2, ...; e.g. `kick-1.wav`). The suffix goes before the last dot unless that dot is the
// first or last character; otherwise (`.wav`, `kick`, `kick.`) it goes at the end (`.wav-1`).
// taken must answer false for some name, or this does not return.
std::string FreeSampleName(std::string_view fileName,
                           const std::function<bool(const std::string&)>& taken);

// The path a collected set stores for the sample sampleName: `P/samples/NAME`, with `\` in P
// written as `/` and trailing separators of P dropped (so `C:\` gives `C:/samples/NAME` and `/`
// gives `/samples/NAME`). An empty P gives the relative `samples/NAME`.
std::string CollectedZonePath(std::string_view prefixOrDir, std::string_view sampleName);

// True when bytes are well-formed UTF-8: no overlong forms, no surrogates (U+D800 to U+DFFF),
// nothing above U+10FFFF, no stray or missing continuation bytes.
bool IsUtf8(std::string_view bytes);

// Each byte as two lower-case hex digits, in order: "\xff" gives "ff".
std::string HexBytes(std::string_view bytes);

// True when stored (after `\` as `/`) names something here that exists and is no folder, a link
// being followed to its target. Only the file's status is asked, the file is never opened: a
// FIFO or device counts as existing. False for an empty path, and for one holding a NUL byte
// (the system would read it cut at the NUL and answer for another file).
bool NamesExistingFile(std::string_view stored);

// True when stored (after `\` as `/`) names a regular file here, a link being followed to it.
// Only its status is asked, as for NamesExistingFile; a FIFO or a device is no regular file.
bool NamesRegularFile(std::string_view stored);

}  // namespace jobs
