// Stored paths and code pages: the known pages read the same on every system, and a path is
// stored in the system's code page without a look-alike, or refused with its character named.
#include "sts/CodePage.h"

#include <gtest/gtest.h>

namespace {

TEST(CodePage, DecodesTheKnownPagesIntoUtf8) {
    const struct Case {
        unsigned page;
        std::string bytes;
        std::string want;
    } cases[] = {
        {1252, "C:\\Samples\\Fl\xFCgel.wav", "C:\\Samples\\Flügel.wav"},
        {1252, "\x80 \x92 \x8A \x9F", "€ ’ Š Ÿ"},  // the bytes that are no Latin-1
        {1252, "\xE9\xA0\xFF", "é\u00A0ÿ"},
        // 表 and ソ end with the byte of "\": the separator after them is the only one.
        {932, "C:\\Samples\\\x95\x5c\x83\x5c.wav", "C:\\Samples\\表ソ.wav"},
        {932, "\x93\xfa\x96\x7b\\\xb1", "日本\\ｱ"},  // ｱ: a half-width kana, one byte
        {936, "\xb1\xed\\a", "表\\a"},
        {950, "\xaa\xed\\a", "表\\a"},
        {932, "plain.wav", "plain.wav"},
        {1252, "", ""},
        {65001,
         "/home/me/Gl\xC3\xB6"
         "ckner.wav",
         "/home/me/Glöckner.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + ": " + c.want);
        ASSERT_TRUE(sts::IsKnownCodePage(c.page));
        const std::optional<std::string> text = sts::DecodeCodePage(c.bytes, c.page);
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, c.want);
    }
}

TEST(CodePage, RefusesBytesThatAreNoTextOfThePageAndPagesItDoesNotKnow) {
    // A lead byte without its trail byte, at the end of a path.
    EXPECT_FALSE(sts::DecodeCodePage("C:\\a\\\x95", 932).has_value());
    EXPECT_FALSE(sts::DecodeCodePage("C:\\a\\\xb1", 936).has_value());
    EXPECT_FALSE(sts::DecodeCodePage("/home/me/Gl\xF6"
                                     "ckner.wav",
                                     65001)
                     .has_value());
    for (const unsigned page : {0u, 437u, 1250u, 65000u}) {
        EXPECT_FALSE(sts::IsKnownCodePage(page)) << page;
        EXPECT_FALSE(sts::DecodeCodePage("abc", page).has_value()) << page;
    }
}

TEST(CodePage, NamesACharacterByItsCodePoint) {
    EXPECT_EQ(sts::CodePointText("日本"), "U+65E5");
    EXPECT_EQ(sts::CodePointText("Ｐ"), "U+FF30");
    EXPECT_EQ(sts::CodePointText("🎹"), "U+1F3B9");
    EXPECT_EQ(sts::CodePointText("\xFF"), "U+FFFD");
}

#ifdef _WIN32

// The ANSI code page the test runs in: Wine takes it from the Unix locale's name (LC_ALL=C.UTF-8
// gives 1252, ja_JP.UTF-8 gives 932).
TEST(CodePage, StoresInTheAnsiCodePageWithoutALookAlike) {
    const unsigned page = sts::SystemCodePage();
    if (page != 1252 && page != 932) {
        GTEST_SKIP() << "the ANSI code page is " << page << ", neither 1252 nor 932";
    }
    const struct Case {
        std::string text;
        std::string bytes;    // stored, when the page has every character
        std::string missing;  // else the first one it lacks
    } cases1252[] =
        {
            {"C:/Samples/Flügel.wav", "C:/Samples/Fl\xFCgel.wav", ""},
            {"C:/€/’.wav", "C:/\x80/\x92.wav", ""},
            {"C:/Ｐiano.wav", "", "Ｐ"},  // whose best fit would be "P"
            {"C:/Píseň/Łódź.wav", "", "ň"},
            {"C:/日本/kick.wav", "", "日"},
            {"C:/🎹.wav", "", "🎹"},  // a pair of UTF-16 surrogates, named whole
        },
      cases932[] = {
          {"C:/表/ソ.wav", "C:/\x95\x5c/\x83\x5c.wav", ""},
          {"C:/Ｐiano.wav", "C:/\x82\x6fiano.wav", ""},
          {"C:/Flügel.wav", "", "ü"},  // whose best fit would be "u"
      };
    const auto check = [](const Case& c) {
        SCOPED_TRACE(c.text);
        const sts::StoredPath stored = sts::StoredPathOf(c.text);
        EXPECT_EQ(stored.missing, c.missing);
        EXPECT_EQ(stored.bytes, c.bytes);
        if (c.missing.empty()) {
            EXPECT_EQ(sts::TextOfStoredPath(stored.bytes), c.text);
        }
    };
    for (const Case& c : page == 1252
                             ? std::vector<Case>(std::begin(cases1252), std::end(cases1252))
                             : std::vector<Case>(std::begin(cases932), std::end(cases932))) {
        check(c);
    }
}

#else

TEST(CodePage, KeepsTheStoredBytesAsTheyAreOffWindows) {
    EXPECT_EQ(sts::SystemCodePage(), 0u);
    for (const std::string bytes :
         {"/home/me/Fl\xFCgel.wav", "/home/me/日本/kick.wav", "C:\\Samples\\\x95\x5c.wav"}) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(sts::TextOfStoredPath(bytes), bytes);
        const sts::StoredPath stored = sts::StoredPathOf(bytes);
        EXPECT_EQ(stored.bytes, bytes);
        EXPECT_TRUE(stored.missing.empty());
    }
}

#endif

}  // namespace
