// A job's English text in the installed language: whole, as a pattern, with its parts translated
// in turn and put where the translation wants them.
#include "platform/JobTexts.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>

#include "platform/Translation.h"

namespace {

// A program's own job text, put together by the job with a path and a reason.
constexpr const char* kProgramTexts[] = {QT_TRANSLATE_NOOP("jobs", "Could not write %1: %2")};

class JobTexts : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::InstallTranslations(QStringLiteral("jobs"), QLocale(QLocale::German),
                                                  {QStringLiteral(STSKIT_TEST_TRANSLATIONS)}));
    }
    void TearDown() override {
        platform::InstallTranslations(QStringLiteral("jobs"), QLocale(QLocale::English));
    }
};

TEST_F(JobTexts, AreTranslatedWholeOrAsPatternsWithTheirPartsInTurn) {
    struct Case {
        const char* english;
        const char* german;
    };
    const Case cases[] = {
        {"it is read-only", "sie ist schreibgeschützt"},
        // The part is itself a text of the table; the system's reason is no text of ours.
        {"its mode could not be kept on a new file (Operation not permitted)",
         "ihr Modus ließ sich nicht auf eine neue Datei übertragen (Operation not permitted)"},
        // The translation puts the parts in the other order; the reason is translated in turn,
        // and a path holding "%2" or a pattern's words is a path.
        {"Could not write /sets/a%2.sts: it is read-only",
         "sie ist schreibgeschützt – /sets/a%2.sts wurde nicht geschrieben"},
        {"Could not write /sets/its mode: the disk is full",
         "the disk is full – /sets/its mode wurde nicht geschrieben"},
        // What no table knows comes back as it is, as does a near miss of a pattern.
        {"No space left on device", "No space left on device"},
        {"its mode could not be kept", "its mode could not be kept"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::TranslateJobText(QString::fromUtf8(c.english), kProgramTexts),
                  QString::fromUtf8(c.german))
            << c.english;
    }
    // Without the program's table its own texts stay English; the shared ones are still known.
    EXPECT_EQ(platform::TranslateJobText(QStringLiteral("Could not write a.sts: it is read-only")),
              QStringLiteral("Could not write a.sts: it is read-only"));
}

TEST_F(JobTexts, StayEnglishWithNoTranslationInstalled) {
    platform::InstallTranslations(QStringLiteral("jobs"), QLocale(QLocale::English));
    const QString text = QStringLiteral("its mode could not be kept on a new file (EPERM)");
    EXPECT_EQ(platform::TranslateJobText(text, kProgramTexts), text);
}

}  // namespace
