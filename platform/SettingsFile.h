// A private settings file: "[section]" lines, each followed by "key=value" lines.
//
// Section and key names match without regard to case; blanks around names and values are not
// part of them, and a value enclosed in a matching pair of quotes is read without them. Nothing
// is escaped. Lines that are neither a section nor a key (comments, garbage) are kept as they are.
#pragma once

#include <string>

namespace platform {

// The value of `key` in `section`, or `defaultValue` when the file, the section or the key is
// missing. The first section and the first key of a name count.
std::string ReadSettingsString(const std::string& path, const std::string& section,
                               const std::string& key, const std::string& defaultValue);

// Sets `key` in `section` to `value`, creating the file (and its folder), the section or the key
// as needed; every other line of the file is kept byte for byte. The new file replaces the old
// one only once it is completely written. Refuses (false, file untouched) a section, key or value
// holding a line break, and an empty section or key name.
bool WriteSettingsString(const std::string& path, const std::string& section,
                         const std::string& key, const std::string& value);

// Where a settings file named without a folder lives: the user's configuration folder. A name
// with a folder is answered unchanged.
std::string SettingsFilePath(const std::string& name);

}  // namespace platform
