// Filling the empty keygroups of a set with sample paths, as the sample adder does: each path into
// zones 1 and 2 of the lowest-numbered empty keygroup, then that keygroup's TailFlag set to 0x01.
// The set is scanned once and its new bytes are built in one pass from the front.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace sts {

// How a fill ended.
struct FillResult {
    enum Stop {
        AllPlaced,        // every path placed
        NoEmptyKeygroup,  // no empty keygroup was left for the next path
        NameRefused,      // the next path would form "CW" with the bytes beside it in `keygroup`,
                          // or that keygroup begins at a stray "CW" (WriteZoneName refused it)
        WriteFailed,      // the next path's name could not be written into `keygroup`
        FlagFailed,       // the TailFlag of `keygroup` lies beyond the end or could not be written
    };
    Stop stop = AllPlaced;
    std::vector<int> keygroups;  // the keygroup each placed path went into, in the paths' order
    int keygroup = 0;            // where the path that stopped the fill was to go; 0 for
                                 // AllPlaced and NoEmptyKeygroup

    bool operator==(const FillResult&) const = default;
};

// One set's fill. The set's bytes are scanned once, when it is made: where each keygroup's zone
// list begins (the markers FindKeygroup counts), which keygroups are empty, and the tag. Place then
// runs the same steps, with the same answers, as the stream routines would, one path after another:
// FindEmptyKeygroup, WriteZoneName into zones 1 and 2, SetTailFlag(k, 2, 3), and a path that cannot
// be placed whole taken back with ClearZoneName and ending the fill. The new bytes are built from
// the first one changed on, in one pass while the changes move towards the end, as they do in any
// set whose keygroups lie one after another.
class KeygroupFill {
public:
    // Scans bytes[0, size), which must stay as they are while the fill is used.
    KeygroupFill(const unsigned char* bytes, std::size_t size);
    ~KeygroupFill();
    KeygroupFill(const KeygroupFill&) = delete;
    KeygroupFill& operator=(const KeygroupFill&) = delete;

    // What CountEmptyKeygroups answers for the set as it stands.
    int EmptyKeygroups() const;

    // Places the paths in order, as far as they go, into the set as it stands (so a second call
    // goes on from the first); each path is stored as it is given.
    FillResult Place(const std::vector<std::string>& zonePaths);

    // The set's bytes as they stand: its own before ChangedFrom(), then Changed(), whose last byte
    // is the set's last.
    long ChangedFrom() const;
    std::vector<unsigned char>& Changed();

    // Takes bytes[0, size), which hold the set as it now stands, as the set's own from now on (a
    // caller that wrote Changed() back where the set lay): ChangedFrom() is then size.
    void Settle(const unsigned char* bytes, std::size_t size);

    struct State;

private:
    std::unique_ptr<State> m_state;
};

// The fill on the set behind an open stream: its bytes are read once (where they lie, for a
// MemoryStream), the paths placed, and the bytes from the first one changed written back once. The
// stream's file then holds what the stream routines would have left, unless the stream failed
// (Written() then says false, and a MemoryStream is failed for good).
class StreamFill {
public:
    explicit StreamFill(std::FILE* file);
    ~StreamFill();
    StreamFill(const StreamFill&) = delete;
    StreamFill& operator=(const StreamFill&) = delete;

    // False when the set could not be read from the stream; then nothing else is asked of it.
    bool Read() const;
    int EmptyKeygroups() const;
    // KeygroupFill::Place, the bytes changed then written back.
    FillResult Place(const std::vector<std::string>& zonePaths);
    // False once writing into the stream has failed.
    bool Written() const;

private:
    std::FILE* m_file;
    std::vector<unsigned char> m_read;  // the set's bytes, for a stream not held in memory
    std::unique_ptr<KeygroupFill> m_fill;
    bool m_written = true;
};

// The fill made with the stream routines alone, each step finding its keygroup afresh from the
// start of the file, with FindEmptyKeygroup before every path and CanWriteZoneName asked of a
// refused write: the rule the fill above must follow byte for byte. For the tests and the fuzz
// target, which hold the two to the same bytes and the same result; too slow for a set of many
// keygroups.
FillResult ReferenceFillKeygroups(std::FILE* file, const std::vector<std::string>& zonePaths);

}  // namespace sts
