// Corvane's conversion: the template copied and patched into a set file for each wave path.
#include "jobs/Conversion.h"

#include <algorithm>

#include "jobs/Run.h"
#include "sts/CodePage.h"
#include "sts/Layout.h"
#include "sts/PathSyntax.h"
#include "sts/SetName.h"
#include "sts/Stream.h"
#include "sts/ZoneNamePolicy.h"

namespace jobs {
namespace {

using Bytes = std::vector<unsigned char>;

constexpr std::size_t kSetExtensionLength = 3;  // the characters replaced by "sts"
constexpr std::size_t kDroppedNameChars = 4;    // ".STS" at the end of the set's file name

constexpr char kReopenFailedText[] = "Could not open newly created file";
constexpr char kWriteErrorText[] = "Write error";

// Reads the first kTemplateLength bytes of the template; false, with the reason, when it cannot
// be opened or read or is not a regular file. A shorter template answers true with fewer bytes.
// The template as last read in a batch, kept while its stamp stays the same: a template changed
// or removed in the middle of a batch is read again, or missed, as at every wave.
struct TemplateCache {
    FileStamp stamp;
    Bytes bytes;
};

bool ReadTemplate(const std::string& path, Bytes& bytes, std::string& reason,
                  TemplateCache* cache) {
    FileStamp now;
    if (cache != nullptr && cache->stamp.size >= 0 && StampOf(path, now) && now == cache->stamp) {
        bytes = cache->bytes;
        return true;
    }
    FileStamp read;
    const FileStatus status = ReadRegularFile(path, bytes, &read);
    if (!status.ok) {
        reason = status.reason;
        return false;
    }
    bytes.resize(std::min(bytes.size(), static_cast<std::size_t>(sts::kTemplateLength)));
    if (cache != nullptr) {
        cache->stamp = read;
        cache->bytes = bytes;
    }
    return true;
}

constexpr char kNoSetMade[] = "No set was made for it";

// Why a wave path cannot become a set, or empty when it can: its zone path must be one that a
// zone can store, and its file name must reach over the three characters replaced by "sts".
std::string RefusalFor(std::string_view wavePath, const std::string& zonePath) {
    const sts::NameRefusal refusal = sts::CheckZoneName(zonePath);
    if (refusal == sts::NameRefusal::TooLong) {
        return sts::RefusalText(refusal, wavePath, kNoSetMade);
    }
    const std::size_t separator = sts::LastSeparator(wavePath);
    const std::size_t nameStart = separator == std::string_view::npos ? 0 : separator + 1;
    if (wavePath.size() - nameStart < kSetExtensionLength) {
        return "The file name in " + std::string(wavePath) + " is too short. " + kNoSetMade;
    }
    return sts::RefusalText(refusal, wavePath, kNoSetMade);
}

// The set file's bytes before naming: the template with zones 1 and 2 of keygroup 1 holding the
// zone path in place of the template's own 23-byte names.
Bytes ComposeSet(const Bytes& tmpl, const std::string& zonePath) {
    const auto at = [&tmpl](long offset) { return tmpl.begin() + offset; };
    const auto nameLength = static_cast<unsigned char>(zonePath.size());
    const long zoneData1 = sts::kTemplateZone1 + sts::kNameLengthBytes;
    const long zoneData2 = sts::kTemplateZone2 + sts::kNameLengthBytes;
    Bytes set(static_cast<std::size_t>(sts::kCreatedFixedLength) + 2 * zonePath.size());
    auto out = std::copy(at(0), at(sts::kTemplateZone1), set.begin());
    *out++ = nameLength;
    out = std::copy(at(zoneData1), at(zoneData1 + sts::kZoneDataLength), out);
    out = std::copy(zonePath.begin(), zonePath.end(), out);
    *out++ = nameLength;
    out = std::copy(at(zoneData2), at(zoneData2 + sts::kZoneDataLength), out);
    out = std::copy(zonePath.begin(), zonePath.end(), out);
    std::copy(at(sts::kTemplateRestOffset), at(sts::kTemplateRestOffset + sts::kTemplateRestLength),
              out);
    return set;
}

}  // namespace

std::string TemplatePath(std::string_view startupDir) {
    return sts::JoinPath(std::string(startupDir), kTemplateName);
}

std::string SetPathFor(std::string_view wavePath) {
    if (wavePath.size() < kSetExtensionLength) {
        return {};
    }
    std::string setPath(wavePath.substr(0, wavePath.size() - kSetExtensionLength));
    return setPath + "sts";
}

SetName DeriveSetName(std::string_view setPath) {
    SetName name;
    name.fill(sts::kNameCodeBlank);
    const std::size_t separator = sts::LastSeparator(setPath);
    if (separator == std::string_view::npos) {
        return name;
    }
    std::string_view fileName = setPath.substr(separator + 1);
    if (fileName.size() <= kDroppedNameChars) {
        return name;
    }
    fileName.remove_suffix(kDroppedNameChars);
    const std::size_t kept = std::min(fileName.size(), name.size());
    for (std::size_t i = 0; i < kept; ++i) {
        unsigned char c = static_cast<unsigned char>(fileName[i]);
        if (c >= 'a' && c <= 'z') {
            c = static_cast<unsigned char>(c - 'a' + 'A');
        }
        name[i] = sts::NameCodeFor(c);
    }
    return name;
}

bool WriteSetName(std::FILE* file, const SetName& name) {
    return std::fseek(file, sts::kSetNameOffset, SEEK_SET) == 0 &&
           std::fwrite(name.data(), 1, name.size(), file) == name.size() && std::fflush(file) == 0;
}

namespace {

NewSet Refused(CreateOutcome::Result result, std::string path, std::string text,
               std::string reason = {}) {
    NewSet set;
    set.edit = Edit::Refuse(
        result, std::move(text),
        result == CreateOutcome::TemplateMissing || result == CreateOutcome::TemplateTooShort);
    set.edit.reason = std::move(reason);
    set.path = std::move(path);
    return set;
}

// The new set for one wave path: its bytes and where it goes, or why there is none.
NewSet MakeSet(std::string_view wavePath, std::string_view startupDir, NewFiles& files,
               TemplateCache& cache) {
    const std::string templatePath = TemplatePath(startupDir);
    Bytes tmpl;
    std::string reason;
    if (!ReadTemplate(templatePath, tmpl, reason, &cache)) {
        return Refused(CreateOutcome::TemplateMissing, templatePath,
                       "Could not open the template file " + templatePath + ". Operation aborted",
                       reason);
    }
    if (tmpl.size() < static_cast<std::size_t>(sts::kTemplateLength)) {
        return Refused(CreateOutcome::TemplateTooShort, templatePath,
                       "The template file " + templatePath + " is shorter than " +
                           std::to_string(sts::kTemplateLength) + " bytes. Operation aborted");
    }

    const std::string setPath = SetPathFor(wavePath);
    // The path is stored in the code page the sets here are written in, or no set is made.
    const sts::StoredPath stored = sts::StoredPathOf(sts::ZonePathFor(wavePath));
    if (!stored.missing.empty()) {
        return Refused(CreateOutcome::PathRefused, setPath,
                       sts::CodePageRefusalText(wavePath, stored.missing, kNoSetMade));
    }
    const std::string& zonePath = stored.bytes;
    if (std::string refusal = RefusalFor(wavePath, zonePath); !refusal.empty()) {
        return Refused(CreateOutcome::PathRefused, setPath, std::move(refusal));
    }
    // A wave path that already ends in "sts" names its own set, and one beside the template may
    // name the template: making the set would destroy the file it is made from.
    // A set's place the batch saw empty holds neither the wave nor the template.
    const int same = files.MayExist(setPath)
                         ? SameFileAs(setPath, {std::string(wavePath), templatePath})
                         : kNothingThere;
    if (setPath == wavePath || same == 0) {
        return Refused(CreateOutcome::PathRefused, setPath,
                       "The set for " + std::string(wavePath) +
                           " would replace that file itself. No set was made for it");
    }
    if (same == 1) {
        return Refused(CreateOutcome::PathRefused, setPath,
                       "The set for " + std::string(wavePath) + " would replace the template " +
                           templatePath + ". No set was made for it");
    }

    // A path of 87 bytes ("W") after a name ending in "C", or a path starting with "W" after
    // ZoneData ending in "C", would make a pair with the bytes beside it: keygroup 1's marker
    // must stay the only "CW" from 384 to the byte after zone 2's name.
    NewSet set;
    set.path = setPath;
    set.probablyNew = same == kNothingThere;
    set.bytes = ComposeSet(tmpl, zonePath);
    const auto zonesEnd = set.bytes.begin() + sts::kTemplateZone1 +
                          2 * (sts::kZoneEntryHeader + static_cast<long>(zonePath.size())) + 1;
    const auto marker = set.bytes.begin() + sts::kTemplateMarkerOffset;
    const std::string_view markerToZonesEnd(reinterpret_cast<const char*>(&*marker),
                                            static_cast<std::size_t>(zonesEnd - marker));
    if (sts::CountMarkerPairs(markerToZonesEnd) != 1) {
        return Refused(CreateOutcome::PathRefused, setPath,
                       sts::RefusalText(sts::NameRefusal::FormsMarker, wavePath, kNoSetMade));
    }

    // The set is named in its working copy; a set whose name could not be written is still a
    // complete set and takes its place like any other.
    sts::MemoryStream named(set.bytes);
    std::vector<unsigned char> bytes;
    if (named.get() == nullptr) {
        set.edit.code = CreateOutcome::ReopenFailed;
        set.edit.text = kReopenFailedText;
    } else if (!WriteSetName(named.get(), DeriveSetName(setPath)) || !named.Take(bytes)) {
        set.edit.code = CreateOutcome::WriteError;
        set.edit.text = kWriteErrorText;
    } else {
        set.bytes = std::move(bytes);
    }
    return set;
}

// The outcome of one wave's set, as the batch ended it.
CreateOutcome OutcomeOf(const SetRun& run, const BatchRun& batch) {
    const std::string& setPath = run.target;
    switch (run.end) {
        case SetRun::Refused:
            return EndedAt(CreateOutcome{}, static_cast<CreateOutcome::Result>(run.edit.code),
                           setPath, run.edit.text, run.edit.reason);
        case SetRun::InUse:
            return EndedAt(
                CreateOutcome{}, CreateOutcome::SetInUse, setPath,
                "The file " + setPath + " is in use by another program. No set was made for it",
                run.reason);
        case SetRun::CommitFailed:
        case SetRun::OpenFailed:
        case SetRun::NoStream:
            if (run.writeFailed) {
                return EndedAt(CreateOutcome{}, CreateOutcome::SetNotWritten, setPath,
                               "Could not write the file " + setPath + ". No set was made for it",
                               run.reason);
            }
            return EndedAt(CreateOutcome{}, CreateOutcome::SetNotCreated, setPath,
                           "Could not create the file " + setPath, run.reason);
        case SetRun::NotASet:
            // Only the runner's edits of a set end so; a new set is made whole, never read as one.
            return EndedAt(CreateOutcome{}, CreateOutcome::SetNotCreated, setPath,
                           FailureText(run));
        case SetRun::Done:
            break;
    }
    if (!batch.flushed) {
        // Made, but the flush that makes it last failed.
        CreateOutcome unflushed =
            EndedAt(CreateOutcome{}, CreateOutcome::SetNotWritten, setPath,
                    "The file " + setPath +
                        " was made but could not be flushed to the disk, so it may be lost if the "
                        "power fails",
                    batch.flushReason);
        unflushed.replaced = run.replaced;
        unflushed.unflushed = true;
        return unflushed;
    }
    CreateOutcome outcome = EndedAt(
        CreateOutcome{}, static_cast<CreateOutcome::Result>(run.edit.code), setPath, run.edit.text);
    outcome.replaced = run.replaced;
    return outcome;
}

}  // namespace

CreateOutcome CreateSetFromWave(std::string_view wavePath, std::string_view startupDir,
                                const RunOptions& options) {
    return ConvertWaves({std::string(wavePath)}, startupDir, options).front();
}

std::vector<CreateOutcome> ConvertWaves(const std::vector<std::string>& wavePaths,
                                        std::string_view startupDir, const RunOptions& options) {
    TemplateCache cache;
    const BatchRun batch = MakeSets(
        wavePaths,
        [&](const std::string& wavePath, NewFiles& files) {
            return MakeSet(wavePath, startupDir, files, cache);
        },
        options, StopRule::GoOn);
    std::vector<CreateOutcome> outcomes;
    outcomes.reserve(batch.sets.size() + 1);
    for (const SetRun& run : batch.sets) {
        outcomes.push_back(OutcomeOf(run, batch));
    }
    if (batch.cancelled) {
        const std::string& next = wavePaths[batch.sets.size()];
        const auto made =
            std::count_if(outcomes.begin(), outcomes.end(),
                          [](const CreateOutcome& outcome) { return outcome.Done(); });
        outcomes.push_back(EndedAt(CreateOutcome{}, CreateOutcome::Cancelled, SetPathFor(next),
                                   "Cancelled after " + std::to_string(batch.sets.size()) + " of " +
                                       std::to_string(wavePaths.size()) + " wave files; " +
                                       (options.dryRun ? "nothing was written"
                                                       : std::to_string(made) +
                                                             " sets were made. No set was made "
                                                             "for " +
                                                             next + " or the ones after it")));
    }
    return outcomes;
}

std::vector<std::string> FailureTexts(const std::vector<CreateOutcome>& outcomes) {
    std::vector<std::string> texts;
    for (const CreateOutcome& outcome : outcomes) {
        if (!outcome.Done()) {
            texts.push_back(outcome.text);
        }
    }
    return texts;
}

}  // namespace jobs
