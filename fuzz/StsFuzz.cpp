// Fuzz target: a sample-set file plus a few argument bytes through every routine and the three
// command cores, checking what each promises on every input, not only that nothing crashes. The
// same bytes also go through the wave header's and the rules file's parsers.
//
// Input: 8 argument bytes, then the file's content. Every writer runs on a fresh copy of the
// content, and the bytes it leaves are compared with what the call promised. The cores get
// settings from the argument bytes, wave paths cut from the content, and the content as their
// template. The relink gets a prefix of the set's own first path.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <filesystem>

#include "jobs/AddSamples.h"
#include "jobs/Batch.h"
#include "jobs/Conversion.h"
#include "jobs/PathJobs.h"
#include "jobs/PathRules.h"
#include "jobs/SamplePaths.h"
#include "jobs/WaveHeader.h"
#include "sts/Access.h"
#include "sts/Fields.h"
#include "sts/File.h"
#include "sts/KeygroupFill.h"
#include "sts/Layout.h"
#include "sts/Occupancy.h"
#include "sts/PathSyntax.h"
#include "sts/Stream.h"
#include "tests/support/ReferenceScan.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using ststest::ReferenceFindKeygroup;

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

// One scratch folder per fuzzing process, for the conversion's template and sets.
const std::string& ScratchFolder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/stsfuzz-dir-XXXXXX";
        return std::string(mkdtemp(pattern) != nullptr ? pattern : "/tmp");
    }();
    return folder;
}

sts::File Fresh(const Bytes& content) {
    sts::File file = sts::File::Open(ScratchPath(), "w+b");
    if (!file) {
        std::abort();
    }
    if (!content.empty()) {
        std::fwrite(content.data(), 1, content.size(), file.get());
    }
    std::fflush(file.get());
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
    const sts::File scratch = Fresh(content);
    std::FILE* file = scratch.get();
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
    const std::vector<sts::NamedZone> named = sts::ReadZoneNames(content.data(), content.size());
    std::size_t next = 0;
    for (int keygroup = 1; keygroup <= count; ++keygroup) {
        for (int zone = 1; zone <= 4; ++zone) {
            const std::string alone = sts::ReadZoneName(file, keygroup, zone);
            if (alone.empty()) {
                continue;
            }
            Check(next < named.size() && named[next].keygroup == keygroup &&
                      named[next].zone == zone && named[next].name == alone,
                  "ReadZoneNames reads each name ReadZoneName reads");
            ++next;
        }
    }
    Check(next == named.size(), "ReadZoneNames reads no name ReadZoneName does not");
    const int free = sts::CountEmptyKeygroups(file);
    const int first = sts::FindEmptyKeygroup(file);
    Check(free >= 0 && free <= std::max(count, 0), "CountEmptyKeygroups is within the count");
    Check((first == 0) == (free == 0), "FindEmptyKeygroup finds one exactly when one is free");
    Check(first == 0 || sts::KeygroupIsEmpty(file, first) == 1, "the keygroup found is empty");
    sts::SeekKeygroupRecord(file, k);
    Check(Contents(file) == content, "the readers change nothing");
    const std::optional<std::vector<sts::FieldChange>> same = sts::ChangedFields(content, content);
    Check(same && same->empty(), "a set differs from itself in no field");
}

// The field diff of a set and the set with a name stored into zone z of keygroup k lists that
// name, and read the other way round it lists the same changes with the values swapped.
void CheckNameInDiff(const Bytes& content, const Bytes& after, int k, int z,
                     std::string_view text) {
    const std::optional<std::vector<sts::FieldChange>> changes = sts::ChangedFields(content, after);
    const std::optional<std::vector<sts::FieldChange>> back = sts::ChangedFields(after, content);
    Check(changes && back && changes->size() == back->size(), "the field diff reads both sets");
    bool named = text.empty();
    for (std::size_t i = 0; i < changes->size(); ++i) {
        const sts::FieldChange& change = (*changes)[i];
        const sts::FieldChange& swapped = (*back)[i];
        Check(change.field == swapped.field && change.keygroup == swapped.keygroup &&
                  change.zone == swapped.zone && change.before == swapped.after &&
                  change.after == swapped.before,
              "the field diff read backwards swaps the values");
        named = named || change == sts::FieldChange{sts::FieldId::ZoneName, k, z, std::string(),
                                                    std::string(text)};
    }
    Check(named, "a stored name shows in the field diff");
}

void CheckWriters(const Bytes& content, const std::uint8_t* args, std::string_view text) {
    const int k = args[0] % 8;
    const int z = args[1] % 6;
    const long length = static_cast<long>(content.size());

    {  // A header setter changes its one byte, or nothing and answers -1.
        const sts::File scratch = Fresh(content);
        std::FILE* file = scratch.get();
        const int result = sts::SetMainVolume(file, args[2]);
        Bytes expected = content;
        if (length > sts::kMainVolumeOffset) {
            expected[sts::kMainVolumeOffset] = args[2];
            Check(result == args[2], "SetMainVolume answers the byte written");
        } else {
            Check(result == -1, "SetMainVolume beyond the end answers -1");
        }
        Check(Contents(file) == expected, "SetMainVolume writes only its byte");
    }
    {
        const sts::File scratch = Fresh(content);
        std::FILE* file = scratch.get();
        const int result = sts::SetZoneIndOut(file, k, z, args[3] % 16 == 15 ? 255 : args[3] % 16);
        const Bytes after = Contents(file);
        Check(result == 1 ? AtMostOneByteChanged(content, after) : after == content,
              "SetZoneIndOut changes one byte when it answers 1, else nothing");
    }
    {
        const sts::File scratch = Fresh(content);
        std::FILE* file = scratch.get();
        const int result = sts::SetTailFlag(file, k, args[4] % 4, args[5] % 5);
        const Bytes after = Contents(file);
        Check(result == 1 ? AtMostOneByteChanged(content, after) : after == content,
              "SetTailFlag changes one byte when it answers 1, else nothing");
    }
    {
        const sts::File scratch = Fresh(content);
        std::FILE* file = scratch.get();
        const int result = sts::WriteZoneName(file, k, z, text);
        const Bytes after = Contents(file);
        if (result == 1) {
            Check(after.size() == content.size() + text.size(),
                  "WriteZoneName grows the file by the name's length");
            Check(text.find("CW") == std::string_view::npos, "no name with CW is stored");
            CheckNameInDiff(content, after, k, z, text);
        } else {
            Check(after == content, "a refused WriteZoneName changes nothing");
        }
    }
    {  // A replaced name: the count and every other keygroup's list stay where they were.
        const sts::File scratch = Fresh(content);
        std::FILE* file = scratch.get();
        const std::string before = k >= 1 && z >= 1 && z <= 4 ? sts::ReadZoneName(file, k, z) : "";
        const long nextList = sts::FindKeygroup(file, k + 1);
        const int result = sts::ReplaceZoneName(file, k, z, text);
        const Bytes after = Contents(file);
        if (result == 1) {
            Check(after.size() + before.size() == content.size() + text.size(),
                  "ReplaceZoneName changes the length by the names' difference");
            Check(sts::ReadZoneName(file, k, z) == text, "ReplaceZoneName stores the name");
            Check(
                sts::ReadKeygroupCount(file) ==
                    (length > sts::kKeygroupCountOffset ? content[sts::kKeygroupCountOffset] : -1),
                "ReplaceZoneName keeps the count");
            // The next keygroup's list moves with the name, or stays where a stray pair put it
            // before the name.
            const long delta = static_cast<long>(text.size()) - static_cast<long>(before.size());
            const long nextAfter = sts::FindKeygroup(file, k + 1);
            Check(nextList >= length || nextAfter == nextList + delta || nextAfter == nextList,
                  "ReplaceZoneName keeps the later keygroups' numbering");
        } else {
            Check(after == content, "a refused ReplaceZoneName changes nothing");
        }
    }
    {
        const long position = static_cast<long>(args[6]) * 4 - 8;
        const sts::File scratch = Fresh(content);
        std::FILE* file = scratch.get();
        const int result = sts::InsertText(file, position, text);
        const Bytes after = Contents(file);
        if (position >= 0 && position <= length) {
            Bytes expected = content;
            expected.insert(expected.begin() + position, text.begin(), text.end());
            Check(result == 1 && after == expected, "InsertText inserts exactly the text");
        } else {
            Check(result == 0 && after == content, "InsertText outside the file changes nothing");
        }
    }
}

// Valdry's settings: only the header bytes, keygroup 1's four ZoneIndOut bytes and the copy of
// zone 1's name into an empty zone 2 may change anything.
void CheckApplySettings(const Bytes& content, const std::uint8_t* args) {
    jobs::ModifierSettings settings;
    settings.mainVolume = args[0] % 100;
    settings.indOutVolume = args[1] % 100;
    settings.mainIndOut = args[2] % 15;
    settings.zone1IndOut = args[3] % 15;
    settings.zone2IndOut = args[4] % 15;
    settings.zone3IndOut = args[5] % 15;
    settings.zone4IndOut = args[6] % 15;
    const std::uint8_t on = args[7];
    settings.mainVolumeOn = on & 1;
    settings.indOutVolumeOn = on & 2;
    settings.mainIndOutOn = on & 4;
    settings.zone1IndOutOn = on & 8;
    settings.zone2IndOutOn = on & 16;
    settings.zone3IndOutOn = on & 32;
    settings.zone4IndOutOn = on & 64;

    // The header bytes and zone 1's output are written before the copy. In a file that is not a
    // set they may make or break a "CW" pair or a tag, so zone 1 and the record are looked up
    // after them.
    sts::File scratch = Fresh(content);
    std::FILE* file = scratch.get();
    jobs::ModifierSettings beforeCopy = settings;
    beforeCopy.zone2IndOutOn = beforeCopy.zone3IndOutOn = beforeCopy.zone4IndOutOn = false;
    jobs::ApplySettings(file, beforeCopy);
    const std::size_t zone1 = sts::ReadZoneName(file, 1, 1).size();
    long record = -1;
    if (sts::SeekKeygroupRecord(file, 1)) {
        record = std::ftell(file);
    }
    scratch.Close();

    scratch = Fresh(content);
    file = scratch.get();
    jobs::ApplySettings(file, settings);
    const Bytes after = Contents(file);
    if (after.size() == content.size()) {
        for (std::size_t i = 0; i < after.size(); ++i) {
            const long at = static_cast<long>(i);
            const bool mayChange = at == sts::kMainIndOutOffset || at == sts::kMainVolumeOffset ||
                                   at == sts::kIndOutVolumeOffset ||
                                   (record >= 0 && at >= record + sts::kZoneIndOutByte &&
                                    at < record + sts::kZoneIndOutByte + 4);
            Check(after[i] == content[i] || mayChange, "ApplySettings writes only its bytes");
        }
    } else {
        Check(settings.zone2IndOutOn && after.size() == content.size() + zone1,
              "ApplySettings grows a file only by zone 1's name, copied into zone 2");
    }
}

// Up to three wave paths cut from the start of the content, their lengths from the arguments.
std::vector<std::string> WavesFrom(const Bytes& content, const std::uint8_t* args) {
    std::vector<std::string> waves;
    std::size_t at = 0;
    for (int i = 0; i < args[0] % 4 && at < content.size(); ++i) {
        const std::size_t length = std::min<std::size_t>(args[1 + i] % 40, content.size() - at);
        waves.emplace_back(content.begin() + static_cast<long>(at),
                           content.begin() + static_cast<long>(at + length));
        at += length;
    }
    return waves;
}

// The fill from one scan and the fill made with the stream routines alone, rescanning at every
// step: the same count of empty keygroups, the same result and the same bytes, for any bytes and
// any paths (the paths as they are, and as the adder stores them).
void CheckFill(const Bytes& content, const std::vector<std::string>& paths) {
    sts::MemoryStream reference(content);
    const int empty = sts::CountEmptyKeygroups(reference.get());
    const sts::FillResult expected = sts::ReferenceFillKeygroups(reference.get(), paths);
    Bytes expectedBytes;
    Check(reference.Take(expectedBytes), "the reference's working copy reads back");
    sts::MemoryStream stream(content);
    sts::StreamFill fill(stream.get());
    Check(fill.Read(), "the one-scan fill reads the set");
    Check(fill.EmptyKeygroups() == empty, "the one-scan fill counts the empty keygroups alike");
    Check(fill.Place(paths) == expected, "the one-scan fill ends as the reference does");
    Bytes bytes;
    Check(fill.Written() && stream.Take(bytes) && bytes == expectedBytes,
          "the one-scan fill leaves the reference's bytes");
}

// Mellish's adding: the set grows by both copies of every sample placed, and a sample is
// placed whole or not at all.
void CheckAddSamples(const Bytes& content, const std::uint8_t* args) {
    const std::vector<std::string> waves = WavesFrom(content, args);
    std::vector<std::string> zonePaths;
    for (const std::string& wave : waves) {
        zonePaths.push_back(sts::ZonePathFor(wave));
    }
    CheckFill(content, waves);
    CheckFill(content, zonePaths);
    Fresh(content);
    const jobs::AddOutcome outcome = jobs::AddSamples(ScratchPath(), waves);
    const sts::File reread = sts::File::Open(ScratchPath(), "rb");
    const Bytes after = Contents(reread.get());
    // Completed: every sample placed. WriteFailed: the ones before the failing path (which may
    // stand in the list more than once) placed, and it not at all.
    bool placedWhole = false;
    std::size_t grown = 0;
    for (const std::string& wave : waves) {
        if (outcome.result == jobs::AddOutcome::WriteFailed && wave == outcome.path) {
            placedWhole = placedWhole || after.size() == content.size() + grown;
        }
        grown += 2 * wave.size();
    }
    if (outcome.result == jobs::AddOutcome::Completed) {
        Check(after.size() == content.size() + grown,
              "a completed batch grows the set by both copies of every sample");
    } else if (outcome.result == jobs::AddOutcome::WriteFailed) {
        Check(placedWhole, "a failed batch keeps the samples before the failing one, whole");
    } else {
        Check(after == content, "a batch refused before its first write changes nothing");
    }
}

// Corvane's conversion with the content as its template: a set of 496 + 2 * L bytes made of the
// template's first 542 bytes, or a refusal that makes nothing.
void CheckConversion(const Bytes& content, const std::uint8_t* args) {
    const std::string& folder = ScratchFolder();
    const std::string templatePath = jobs::TemplatePath(folder);
    {
        const sts::File tmpl = sts::File::Open(templatePath, "wb");
        if (!content.empty()) {
            std::fwrite(content.data(), 1, content.size(), tmpl.get());
        }
    }
    const std::string wave = folder + "/" + std::string(1 + args[0] % 60, 'k') + ".wav";
    if (wave.find("CW") != std::string::npos) {
        return;  // a scratch folder whose random name holds the pair is refused, rightly
    }
    const std::string setPath = jobs::SetPathFor(wave);
    std::remove(setPath.c_str());

    const jobs::CreateOutcome outcome = jobs::CreateSetFromWave(wave, folder);
    std::error_code error;
    if (content.size() < static_cast<std::size_t>(sts::kTemplateLength)) {
        Check(outcome.result == jobs::CreateOutcome::TemplateTooShort &&
                  !std::filesystem::exists(setPath, error),
              "a short template makes no set");
        return;
    }
    if (outcome.result == jobs::CreateOutcome::PathRefused) {
        // The template's bytes beside the zones may make a "CW" with the path.
        Check(!std::filesystem::exists(setPath, error), "a refused path makes no set");
        return;
    }
    Check(outcome.result == jobs::CreateOutcome::Created, "a full template makes a set");
    const Bytes made = Contents(sts::File::Open(setPath, "rb").get());
    const std::size_t length = wave.size();
    Check(made.size() == sts::kCreatedFixedLength + 2 * length, "the set is 496 + 2 * L bytes");
    const jobs::SetName name = jobs::DeriveSetName(setPath);
    for (std::size_t i = 0; i < static_cast<std::size_t>(sts::kTemplateZone1); ++i) {
        const bool inName = i >= static_cast<std::size_t>(sts::kSetNameOffset) &&
                            i < static_cast<std::size_t>(sts::kSetNameOffset + 12);
        Check(made[i] == (inName ? name[i - sts::kSetNameOffset] : content[i]),
              "the header and parameter area are the template's, with the new name");
    }
    Check(std::equal(made.end() - sts::kTemplateRestLength, made.end(),
                     content.begin() + sts::kTemplateRestOffset),
          "the set ends with the template's bytes 440 to 541");
    std::remove(setPath.c_str());
}

// A relink of a prefix of the set's first path: a refusal or a dry run leaves the bytes as they
// were; a relink keeps the count and every path that did not match, and stores the rest relinked.
void CheckRelink(const Bytes& content, const std::uint8_t* args, std::string_view text) {
    std::string first;
    {
        const sts::File scratch = Fresh(content);
        std::FILE* file = scratch.get();
        for (int k = 1; first.empty() && k <= std::min(sts::ReadKeygroupCount(file), 4); ++k) {
            first = sts::ReadZoneName(file, k, 1 + args[2] % 4);
        }
    }
    const std::string from = first.substr(0, first.empty() ? 0 : args[3] % (first.size() + 1));
    const std::string to = args[4] % 3 == 0 ? std::string(text) : args[4] % 3 == 1 ? "/n" : "D:\\x";
    const bool dryRun = args[5] % 4 == 0;
    const jobs::ListOutcome before = jobs::ListPaths(ScratchPath());
    const jobs::RelinkOutcome outcome =
        jobs::RelinkSet(ScratchPath(), from, to, {.lockWaitMs = 0, .dryRun = dryRun});
    std::FILE* reread = std::fopen(ScratchPath().c_str(), "rb");
    const Bytes after = Contents(reread);
    std::fclose(reread);
    if (!outcome.Done() || dryRun || outcome.changes.empty()) {
        Check(after == content, "a refused relink, a dry run or no change leaves the bytes");
        return;
    }
    Check(outcome.result == jobs::RelinkOutcome::Relinked, "a relink that changed is done");
    Check(after.size() > sts::kKeygroupCountOffset &&
              after[sts::kKeygroupCountOffset] == content[sts::kKeygroupCountOffset],
          "a relink keeps the count");
    const jobs::ListOutcome listed = jobs::ListPaths(ScratchPath());
    Check(listed.zones.size() == before.zones.size(), "a relink keeps the zones that hold paths");
    for (std::size_t i = 0; i < listed.zones.size(); ++i) {
        const jobs::ZonePath& was = before.zones[i];
        const jobs::ZonePath& is = listed.zones[i];
        const std::optional<std::string> moved = jobs::RelinkPath(was.name, from, to);
        Check(is.keygroup == was.keygroup && is.zone == was.zone &&
                  is.name == moved.value_or(was.name),
              "a relink changes the matching paths only, each as RelinkPath says");
    }
}

// The content as a wave's header and as a rules file: what each parser answers holds for the
// bytes it was given, and the parser never needs the audio.
void CheckWaveHeaderAndRules(const Bytes& content) {
    const jobs::WaveHeader header = jobs::ParseWaveHeader(content);
    if (header.result == jobs::WaveHeader::Read) {
        Check(header.dataOffset <= content.size() && header.format.channels > 0 &&
                  header.format.sampleRate > 0,
              "a header read ends within the bytes and tells channels and a rate");
        const Bytes head(content.begin(), content.begin() + static_cast<long>(header.dataOffset));
        const jobs::WaveHeader again = jobs::ParseWaveHeader(head);
        Check(again.result == jobs::WaveHeader::Read && again.format == header.format,
              "a header needs no byte of the audio");
    } else if (header.result == jobs::WaveHeader::NeedMore) {
        Check(header.needed > content.size(), "a header that needs more needs more than it has");
    } else {
        Check(!header.reason.empty(), "a header that tells no format says why");
    }

    const std::string_view text(reinterpret_cast<const char*>(content.data()), content.size());
    const jobs::ParsedRules parsed = jobs::ParseRules(text);
    for (const jobs::PathRule& rule : parsed.rules) {
        Check(jobs::RuleProblem(rule).empty(), "a rule read from a file can be applied");
    }
    for (std::size_t i = 0; i < parsed.errors.size(); ++i) {
        Check(!parsed.errors[i].text.empty() &&
                  (i == 0 || parsed.errors[i].line > parsed.errors[i - 1].line),
              "each bad line is told once, with why, in order");
    }
    if (const std::optional<std::string> written = jobs::FormatRules(parsed.rules)) {
        const jobs::ParsedRules back = jobs::ParseRules(*written);
        Check(back.rules == parsed.rules && back.errors.empty(),
              "rules written are read back as they were");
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
    CheckApplySettings(content, args);
    CheckAddSamples(content, args);
    CheckConversion(content, args);
    CheckRelink(content, args, text);
    CheckWaveHeaderAndRules(content);
    return 0;
}
