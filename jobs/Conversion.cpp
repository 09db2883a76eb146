// Corvane's conversion: the template copied and patched into a set file for each wave path.
#include "jobs/Conversion.h"

#include <algorithm>

#include "store/CreateSet.h"
#include "store/Reads.h"
#include "sts/Layout.h"
#include "sts/Selection.h"
#include "sts/SetName.h"
#include "sts/Stream.h"
#include "sts/ZoneNamePolicy.h"

namespace jobs {

using store::DiskFlush;
using store::FileStamp;
using store::FileStatus;
using store::kNothingThere;
using store::ReadRegularFile;
using store::SameFileAs;
using store::StampOf;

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

CreateOutcome CreateSet(std::string_view wavePath, std::string_view startupDir, DiskFlush& flush,
                        int lockWaitMs, TemplateCache* cache = nullptr) {
    const std::string templatePath = TemplatePath(startupDir);
    Bytes tmpl;
    std::string reason;
    if (!ReadTemplate(templatePath, tmpl, reason, cache)) {
        return EndedAt(CreateOutcome{}, CreateOutcome::TemplateMissing, templatePath,
                       "Could not open the template file " + templatePath + ". Operation aborted",
                       reason);
    }
    if (tmpl.size() < static_cast<std::size_t>(sts::kTemplateLength)) {
        return EndedAt(CreateOutcome{}, CreateOutcome::TemplateTooShort, templatePath,
                       "The template file " + templatePath + " is shorter than " +
                           std::to_string(sts::kTemplateLength) + " bytes. Operation aborted");
    }

    const std::string setPath = SetPathFor(wavePath);
    const std::string zonePath = sts::ZonePathFor(wavePath);
    if (std::string refusal = RefusalFor(wavePath, zonePath); !refusal.empty()) {
        return EndedAt(CreateOutcome{}, CreateOutcome::PathRefused, setPath, std::move(refusal));
    }
    // A wave path that already ends in "sts" names its own set, and one beside the template may
    // name the template: making the set would destroy the file it is made from.
    // A set's place the batch saw empty holds neither the wave nor the template.
    const int same = flush.MayExist(setPath)
                         ? SameFileAs(setPath, {std::string(wavePath), templatePath})
                         : kNothingThere;
    if (setPath == wavePath || same == 0) {
        return EndedAt(CreateOutcome{}, CreateOutcome::PathRefused, setPath,
                       "The set for " + std::string(wavePath) +
                           " would replace that file itself. No set was made for it");
    }
    if (same == 1) {
        return EndedAt(CreateOutcome{}, CreateOutcome::PathRefused, setPath,
                       "The set for " + std::string(wavePath) + " would replace the template " +
                           templatePath + ". No set was made for it");
    }

    // A path of 87 bytes ("W") after a name ending in "C", or a path starting with "W" after
    // ZoneData ending in "C", would make a pair with the bytes beside it: keygroup 1's marker
    // must stay the only "CW" from 384 to the byte after zone 2's name.
    Bytes set = ComposeSet(tmpl, zonePath);
    const auto zonesEnd = set.begin() + sts::kTemplateZone1 +
                          2 * (sts::kZoneEntryHeader + static_cast<long>(zonePath.size())) + 1;
    const std::string_view markerToZonesEnd(
        reinterpret_cast<const char*>(&*(set.begin() + sts::kTemplateMarkerOffset)),
        static_cast<std::size_t>(zonesEnd - (set.begin() + sts::kTemplateMarkerOffset)));
    if (sts::CountMarkerPairs(markerToZonesEnd) != 1) {
        return EndedAt(CreateOutcome{}, CreateOutcome::PathRefused, setPath,
                       sts::RefusalText(sts::NameRefusal::FormsMarker, wavePath, kNoSetMade));
    }

    // The set is named in its working copy; a set whose name could not be written is still a
    // complete set and takes its place like any other.
    CreateOutcome outcome = EndedAt(CreateOutcome{}, CreateOutcome::Created, setPath, {});
    {
        sts::MemoryStream named(set);
        std::vector<unsigned char> bytes;
        if (named.get() == nullptr) {
            outcome =
                EndedAt(CreateOutcome{}, CreateOutcome::ReopenFailed, setPath, kReopenFailedText);
        } else if (!WriteSetName(named.get(), DeriveSetName(setPath)) || !named.Take(bytes)) {
            outcome = EndedAt(CreateOutcome{}, CreateOutcome::WriteError, setPath, kWriteErrorText);
        } else {
            set = std::move(bytes);
        }
    }
    const FileStatus status =
        store::CreateSet(setPath, set, flush, outcome.replaced, lockWaitMs, same == kNothingThere);
    if (status.inUse) {
        return EndedAt(
            CreateOutcome{}, CreateOutcome::SetInUse, setPath,
            "The file " + setPath + " is in use by another program. No set was made for it",
            status.reason);
    }
    if (!status.ok && status.writeFailed) {
        return EndedAt(CreateOutcome{}, CreateOutcome::SetNotWritten, setPath,
                       "Could not write the file " + setPath + ". No set was made for it",
                       status.reason);
    }
    if (!status.ok) {
        return EndedAt(CreateOutcome{}, CreateOutcome::SetNotCreated, setPath,
                       "Could not create the file " + setPath, status.reason);
    }
    return outcome;
}

}  // namespace

CreateOutcome CreateSetFromWave(std::string_view wavePath, std::string_view startupDir,
                                const RunOptions& options) {
    DiskFlush flush;
    CreateOutcome outcome = CreateSet(wavePath, startupDir, flush, options.lockWaitMs);
    if (const FileStatus flushed = flush.Flush(); !flushed.ok && outcome.Done()) {
        outcome = EndedAt(CreateOutcome{}, CreateOutcome::SetNotWritten, outcome.path,
                          "Could not write the file " + outcome.path + ". No set was made for it",
                          flushed.reason);
    }
    return outcome;
}

std::vector<CreateOutcome> ConvertWaves(const std::vector<std::string>& wavePaths,
                                        std::string_view startupDir, const RunOptions& options) {
    std::vector<CreateOutcome> outcomes;
    DiskFlush flush;
    TemplateCache cache;
    for (const std::string& wavePath : wavePaths) {
        if (options.Cancelled()) {
            const std::size_t made = static_cast<std::size_t>(
                std::count_if(outcomes.begin(), outcomes.end(),
                              [](const CreateOutcome& outcome) { return outcome.Done(); }));
            outcomes.push_back(EndedAt(
                CreateOutcome{}, CreateOutcome::Cancelled, SetPathFor(wavePath),
                "Cancelled after " + std::to_string(outcomes.size()) + " of " +
                    std::to_string(wavePaths.size()) + " wave files; " + std::to_string(made) +
                    " sets were made. No set was made for " + wavePath + " or the ones after it"));
            break;
        }
        outcomes.push_back(CreateSet(wavePath, startupDir, flush, options.lockWaitMs, &cache));
        if (options.progress) {
            options.progress({outcomes.size(), wavePaths.size()});
        }
        if (outcomes.back().StopsConversion()) {
            break;
        }
    }
    if (const FileStatus flushed = flush.Flush(); !flushed.ok) {
        for (CreateOutcome& outcome : outcomes) {
            if (outcome.Done()) {
                outcome =
                    EndedAt(CreateOutcome{}, CreateOutcome::SetNotWritten, outcome.path,
                            "Could not write the file " + outcome.path + ". No set was made for it",
                            flushed.reason);
            }
        }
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
