// Mellish's settings file: the set file chosen last, remembered between runs.
#pragma once

#include <string>

class MellishSettings {
public:
    // The file, named without a folder: it lives in the user's configuration folder
    // ($XDG_CONFIG_HOME, or ~/.config when that is unset or empty).
    static constexpr const char* kFileName = "Mellish.ini";
    static constexpr const char* kRecentSection = "Recent";
    static constexpr const char* kFileNameKey = "FileName";

    // The settings file in the user's configuration folder, located when constructed.
    MellishSettings();

    // Where the settings file is.
    const std::string& Path() const { return m_path; }

    // The set file chosen last, whole; the empty string when the settings file, its section or
    // its key is missing.
    std::string RecentFile() const;
    // Remembers `setPath` at once, every other line of the file kept. False when the file cannot
    // be written (or the path holds a line break, which the file cannot hold).
    bool SetRecentFile(const std::string& setPath) const;

private:
    std::string m_path;
};
