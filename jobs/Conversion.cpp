// Corvane's conversion: the template copied and patched into a set file for each wave path.
#include "jobs/Conversion.h"

#include <algorithm>
#include <filesystem>

#include "sts/Layout.h"
#include "sts/Selection.h"
#include "sts/SetName.h"
#include "sts/ZoneNamePolicy.h"

namespace jobs {
namespace {

using Bytes = std::vector<unsigned char>;

constexpr std::size_t kSetExtensionLength = 3;  // the characters replaced by "sts"
constexpr std::size_t kDroppedNameChars = 4;    // ".STS" at the end of the set's file name

constexpr char kReopenFailedText[] = "Could not open newly created file";
constexpr char kWriteErrorText[] = "Write error";

// Reads the first kTemplateLength bytes of the template; false when it cannot be opened or read.
// A shorter template answers true with fewer bytes.
bool ReadTemplate(const std::string& path, Bytes& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    bytes.resize(static_cast<std::size_t>(sts::kTemplateLength));
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    const bool readable = std::ferror(file) == 0;
    std::fclose(file);
    return readable;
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

// Opens a new file beside the set for the set to be made in: the set's path with ".new" and, when
// that name is taken, a number. Empty path and null when none can be created.
std::FILE* CreateSibling(const std::string& setPath, std::string& siblingPath) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        siblingPath = setPath + ".new" + (attempt == 0 ? std::string() : std::to_string(attempt));
        if (std::FILE* file = std::fopen(siblingPath.c_str(), "wbx")) {
            return file;
        }
        if (!std::filesystem::exists(siblingPath)) {
            break;
        }
    }
    siblingPath.clear();
    return nullptr;
}

// True when a set file may be made at setPath: nothing is there yet, or the file there can be
// written (opened for appending, which changes nothing).
bool MayReplace(const std::string& setPath) {
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(setPath, error))) {
        return true;
    }
    std::FILE* probe = std::fopen(setPath.c_str(), "ab");
    if (probe == nullptr) {
        return false;
    }
    std::fclose(probe);
    return std::filesystem::is_regular_file(setPath, error);
}

// Writes the composed bytes into a new set file, checking every write, the flush and the close.
bool WriteNewSet(std::FILE* file, const Bytes& bytes) {
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    written = std::fflush(file) == 0 && written;
    written = std::fclose(file) == 0 && written;
    return written;
}

CreateOutcome Ended(CreateOutcome::Result result, std::string path, std::string text) {
    CreateOutcome outcome;
    outcome.result = result;
    outcome.path = std::move(path);
    outcome.text = std::move(text);
    return outcome;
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

CreateOutcome CreateSetFromWave(std::string_view wavePath, std::string_view startupDir) {
    const std::string templatePath = TemplatePath(startupDir);
    Bytes tmpl;
    if (!ReadTemplate(templatePath, tmpl)) {
        return Ended(CreateOutcome::TemplateMissing, templatePath,
                     "Could not open the template file " + templatePath + ". Operation aborted");
    }
    if (tmpl.size() < static_cast<std::size_t>(sts::kTemplateLength)) {
        return Ended(CreateOutcome::TemplateTooShort, templatePath,
                     "The template file " + templatePath + " is shorter than " +
                         std::to_string(sts::kTemplateLength) + " bytes. Operation aborted");
    }

    const std::string setPath = SetPathFor(wavePath);
    const std::string zonePath = sts::ZonePathFor(wavePath);
    if (std::string refusal = RefusalFor(wavePath, zonePath); !refusal.empty()) {
        return Ended(CreateOutcome::PathRefused, setPath, std::move(refusal));
    }

    // A path of 87 bytes ("W") after a name ending in "C", or a path starting with "W" after
    // ZoneData ending in "C", would make a pair with the bytes beside it: keygroup 1's marker
    // must stay the only "CW" from 384 to the byte after zone 2's name.
    const Bytes set = ComposeSet(tmpl, zonePath);
    const auto zonesEnd = set.begin() + sts::kTemplateZone1 +
                          2 * (sts::kZoneEntryHeader + static_cast<long>(zonePath.size())) + 1;
    const std::string_view markerToZonesEnd(
        reinterpret_cast<const char*>(&*(set.begin() + sts::kTemplateMarkerOffset)),
        static_cast<std::size_t>(zonesEnd - (set.begin() + sts::kTemplateMarkerOffset)));
    if (sts::CountMarkerPairs(markerToZonesEnd) != 1) {
        return Ended(CreateOutcome::PathRefused, setPath,
                     sts::RefusalText(sts::NameRefusal::FormsMarker, wavePath, kNoSetMade));
    }

    // The set is made in a new file beside its place and takes that place only when it has been
    // written whole, so a failure leaves an older set of the same name as it was.
    std::string newPath;
    std::error_code error;
    std::FILE* file = nullptr;
    const bool direct = !std::filesystem::exists(std::filesystem::symlink_status(setPath, error)) &&
                        (file = std::fopen(setPath.c_str(), "wbx")) != nullptr;
    if (direct) {
        newPath = setPath;
    } else {
        file = MayReplace(setPath) ? CreateSibling(setPath, newPath) : nullptr;
    }
    if (file == nullptr) {
        return Ended(CreateOutcome::SetNotCreated, setPath, "Could not create the file " + setPath);
    }
    if (!WriteNewSet(file, set)) {
        std::remove(newPath.c_str());
        return Ended(CreateOutcome::SetNotWritten, setPath,
                     "Could not write the file " + setPath + ". No set was made for it");
    }

    // Naming happens in place, as a second step; a set whose name could not be written is still
    // a complete set and takes its place like any other.
    CreateOutcome outcome = Ended(CreateOutcome::Created, setPath, {});
    outcome.replaced = !direct;
    file = std::fopen(newPath.c_str(), "r+b");
    if (file == nullptr) {
        outcome = Ended(CreateOutcome::ReopenFailed, setPath, kReopenFailedText);
    } else {
        bool named = WriteSetName(file, DeriveSetName(setPath));
        named = std::fclose(file) == 0 && named;
        if (!named) {
            outcome = Ended(CreateOutcome::WriteError, setPath, kWriteErrorText);
        }
    }
    if (!direct && std::rename(newPath.c_str(), setPath.c_str()) != 0) {
        std::remove(newPath.c_str());
        return Ended(CreateOutcome::SetNotCreated, setPath, "Could not create the file " + setPath);
    }
    return outcome;
}

std::vector<CreateOutcome> ConvertWaves(const std::vector<std::string>& wavePaths,
                                        std::string_view startupDir) {
    std::vector<CreateOutcome> outcomes;
    for (const std::string& wavePath : wavePaths) {
        outcomes.push_back(CreateSetFromWave(wavePath, startupDir));
        if (outcomes.back().StopsConversion()) {
            break;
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
