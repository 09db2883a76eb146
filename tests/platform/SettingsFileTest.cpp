// Private settings files: reading with defaults, writing that keeps every other line.
#include <gtest/gtest.h>

#include <QStandardPaths>
#include <optional>

#include "fixtures/SetBuilder.h"
#include "fixtures/TempDir.h"
#include "platform/SettingsFile.h"
#include "support/Bytes.h"

namespace {

using ststest::ToText;

// ASSERT_TRUE needs a function that returns void; on failure it leaves Put, and the caller goes
// on.
void Put(const std::string& path, const std::string& text) {
    ASSERT_TRUE(fixtures::WriteFile(path, ststest::ToBytes(text)));
}

// Nearly every line tests one reading rule: a comment, a line without an equals sign, the same key
// in another section, blanks inside the brackets and around the key, a repeated key, quotes that
// protect blanks, an empty value and a second section of the same name.
const char kSample[] =
    "; remembered by hand\n"
    "garbage line without equals\n"
    "[Other]\n"
    "FileName=other.sts\n"
    "[ recent ]\n"
    "  FILENAME  =  C:\\sets\\one.sts  \n"
    "FileName=second wins never\n"
    "Quoted=\"  padded  \"\n"
    "Empty=\n"
    "\n"
    "[Recent]\n"
    "Later=duplicate section is not read\n";

// The first match wins, for keys and for sections: FileName gives one.sts, not the later line, and
// Later is not found because it stands in the second [Recent]. A key with nothing after its equals
// sign gives an empty string, while a missing key gives the default.
TEST(SettingsFile, ReadsValuesOrTheDefault) {
    fixtures::TempDir dir;
    const std::string path = dir.File("Mellish.ini");
    Put(path, kSample);
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"Recent", "FileName", "C:\\sets\\one.sts"},  // names match without case, blanks trimmed
        {"Other", "FileName", "other.sts"},
        {"Recent", "Quoted", "  padded  "},
        {"Recent", "Empty", ""},
        {"Recent", "Missing", "default"},
        {"Recent", "Later", "default"},
        {"Nowhere", "FileName", "default"},
        {"Recent", "garbage line without equals", "default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(platform::ReadSettingsString(path, c.section, c.key, "default"), c.value);
    }
    // A missing file reads like a missing key.
    EXPECT_EQ(platform::ReadSettingsString(dir.File("none.ini"), "Recent", "FileName", "d"), "d");
}

TEST(SettingsFile, WritesKeepEveryOtherLine) {
    struct Case {
        const char* name;
        std::optional<std::string> before;
        const char* section;
        const char* value;
        std::string after;
    };
    // The replaced line loses its blanks around the equals sign, and its new value may hold
    // another one, since only the first splits a line. A new key goes before the blank line that
    // closes its section, and "recent" finds [Recent] without changing the header's spelling.
    const Case cases[] = {
        {"missing file is created", std::nullopt, "Recent", "/sets/a.sts",
         "[Recent]\nFileName=/sets/a.sts\n"},
        {"key replaced in place",
         "junk\n[Recent]\n; note\nFileName = old \nOther=1\n[Next]\nFileName=x\n", "Recent",
         "C:\\new=path.sts",
         "junk\n[Recent]\n; note\nFileName=C:\\new=path.sts\nOther=1\n[Next]\nFileName=x\n"},
        {"key added after the section's last line", "[Recent]\nOther=1\n\n[Next]\nA=b\n", "recent",
         "v", "[Recent]\nOther=1\nFileName=v\n\n[Next]\nA=b\n"},
        {"section added at the end, last line ended", "[Next]\nA=b", "Recent", "v",
         "[Next]\nA=b\n[Recent]\nFileName=v\n"},
        {"line ends of the file are followed", "[Next]\r\nA=b\r\n", "Recent", "v",
         "[Next]\r\nA=b\r\n[Recent]\r\nFileName=v\r\n"},
        {"empty value", "[Recent]\nFileName=old\n", "Recent", "", "[Recent]\nFileName=\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::TempDir dir;
        const std::string path = dir.File("sub/Mellish.ini");
        // Without earlier text the folder sub is not made either, so the write has to create both
        // folder and file.
        if (c.before) {
            std::filesystem::create_directories(dir.Path() / "sub");
            Put(path, *c.before);
        }
        ASSERT_TRUE(platform::WriteSettingsString(path, c.section, "FileName", c.value));
        EXPECT_EQ(ToText(fixtures::ReadFile(path)), c.after);
        // The default "?" differs from every value written, so the empty value is shown to come
        // from the file.
        EXPECT_EQ(platform::ReadSettingsString(path, c.section, "FileName", "?"), c.value);
        // No file with the added .new ending may remain beside the settings after a successful
        // write.
        EXPECT_FALSE(std::filesystem::exists(path + ".new"));
    }
}

TEST(SettingsFile, AVeryLongLineAndBinaryBytesNeitherHideTheKeyNorAreLost) {
    fixtures::TempDir dir;
    const std::string path = dir.File("Mellish.ini");
    // The length is given because the text starts with a zero byte; built from the literal alone,
    // the string would be empty.
    const std::string binary("\x00\xFF\x01junk\x00=\x7F", 10);
    // The long line comes before the section, so a reader with a limited line length would lose
    // its place. The binary piece holds an equals sign and so looks like a key, and the \xE9 byte
    // is not valid UTF-8 here, so a pass through Unicode text would change it.
    const std::string before = std::string(2'000'000, 'x') + "\n" + binary + "\n[Recent]\n" +
                               "FileName=/sets/a\xE9.sts\n" + binary;
    Put(path, before);
    EXPECT_EQ(platform::ReadSettingsString(path, "Recent", "FileName", ""), "/sets/a\xE9.sts");

    ASSERT_TRUE(platform::WriteSettingsString(path, "Recent", "FileName", "/sets/b.sts"));
    const std::string old = "/sets/a\xE9.sts";
    std::string after = before;
    after.replace(after.find(old), old.size(), "/sets/b.sts");
    // Compared inside EXPECT_TRUE so that a failure prints the short message and not two strings
    // of two million characters.
    EXPECT_TRUE(ToText(fixtures::ReadFile(path)) == after) << "a line other than the key changed";

    // A value holding binary bytes is read back as those bytes; what uses it decides.
    Put(path, "[Recent]\nFileName=/sets/" + binary + "\n");
    EXPECT_EQ(platform::ReadSettingsString(path, "Recent", "FileName", ""), "/sets/" + binary);
}

// A line break in a value would start a new line of the file, and File=Name would be read back as
// the key File. These and an empty section name are refused, and the file must stay as it was.
TEST(SettingsFile, RefusesTextThatWouldBreakTheFile) {
    fixtures::TempDir dir;
    const std::string path = dir.File("Mellish.ini");
    Put(path, "[Recent]\nFileName=kept\n");
    EXPECT_FALSE(platform::WriteSettingsString(path, "Recent", "FileName", "two\nlines"));
    EXPECT_FALSE(platform::WriteSettingsString(path, "Recent", "File=Name", "v"));
    EXPECT_FALSE(platform::WriteSettingsString(path, "", "FileName", "v"));
    EXPECT_EQ(ToText(fixtures::ReadFile(path)), "[Recent]\nFileName=kept\n");
}

TEST(SettingsFile, BareNameLivesInTheConfigurationFolder) {
    // Test mode moves Qt's standard folders away from the user's own. The expected folder is asked
    // for under the same mode, and the mode is switched off at the end so that later tests are not
    // affected.
    QStandardPaths::setTestModeEnabled(true);
    const std::string config =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString();
    EXPECT_EQ(platform::SettingsFilePath("Mellish.ini"), config + "/Mellish.ini");
    // A path that already names a folder is returned unchanged.
    EXPECT_EQ(platform::SettingsFilePath("/tmp/x/Mellish.ini"), "/tmp/x/Mellish.ini");
    QStandardPaths::setTestModeEnabled(false);
}

}  // namespace
