// A program's texts in the language asked for, and back in English.
#include "platform/Translation.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

const QStringList kFolders = {QStringLiteral("/nonexistent/translations"),
                              QStringLiteral(STSKIT_TEST_TRANSLATIONS)};

QString Program() {
    return QCoreApplication::translate("Sample", "Open the set");
}
QString Platform() {
    return QCoreApplication::translate("Shared", "Exit");
}
// Qt's own text for its standard Cancel button.
QString QtCancel() {
    return QCoreApplication::translate("QPlatformTheme", "Cancel");
}

TEST(InstallTranslations, PutsTheLanguagesTextsInPlaceAndTakesThemBack) {
    ASSERT_TRUE(platform::InstallTranslations(QStringLiteral("sample"), QLocale(QLocale::German),
                                              kFolders));
    EXPECT_EQ(Program(), QString::fromUtf8("Den Satz öffnen"));
    EXPECT_EQ(Platform(), QStringLiteral("Beenden"));
    EXPECT_EQ(QtCancel(), QStringLiteral("Abbrechen")) << "Qt's German translation (Debian: "
                                                          "qt6-translations-l10n) is not installed";

    // Installing again replaces, rather than stacks: English takes every text back.
    EXPECT_FALSE(platform::InstallTranslations(QStringLiteral("sample"), QLocale(QLocale::English),
                                               kFolders));
    EXPECT_EQ(Program(), QStringLiteral("Open the set"));
    EXPECT_EQ(Platform(), QStringLiteral("Exit"));
    EXPECT_EQ(QtCancel(), QStringLiteral("Cancel"));

    // A regional German takes the German file; a language we have none for keeps English, even
    // after German was installed.
    EXPECT_TRUE(platform::InstallTranslations(
        QStringLiteral("sample"), QLocale(QLocale::German, QLocale::Austria), kFolders));
    EXPECT_EQ(Program(), QString::fromUtf8("Den Satz öffnen"));
    EXPECT_FALSE(platform::InstallTranslations(QStringLiteral("sample"), QLocale(QLocale::Finnish),
                                               kFolders));
    EXPECT_EQ(Program(), QStringLiteral("Open the set"));
    EXPECT_EQ(Platform(), QStringLiteral("Exit"));
}

TEST(InstallTranslations, AProgramWithoutItsOwnFileStillGetsTheSharedTexts) {
    EXPECT_FALSE(
        platform::InstallTranslations(QStringLiteral("other"), QLocale(QLocale::German), kFolders));
    EXPECT_EQ(Program(), QStringLiteral("Open the set"));
    EXPECT_EQ(Platform(), QStringLiteral("Beenden"));
    platform::InstallTranslations(QStringLiteral("sample"), QLocale(QLocale::English), kFolders);
}

}  // namespace
