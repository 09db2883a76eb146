// The one-scan fill: the set's markers, tag and empty keygroups found once and kept as the names
// go in, every step answered as the stream routines answer it.
#include "sts/KeygroupFill.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <string_view>

#include "sts/Layout.h"
#include "sts/PairCheck.h"
#include "sts/Stream.h"
#include "sts/ZoneNamePolicy.h"

namespace sts {
namespace {

// A byte that can begin or end a "CW" step of the marker scan; the scan's state after any other
// byte is the same, whatever came before it.
bool IsMarkerByte(int byte) {
    return byte == kMarkerFirst || byte == kMarkerSecond;
}

// The same for the tag search's steps over "CWDT".
bool IsTagByte(int byte) {
    return byte >= 0 && std::memchr(kTag, byte, kTagLength) != nullptr;
}

// The set's bytes while the fill changes them: the set's own before m_base, the bytes the fill has
// built in m_out, then the set's own again from m_rest on. A change at or after the end of m_out
// first copies the set's bytes up to it, so changes that move towards the end copy each byte once.
class FillBytes {
public:
    FillBytes(const unsigned char* set, std::size_t size)
        : m_set(set), m_size(static_cast<long>(size)), m_base(m_size), m_rest(m_size) {}

    long Size() const { return m_base + Out() + (m_size - m_rest); }

    // The byte at position (0 to 255), or -1 outside the bytes.
    int At(long position) const {
        if (position < 0) {
            return -1;
        }
        if (position < m_base) {
            return m_set[position];
        }
        position -= m_base;
        if (position < Out()) {
            return m_out[static_cast<std::size_t>(position)];
        }
        position += m_rest - Out();
        return position < m_size ? m_set[position] : -1;
    }

    // The `count` bytes at position become text; the run must lie within the bytes.
    void Replace(long position, long count, std::string_view text) {
        Cover(position, position + count);
        const auto at = m_out.begin() + (position - m_base);
        const auto length = static_cast<long>(text.size());
        if (length == count) {
            std::copy(text.begin(), text.end(), at);
            return;
        }
        if (at + count == m_out.end()) {
            m_out.erase(at, m_out.end());
            m_out.insert(m_out.end(), text.begin(), text.end());
            return;
        }
        const long common = std::min(length, count);
        std::copy(text.begin(), text.begin() + common, at);
        if (length < count) {
            m_out.erase(at + common, at + count);
        } else {
            m_out.insert(at + common, text.begin() + common, text.end());
        }
    }

    // Room for `more` bytes besides the set's own, so that building them moves nothing.
    void Reserve(std::size_t more) {
        const long rest = m_out.empty() && m_base == m_rest ? m_size : m_size - m_rest;
        m_out.reserve(m_out.size() + static_cast<std::size_t>(rest) + more);
    }

    // Copies the rest of the set behind m_out, so that m_out ends with the set's last byte.
    void Finish() {
        if (m_rest < m_size) {
            m_out.insert(m_out.end(), m_set + m_rest, m_set + m_size);
            m_rest = m_size;
        }
    }

    long ChangedFrom() const { return m_base; }
    std::vector<unsigned char>& Changed() { return m_out; }

    // Takes set, which holds exactly these bytes, as the set's own from now on.
    void Settle(const unsigned char* set, std::size_t size) {
        m_set = set;
        m_size = static_cast<long>(size);
        m_base = m_rest = m_size;
        m_out.clear();
    }

private:
    long Out() const { return static_cast<long>(m_out.size()); }

    // Makes m_out hold the bytes from `from` to `to`.
    void Cover(long from, long to) {
        if (from < m_base) {
            if (m_out.empty() && m_base == m_rest) {
                m_base = m_rest = from;
            } else {
                m_out.insert(m_out.begin(), m_set + from, m_set + m_base);
                m_base = from;
            }
        }
        const long end = m_base + Out();
        if (to > end) {
            m_out.insert(m_out.end(), m_set + m_rest, m_set + m_rest + (to - end));
            m_rest += to - end;
        }
    }

    const unsigned char* m_set;
    long m_size;
    long m_base;
    long m_rest;
    std::vector<unsigned char> m_out;
};

// Where each "CW" pair the marker scan counts ends, in order: entry k is where keygroup k's zone
// list begins. A shift waiting to be added to every entry from m_from on lets a change move all
// the later entries at the cost of those between it and the change before.
class Markers {
public:
    std::size_t Count() const { return m_at.size(); }

    long At(std::size_t index) const { return m_at[index] + (index >= m_from ? m_shift : 0); }

    // The first entry after position, or Count(). Looked for from where the last answer was, as
    // the fill's changes move towards the end a few entries at a time.
    std::size_t After(long position) const {
        std::size_t at = std::min(m_hint, m_at.size());
        if (at < m_at.size() && At(at) <= position) {
            const std::size_t far = std::min(at + 8, m_at.size());
            while (at < far && At(at) <= position) {
                ++at;
            }
            if (at == far && at < m_at.size() && At(at) <= position) {
                at = Search(at, m_at.size(), position);
            }
        } else {
            const std::size_t near = at >= 8 ? at - 8 : 0;
            while (at > near && At(at - 1) > position) {
                --at;
            }
            if (at == near && at > 0 && At(at - 1) > position) {
                at = Search(0, at, position);
            }
        }
        m_hint = at;
        return at;
    }

    void Add(long end) { m_at.push_back(end); }

    // Adds delta to every entry from `from` on.
    void Shift(std::size_t from, long delta) {
        if (delta == 0) {
            return;
        }
        if (m_from >= m_at.size()) {
            m_from = from;
            m_shift = delta;
        } else if (from >= m_from) {
            for (std::size_t i = m_from; i < std::min(from, m_at.size()); ++i) {
                m_at[i] += m_shift;
            }
            m_from = from;
            m_shift += delta;
        } else {
            for (std::size_t i = from; i < m_from; ++i) {
                m_at[i] += delta;
            }
            m_shift += delta;
        }
    }

    // Entries first to last become `ends`, and every later one moves by delta.
    void Replace(std::size_t first, std::size_t last, const std::vector<long>& ends, long delta) {
        for (std::size_t i = m_from; i < m_at.size(); ++i) {
            m_at[i] += m_shift;
        }
        m_from = kNone;
        m_shift = 0;
        const auto at = m_at.begin() + static_cast<long>(first);
        m_at.insert(m_at.erase(at, m_at.begin() + static_cast<long>(last)), ends.begin(),
                    ends.end());
        Shift(first + ends.size(), delta);
    }

private:
    // The first entry in [low, high) after position, by halving.
    std::size_t Search(std::size_t low, std::size_t high, long position) const {
        while (low < high) {
            const std::size_t middle = low + (high - low) / 2;
            if (At(middle) <= position) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        return low;
    }

    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    mutable std::size_t m_hint = 0;
    std::vector<long> m_at;
    std::size_t m_from = kNone;
    long m_shift = 0;
};

// The keygroups 1 to 255 that are empty.
class EmptySet {
public:
    void Set(int keygroup, bool empty) {
        const auto word = static_cast<std::size_t>(keygroup) / 64;
        const std::uint64_t bit = std::uint64_t{1} << (static_cast<unsigned>(keygroup) % 64);
        m_words[word] = empty ? m_words[word] | bit : m_words[word] & ~bit;
    }
    // The lowest-numbered, or 0 when there is none.
    int First() const {
        for (std::size_t word = 0; word < m_words.size(); ++word) {
            if (m_words[word] != 0) {
                return static_cast<int>(word * 64) + std::countr_zero(m_words[word]);
            }
        }
        return 0;
    }
    int Count() const {
        int count = 0;
        for (const std::uint64_t word : m_words) {
            count += std::popcount(word);
        }
        return count;
    }

private:
    std::array<std::uint64_t, 4> m_words{};
};

// Zone entry as LocateZone finds it.
struct ZoneEntry {
    long listStart;
    long position;
    int nameLength;
};

// The length of the file behind a stream, or -1.
long FileLengthOf(std::FILE* file) {
    return std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : -1;
}

}  // namespace

struct KeygroupFill::State {
    State(const unsigned char* set, std::size_t size) : bytes(set, size) {}

    FillBytes bytes;
    Markers markers;
    long tagEnd = -1;  // right after the first tag, or -1 without one
    int count = -1;    // KeygroupCount, or -1 when the set ends before it
    EmptySet empty;

    void Scan(const unsigned char* set, std::size_t size);
    long FindTag(long from, long to) const;

    // The stream routines' steps, read from the bytes as they stand.
    long FindKeygroup(int keygroup) const {
        return static_cast<std::size_t>(keygroup) < markers.Count() ? markers.At(keygroup)
                                                                    : bytes.Size();
    }
    bool IsCounted(int keygroup) const { return keygroup >= 1 && keygroup <= count; }
    bool IsEmpty(int keygroup) const;
    ZoneEntry LocateZone(int keygroup, int zone) const;
    long LocateTail(int keygroup) const;
    long FixedAreaEnd() const;
    long StrayMarkerLimit(int keygroup) const;
    bool ChangesPairs(long entry, std::string_view text) const;
    std::optional<ZoneEntry> EntryToWrite(int keygroup, int zone, std::string_view text) const;
    int WriteZoneName(int keygroup, int zone, std::string_view text);
    int ClearZoneName(int keygroup, int zone);
    int SetTailFlag(int keygroup);
    bool WriteByteAt(long position, int value);
    void PlaceOne(const std::string& zonePath, FillResult& result);

    // Every change goes through here: the bytes, then the markers, the tag and the empty
    // keygroups they may have moved.
    void Change(long position, long removed, std::string_view text);
    void Rescan(long position, long oldLength, long newLength, std::size_t& first,
                std::size_t& last, bool& renumbered);
};

void KeygroupFill::State::Scan(const unsigned char* set, std::size_t size) {
    // The marker scan's steps, as FindKeygroup takes them: a "C" begins one, the next byte ends it.
    for (std::size_t i = 0; i < size;) {
        const void* c = std::memchr(set + i, kMarkerFirst, size - i);
        if (c == nullptr) {
            break;
        }
        i = static_cast<std::size_t>(static_cast<const unsigned char*>(c) - set) + 1;
        if (i < size && set[i++] == kMarkerSecond) {
            markers.Add(static_cast<long>(i));
        }
    }
    tagEnd = FindTag(0, static_cast<long>(size));
    count = size > static_cast<std::size_t>(kKeygroupCountOffset) ? set[kKeygroupCountOffset] : -1;
    for (int keygroup = 1; keygroup <= count; ++keygroup) {
        empty.Set(keygroup, IsEmpty(keygroup));
    }
}

// The end of the first tag the search finds in [from, to), started afresh at `from`, or -1.
long KeygroupFill::State::FindTag(long from, long to) const {
    long matched = 0;
    for (long at = from; at < to; ++at) {
        const int byte = bytes.At(at);
        if (byte == static_cast<unsigned char>(kTag[matched])) {
            if (++matched == kTagLength) {
                return at + 1;
            }
        } else {
            matched = 0;  // the byte that fails to match is consumed, never a step's "C"
        }
    }
    return -1;
}

bool KeygroupFill::State::IsEmpty(int keygroup) const {
    long position = FindKeygroup(keygroup);
    for (int zone = 1; zone <= kZonesPerKeygroup; ++zone) {
        if (bytes.At(position) != 0) {
            return false;
        }
        position += kZoneEntryHeader;
    }
    return true;
}

ZoneEntry KeygroupFill::State::LocateZone(int keygroup, int zone) const {
    const long listStart = FindKeygroup(keygroup);
    long position = listStart;
    for (int i = 1;; ++i) {
        const int nameLength = bytes.At(position);
        if (i >= zone) {
            return {listStart, position, nameLength};
        }
        position += kZoneEntryHeader + std::max(nameLength, 0);
    }
}

long KeygroupFill::State::LocateTail(int keygroup) const {
    long position = FindKeygroup(keygroup);
    for (int i = 1; i <= kZonesPerKeygroup; ++i) {
        const int nameLength = bytes.At(position);
        if (nameLength < 0) {
            return -1;
        }
        position += kZoneEntryHeader + nameLength;
    }
    return position;
}

long KeygroupFill::State::FixedAreaEnd() const {
    const long headerEnd = kIndOutVolumeOffset + 1;
    if (tagEnd < 0) {
        return headerEnd;
    }
    return std::max(headerEnd, tagEnd + kTagSkip + std::max(count, 0) * kRecordLength);
}

long KeygroupFill::State::StrayMarkerLimit(int keygroup) const {
    const long fixedEnd = FixedAreaEnd();
    if (keygroup <= 1) {
        return fixedEnd;
    }
    const long previousTail = LocateTail(keygroup - 1);
    return previousTail < 0 ? bytes.Size() + 1 : std::max(fixedEnd, previousTail);
}

bool KeygroupFill::State::ChangesPairs(long entry, std::string_view text) const {
    // Where NameLength, ZoneData and the byte after the empty entry can neither begin nor end a
    // scan step, the new name (which holds no "CW") makes no pair with them and the scan leaves the
    // entry in the same state either way, so every marker stays; the full check says the same.
    const bool plain = !IsMarkerByte(static_cast<int>(text.size())) &&
                       !IsMarkerByte(bytes.At(entry + kZoneEntryHeader));
    bool zoneData = plain;
    for (long at = entry + kNameLengthBytes; zoneData && at < entry + kZoneEntryHeader; ++at) {
        const int byte = bytes.At(at);
        zoneData = byte >= 0 && !IsMarkerByte(byte);
    }
    if (zoneData) {
        return false;
    }
    return detail::ChangesPairsAround([this](long at) { return bytes.At(at); }, entry, 0, text);
}

std::optional<ZoneEntry> KeygroupFill::State::EntryToWrite(int keygroup, int zone,
                                                           std::string_view text) const {
    const NameRefusal refusal = CheckZoneName(text);
    if (zone < 1 || zone > kZonesPerKeygroup ||
        (refusal != NameRefusal::None && refusal != NameRefusal::Empty) || !IsCounted(keygroup)) {
        return std::nullopt;
    }
    const ZoneEntry entry = LocateZone(keygroup, zone);
    if (entry.nameLength != 0 || entry.listStart < StrayMarkerLimit(keygroup)) {
        return std::nullopt;
    }
    if (entry.position + kZoneEntryHeader > bytes.Size()) {
        return std::nullopt;
    }
    if (!text.empty() && ChangesPairs(entry.position, text)) {
        return std::nullopt;
    }
    return entry;
}

bool KeygroupFill::State::WriteByteAt(long position, int value) {
    if (position < 0 || bytes.At(position) < 0) {
        return false;
    }
    const char byte = static_cast<char>(value);
    Change(position, 1, std::string_view(&byte, 1));
    return true;
}

int KeygroupFill::State::WriteZoneName(int keygroup, int zone, std::string_view text) {
    const std::optional<ZoneEntry> entry = EntryToWrite(keygroup, zone, text);
    if (!entry) {
        return 0;
    }
    if (!text.empty()) {
        WriteByteAt(entry->position, static_cast<int>(text.size()));
        Change(entry->position + kZoneEntryHeader, 0, text);
    }
    return 1;
}

int KeygroupFill::State::ClearZoneName(int keygroup, int zone) {
    if (zone < 1 || zone > kZonesPerKeygroup || !IsCounted(keygroup)) {
        return 0;
    }
    const ZoneEntry entry = LocateZone(keygroup, zone);
    if (entry.nameLength <= 0) {
        return entry.nameLength == 0 ? 1 : 0;
    }
    if (entry.listStart < StrayMarkerLimit(keygroup) || !WriteByteAt(entry.position, 0)) {
        return 0;
    }
    const long name = entry.position + kZoneEntryHeader;
    if (name > bytes.Size() - entry.nameLength) {
        WriteByteAt(entry.position, entry.nameLength);
        return 0;
    }
    Change(name, entry.nameLength, {});
    return 1;
}

int KeygroupFill::State::SetTailFlag(int keygroup) {
    if (!IsCounted(keygroup)) {
        return 0;
    }
    const long tail = LocateTail(keygroup);
    if (tail < 0) {
        return 0;
    }
    return WriteByteAt(tail + kTailFlagPosition - 1, 0x01) ? 1 : 0;
}

void KeygroupFill::State::PlaceOne(const std::string& zonePath, FillResult& result) {
    const int keygroup = empty.First();
    if (keygroup < 1) {
        result.stop = FillResult::NoEmptyKeygroup;
        return;
    }
    // Nothing here can fail to be written, so a write not made is always a refusal.
    if (WriteZoneName(keygroup, 1, zonePath) != 1) {
        result.keygroup = keygroup;
        result.stop = FillResult::NameRefused;
        return;
    }
    if (WriteZoneName(keygroup, 2, zonePath) != 1) {
        result.keygroup = keygroup;
        result.stop = FillResult::NameRefused;
        ClearZoneName(keygroup, 1);
        return;
    }
    if (SetTailFlag(keygroup) != 1) {
        result.keygroup = keygroup;
        result.stop = FillResult::FlagFailed;
        ClearZoneName(keygroup, 2);
        ClearZoneName(keygroup, 1);
        return;
    }
    result.keygroups.push_back(keygroup);
}

void KeygroupFill::State::Change(long position, long removed, std::string_view text) {
    const long length = static_cast<long>(text.size());
    const long delta = length - removed;
    if (length == 0 && removed == 0) {
        return;
    }
    // The keygroups whose four NameLength probes (list start + 0, 4, 8, 12) may read what changes.
    std::size_t first = markers.After(position - 3 * kZoneEntryHeader - 1);
    std::size_t last = markers.After(position + removed);
    bool renumbered = false;
    const bool overwrite = length == removed;
    bool plain = false;
    if (overwrite) {
        plain = true;
        for (long i = 0; plain && i < removed; ++i) {
            plain = !IsMarkerByte(bytes.At(position + i)) &&
                    !IsMarkerByte(static_cast<unsigned char>(text[static_cast<std::size_t>(i)]));
        }
    } else if (removed == 0) {
        // An insertion after a byte that ends every scan step, of bytes holding no pair and not
        // ending in "C", leaves the scan's state after it as it was before it.
        const char marker[] = {static_cast<char>(kMarkerFirst), static_cast<char>(kMarkerSecond)};
        plain = !IsMarkerByte(bytes.At(position - 1)) &&
                text.find(std::string_view(marker, sizeof marker)) == std::string_view::npos &&
                static_cast<unsigned char>(text.back()) != kMarkerFirst;
    }
    const bool tagBefore = tagEnd >= 0 && position >= tagEnd;
    bytes.Replace(position, removed, text);
    if (plain) {
        markers.Shift(markers.After(position + removed), delta);
    } else {
        Rescan(position, removed, length, first, last, renumbered);
    }
    if (tagEnd >= 0 && !tagBefore) {
        tagEnd = FindTag(0, bytes.Size());
    } else if (tagEnd < 0) {
        // Only the bytes out to the nearest byte on either side that ends every step of the
        // search can hold a tag the change made.
        long from = position;
        while (from > 0 && IsTagByte(bytes.At(from - 1))) {
            --from;
        }
        long to = position + length;
        while (to < bytes.Size() && IsTagByte(bytes.At(to))) {
            ++to;
        }
        tagEnd = FindTag(from, to);
    }
    const auto counted = static_cast<std::size_t>(std::max(count, 0));
    const std::size_t end = renumbered ? counted + 1 : std::min(last, counted + 1);
    for (std::size_t keygroup = std::max<std::size_t>(first, 1); keygroup < end; ++keygroup) {
        empty.Set(static_cast<int>(keygroup), IsEmpty(static_cast<int>(keygroup)));
    }
}

// The markers about a change of [position, position + oldLength) into newLength bytes, scanned
// again: from the byte after the last one before it that ends every scan step, to the first such
// byte after it, where the scan is in the same state before and after the change. `first` and
// `last` widen to the entries found again; `renumbered` tells that their number changed.
void KeygroupFill::State::Rescan(long position, long oldLength, long newLength, std::size_t& first,
                                 std::size_t& last, bool& renumbered) {
    long from = position;
    while (from > 0 && IsMarkerByte(bytes.At(from - 1))) {
        --from;
    }
    long to = position + newLength;
    while (to < bytes.Size() && IsMarkerByte(bytes.At(to))) {
        ++to;
    }
    const long delta = newLength - oldLength;
    const std::size_t oldFirst = markers.After(from);
    const std::size_t oldLast = markers.After(to - delta);
    std::vector<long> ends;
    bool inStep = false;
    for (long at = from; at < to; ++at) {
        const int byte = bytes.At(at);
        if (inStep) {
            if (byte == kMarkerSecond) {
                ends.push_back(at + 1);
            }
            inStep = false;
        } else {
            inStep = byte == kMarkerFirst;
        }
    }
    markers.Replace(oldFirst, oldLast, ends, delta);
    renumbered = ends.size() != oldLast - oldFirst;
    first = std::min(first, oldFirst);
    last = std::max(last, oldFirst + ends.size());
}

KeygroupFill::KeygroupFill(const unsigned char* bytes, std::size_t size)
    : m_state(std::make_unique<State>(bytes, size)) {
    m_state->Scan(bytes, size);
}

KeygroupFill::~KeygroupFill() = default;

int KeygroupFill::EmptyKeygroups() const {
    return m_state->empty.Count();
}

FillResult KeygroupFill::Place(const std::vector<std::string>& zonePaths) {
    std::size_t names = 0;
    for (const std::string& path : zonePaths) {
        names += 2 * path.size();
    }
    m_state->bytes.Reserve(names);
    FillResult result;
    for (const std::string& zonePath : zonePaths) {
        m_state->PlaceOne(zonePath, result);
        if (result.stop != FillResult::AllPlaced) {
            break;
        }
    }
    m_state->bytes.Finish();
    return result;
}

long KeygroupFill::ChangedFrom() const {
    return m_state->bytes.ChangedFrom();
}

std::vector<unsigned char>& KeygroupFill::Changed() {
    return m_state->bytes.Changed();
}

void KeygroupFill::Settle(const unsigned char* bytes, std::size_t size) {
    m_state->bytes.Settle(bytes, size);
}

StreamFill::StreamFill(std::FILE* file) : m_file(file) {
    // A memory stream's bytes are scanned where they lie; any other stream is read whole once.
    const std::vector<unsigned char>* bytes = MemoryBytes(file, AfterAsking::CallerSeeks);
    if (bytes == nullptr) {
        if (std::fseek(file, 0, SEEK_END) != 0) {
            return;
        }
        const long length = std::ftell(file);
        if (length < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
            return;
        }
        m_read.resize(static_cast<std::size_t>(length));
        if (std::fread(m_read.data(), 1, m_read.size(), file) != m_read.size()) {
            std::clearerr(file);
            return;
        }
        bytes = &m_read;
    }
    m_fill = std::make_unique<KeygroupFill>(bytes->data(), bytes->size());
}

StreamFill::~StreamFill() = default;

bool StreamFill::Read() const {
    return m_fill != nullptr;
}

int StreamFill::EmptyKeygroups() const {
    return m_fill->EmptyKeygroups();
}

FillResult StreamFill::Place(const std::vector<std::string>& zonePaths) {
    FillResult result = m_fill->Place(zonePaths);
    std::vector<unsigned char>& changed = m_fill->Changed();
    if (changed.empty()) {
        return result;
    }
    // A name taken back takes out only what the fill put in, so the set never ends shorter than
    // it was; the cut is there for a stream that did not hold the set's bytes as read.
    const long from = m_fill->ChangedFrom();
    const long length = from + static_cast<long>(changed.size());
    m_written = m_written && std::fseek(m_file, from, SEEK_SET) == 0 &&
                std::fwrite(changed.data(), 1, changed.size(), m_file) == changed.size() &&
                std::fflush(m_file) == 0 &&
                (FileLengthOf(m_file) <= length || ResizeStream(m_file, length));
    if (!m_written) {
        return result;
    }
    // The bytes written are the set's own now; where the stream holds them they may have moved.
    if (const std::vector<unsigned char>* bytes = MemoryBytes(m_file, AfterAsking::CallerSeeks)) {
        m_fill->Settle(bytes->data(), bytes->size());
    } else {
        m_read.resize(static_cast<std::size_t>(from));
        m_read.insert(m_read.end(), changed.begin(), changed.end());
        m_fill->Settle(m_read.data(), m_read.size());
    }
    return result;
}

bool StreamFill::Written() const {
    return m_written;
}

}  // namespace sts
