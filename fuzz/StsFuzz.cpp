// Fuzz target: a sample-set file plus a few argument bytes through every routine, checking the
// library's promises on each input, not only that nothing crashes.
//
// Input: 8 argument bytes, then the file's content. Every writer runs on a fresh copy of the
// content, and the bytes it leaves are compared with what the call promised.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "sts/Access.h"
#include "sts/Layout.h"
#include "sts/Occupancy.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

[[noreturn]] void Broken(const char* promise) {
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
}

void Check(bool holds, const char* promise) {
    if (!holds) {
        Broken(promise);
    }
}

// One scratch file per fuzzing process.
const std::string& ScratchPath() {
    static const std::string path = [] {
        char pattern[] = "/tmp/stsfuzz-XXXXXX";
        const int fd = mkstemp(pattern);
        if (fd >= 0) {
            close(fd);
        }
        return std::string(pattern);
    }();
    return path;
}

std::FILE* Fresh(const Bytes& content) {
    std::FILE* file = std::fopen(ScratchPath().c_str(), "w+b");
    if (file == nullptr) {
        std::abort();
    }
    if (!content.empty()) {
        std::fwrite(content.data(), 1, content.size(), file);
    }
    std::fflush(file);
    return file;
}

Bytes Contents(std::FILE* file) {
    std::fflush(file);
    std::fseek(file, 0, SEEK_END);
    Bytes bytes(static_cast<std::size_t>(std::ftell(file)));
    std::fseek(file, 0, SEEK_SET);
    if (!bytes.empty() && std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
        Broken("the scratch file reads back whole");
    }
    return bytes;
}

// The counting rule one byte at a time.
long ReferenceFindKeygroup(const Bytes& bytes, int k) {
    std::size_t i = 0;
    long found = 0;
    while (i < bytes.size()) {
        if (bytes[i++] != 'C' || i >= bytes.size()) {
            continue;
        }
        if (bytes[i++] == 'W' && ++found == static_cast<long>(k) + 1) {
            return static_cast<long>(i);
        }
    }
    return static_cast<long>(bytes.size());
}

// True when after differs from before in at most one byte and has its length.
bool AtMostOneByteChanged(const Bytes& before, const Bytes& after) {
    if (before.size() != after.size()) {
        return false;
    }
    int changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        changed += before[i] != after[i];
    }
    return changed <= 1;
}

void CheckReaders(const Bytes& content, int k, int z) {
    std::FILE* file = Fresh(content);
    const long length = static_cast<long>(content.size());
    Check(sts::FileLength(file) == length, "FileLength is the length");
    Check(sts::ReadKeygroupCount(file) == (length > 42 ? content[42] : -1),
          "ReadKeygroupCount reads byte 42");
    for (int keygroup : {0, 1, k, k + 1}) {
        const long at = sts::FindKeygroup(file, keygroup);
        Check(at >= 0 && at <= length, "FindKeygroup never answers beyond the length");
        Check(at == ReferenceFindKeygroup(content, keygroup), "FindKeygroup follows the rule");
    }
    const int empty = sts::ZoneNameIsEmpty(file, k, z);
    Check(empty == 0 || empty == 1, "ZoneNameIsEmpty answers 0 or 1");
    const std::string name = sts::ReadZoneName(file, k, z);
    Check(name.size() <= 255, "ReadZoneName answers at most 255 bytes");
    Check(empty == 0 || name.empty(), "an empty zone has an empty name");
    const int count = sts::ReadKeygroupCount(file);
    const int free = sts::CountEmptyKeygroups(file);
    const int first = sts::FindEmptyKeygroup(file);
    Check(free >= 0 && free <= std::max(count, 0), "CountEmptyKeygroups is within the count");
    Check((first == 0) == (free == 0), "FindEmptyKeygroup finds one exactly when one is free");
    Check(first == 0 || sts::KeygroupIsEmpty(file, first) == 1, "the keygroup found is empty");
    sts::SeekKeygroupRecord(file, k);
    Check(Contents(file) == content, "the readers change nothing");
    std::fclose(file);
}

void CheckWriters(const Bytes& content, const std::uint8_t* args, std::string_view text) {
    const int k = args[0] % 8;
    const int z = args[1] % 6;
    const long length = static_cast<long>(content.size());

    {  // A header setter changes its one byte, or nothing and answers -1.
        std::FILE* file = Fresh(content);
        const int result = sts::SetMainVolume(file, args[2]);
        Bytes expected = content;
        if (length > sts::kMainVolumeOffset) {
            expected[sts::kMainVolumeOffset] = args[2];
            Check(result == args[2], "SetMainVolume answers the byte written");
        } else {
            Check(result == -1, "SetMainVolume beyond the end answers -1");
        }
        Check(Contents(file) == expected, "SetMainVolume writes only its byte");
        std::fclose(file);
    }
    {
        std::FILE* file = Fresh(content);
        const int result = sts::SetZoneIndOut(file, k, z, args[3] % 16 == 15 ? 255 : args[3] % 16);
        const Bytes after = Contents(file);
        Check(result == 1 ? AtMostOneByteChanged(content, after) : after == content,
              "SetZoneIndOut changes one byte when it answers 1, else nothing");
        std::fclose(file);
    }
    {
        std::FILE* file = Fresh(content);
        const int result = sts::SetTailFlag(file, k, args[4] % 4, args[5] % 5);
        const Bytes after = Contents(file);
        Check(result == 1 ? AtMostOneByteChanged(content, after) : after == content,
              "SetTailFlag changes one byte when it answers 1, else nothing");
        std::fclose(file);
    }
    {
        std::FILE* file = Fresh(content);
        const int result = sts::WriteZoneName(file, k, z, text);
        const Bytes after = Contents(file);
        if (result == 1) {
            Check(after.size() == content.size() + text.size(),
                  "WriteZoneName grows the file by the name's length");
            Check(text.find("CW") == std::string_view::npos, "no name with CW is stored");
        } else {
            Check(after == content, "a refused WriteZoneName changes nothing");
        }
        std::fclose(file);
    }
    {
        const long position = static_cast<long>(args[6]) * 4 - 8;
        std::FILE* file = Fresh(content);
        const int result = sts::InsertText(file, position, text);
        const Bytes after = Contents(file);
        if (position >= 0 && position <= length) {
            Bytes expected = content;
            expected.insert(expected.begin() + position, text.begin(), text.end());
            Check(result == 1 && after == expected, "InsertText inserts exactly the text");
        } else {
            Check(result == 0 && after == content, "InsertText outside the file changes nothing");
        }
        std::fclose(file);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kArgs = 8;
    if (size < kArgs) {
        return 0;
    }
    const std::uint8_t* args = data;
    const Bytes content(data + kArgs, data + size);
    // The text to store: up to 64 bytes from the end of the content, its length from args[7].
    const std::size_t textLength = std::min<std::size_t>(args[7] % 65, content.size());
    const std::string text(content.end() - static_cast<long>(textLength), content.end());

    CheckReaders(content, args[0] % 8, args[1] % 6);
    CheckWriters(content, args, text);
    return 0;
}
