// Reading and writing Mellish's remembered set file.
#include "adder/MellishSettings.h"

#include "platform/SettingsFile.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The file's reader drops blanks around a value and one pair of matching quotes enclosing it.
// A path that would lose either is written inside double quotes, so that it reads back whole
// (a path may well end in a blank); every other path is written as it is.
std::string AsStored(const std::string& value) {
    if (value.empty()) {
        return value;
    }
    const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                        value.back() == value.front();
    if (IsBlank(value.front()) || IsBlank(value.back()) || quoted) {
        return '"' + value + '"';
    }
    return value;
}

}  // namespace

MellishSettings::MellishSettings() : m_path(platform::SettingsFilePath(kFileName)) {}

std::string MellishSettings::RecentFile() const {
    return platform::ReadSettingsString(m_path, kRecentSection, kFileNameKey, "");
}

bool MellishSettings::SetRecentFile(const std::string& setPath) const {
    return platform::WriteSettingsString(m_path, kRecentSection, kFileNameKey, AsStored(setPath));
}
