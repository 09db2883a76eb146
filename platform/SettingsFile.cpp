// Reading and writing private settings files line by line.
#include "platform/SettingsFile.h"

#include <QFile>
#include <QStandardPaths>
#include <filesystem>
#include <optional>
#include <vector>

namespace platform {

namespace {

// One line of the file, its terminator ("\n" or "\r\n", none on a last line without one) kept
// apart so that untouched lines are written back exactly.
struct Line {
    std::string text;
    std::string end;
};

std::string Trim(const std::string& text) {
    const auto begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) {
        return {};
    }
    const auto end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

// Folds the case of ASCII letters alone, byte by byte; other bytes, such as those of accented
// letters in UTF-8, must be equal.
bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// The name of a "[name]" line.
std::optional<std::string> SectionName(const Line& line) {
    const std::string text = Trim(line.text);
    // The last ']' closes the name, so "[a]b]" names "a]b", and text after that bracket is
    // ignored.
    const auto close = text.rfind(']');
    if (text.empty() || text.front() != '[' || close == std::string::npos) {
        return std::nullopt;
    }
    return Trim(text.substr(1, close - 1));
}

// The key and value of a "key=value" line.
std::optional<std::pair<std::string, std::string>> KeyValue(const Line& line) {
    // The first '=' splits, so "a=b=c" has the key "a" and the value "b=c". A comment such as ";
    // a=1" also parses, but with the key "; a", and so does not match "a".
    const auto equals = line.text.find('=');
    if (equals == std::string::npos) {
        return std::nullopt;
    }
    return std::make_pair(Trim(line.text.substr(0, equals)), Trim(line.text.substr(equals + 1)));
}

// The file at a path in the system's own text; nullopt for a path holding a NUL byte, which the
// system would read as the shorter path before it.
std::optional<QString> FileName(const std::string& path) {
    if (path.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// The file's lines; an empty list for a missing file, nullopt when it exists but cannot be read.
std::optional<std::vector<Line>> ReadLines(const std::string& path) {
    const std::optional<QString> name = FileName(path);
    if (!name) {
        return std::nullopt;
    }
    QFile file(*name);
    if (!file.open(QIODevice::ReadOnly)) {
        std::error_code error;
        // Only a file known to be missing gives the empty list. If the check itself fails, the
        // file may be there, and a writer that took it for empty would replace its contents.
        if (!std::filesystem::exists(path, error) && !error) {
            return std::vector<Line>{};
        }
        return std::nullopt;
    }
    const QByteArray read = file.readAll();
    // readAll answers what it got before a failure, so the error is checked to keep a partial file
    // from passing for a whole one.
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    const std::string bytes = read.toStdString();
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const auto newline = bytes.find('\n', start);
        if (newline == std::string::npos) {
            lines.push_back({bytes.substr(start), {}});
            break;
        }
        // For "a=1\r\nb" this gives the text "a=1" with the end "\r\n", then "b" with none. The
        // test against start keeps an empty line from looking back before its own first byte.
        std::size_t textEnd = newline;
        if (textEnd > start && bytes[textEnd - 1] == '\r') {
            --textEnd;
        }
        lines.push_back(
            {bytes.substr(start, textEnd - start), bytes.substr(textEnd, newline + 1 - textEnd)});
        start = newline + 1;
    }
    return lines;
}

bool HasLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

std::string Unquoted(const std::string& value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// Writes beside the target and then renames over it: in the same folder the two are normally on
// one file system, where a rename swaps the file in one step. A failed write or rename removes the
// temporary file and leaves the old one in place.
bool WriteWhole(const std::string& path, const std::vector<Line>& lines) {
    const std::string temporary = path + ".new";
    const std::optional<QString> name = FileName(temporary);
    if (!name) {
        return false;
    }
    {
        QFile file(*name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            return false;
        }
        bool written = true;
        for (const Line& line : lines) {
            // After the first short write nothing more is written, and the flag keeps that failure
            // known until the file is closed.
            written = written &&
                      file.write(line.text.data(), static_cast<qint64>(line.text.size())) ==
                          static_cast<qint64>(line.text.size()) &&
                      file.write(line.end.data(), static_cast<qint64>(line.end.size())) ==
                          static_cast<qint64>(line.end.size());
        }
        // Closing flushes what is buffered; a failure there is the file's error.
        file.close();
        if (!written || file.error() != QFileDevice::NoError) {
            file.remove();
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        QFile::remove(*name);
        return false;
    }
    return true;
}

}  // namespace

std::string ReadSettingsString(const std::string& path, const std::string& section,
                               const std::string& key, const std::string& defaultValue) {
    const std::optional<std::vector<Line>> lines = ReadLines(path);
    if (!lines) {
        return defaultValue;
    }
    bool inSection = false;
    bool sectionSeen = false;
    for (const Line& line : *lines) {
        if (const auto name = SectionName(line)) {
            // The next header after the matching one ends the search, so a later section of the
            // same name is not read.
            if (sectionSeen) {
                break;
            }
            inSection = SameName(*name, section);
            sectionSeen = inSection;
            continue;
        }
        if (!inSection) {
            continue;
        }
        if (const auto entry = KeyValue(line); entry && SameName(entry->first, key)) {
            return Unquoted(entry->second);
        }
    }
    return defaultValue;
}

bool WriteSettingsString(const std::string& path, const std::string& section,
                         const std::string& key, const std::string& value) {
    // A '=' in the key is refused as well: reading splits at the first one, so the entry would not
    // be found again under that key.
    if (section.empty() || key.empty() || HasLineBreak(section) || HasLineBreak(key) ||
        HasLineBreak(value) || key.find('=') != std::string::npos) {
        return false;
    }
    std::optional<std::vector<Line>> read = ReadLines(path);
    // Stopping here keeps an existing file that cannot be read from being replaced by one holding
    // just the new entry.
    if (!read) {
        return false;
    }
    std::vector<Line>& lines = *read;
    // New lines take the ending of the file's first line, or "\n" when it has none.
    const std::string newline = !lines.empty() && lines.front().end == "\r\n" ? "\r\n" : "\n";
    const Line entry{key + "=" + value, newline};

    // Find the section, the key in it, and the last non-blank line of the section.
    std::optional<std::size_t> sectionLine;
    std::size_t lastInSection = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (const auto name = SectionName(lines[i])) {
            if (sectionLine) {
                break;
            }
            if (SameName(*name, section)) {
                sectionLine = i;
                lastInSection = i;
            }
            continue;
        }
        if (!sectionLine) {
            continue;
        }
        if (const auto found = KeyValue(lines[i]); found && SameName(found->first, key)) {
            // The line keeps its own ending, but its key takes the caller's spelling and the
            // blanks around key and value go.
            lines[i].text = entry.text;
            return WriteWhole(path, lines);
        }
        if (!Trim(lines[i].text).empty()) {
            lastInSection = i;
        }
    }

    std::size_t insertAt;
    std::vector<Line> added;
    if (sectionLine) {
        // With the lines "[A]", "x=1", a blank one and "[B]", a new key of A goes in at index 2,
        // ahead of the blank line that parts the sections.
        insertAt = lastInSection + 1;
        added = {entry};
    } else {
        insertAt = lines.size();
        added = {Line{"[" + section + "]", newline}, entry};
    }
    // Only the last line can lack an ending; without one the new text would run on from it, as in
    // "x=1y=2".
    if (insertAt > 0 && lines[insertAt - 1].end.empty()) {
        lines[insertAt - 1].end = newline;
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), added.begin(), added.end());

    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code error;
    // An error is not reported here, as a folder still missing makes WriteWhole fail to open its
    // file and return false.
    if (!folder.empty() && !std::filesystem::exists(folder, error)) {
        std::filesystem::create_directories(folder, error);
    }
    return WriteWhole(path, lines);
}

std::string SettingsFilePath(const std::string& name) {
    // One '/' anywhere is enough, so "./a.ini" stays relative to the working directory.
    if (name.find('/') != std::string::npos) {
        return name;
    }
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QFile::encodeName(folder).toStdString() + "/" + name;
}

}  // namespace platform
