// Real failures of the commit path and the jobs as Valdry and Mellish show them in German: nothing
// English is left in a message or its reason but the path and the system's own reason.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTranslator>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "adder/MellishApp.h"
#include "fixtures/SetBuilder.h"
#include "fixtures/TempDir.h"
#include "jobs/AddSamples.h"
#include "jobs/Batch.h"
#include "modifier/ValdryApp.h"
#include "platform/GermanTexts.h"
#include "platform/JobTexts.h"
#include "platform/Translation.h"
#include "sts/Layout.h"

namespace {

namespace fs = std::filesystem;

class JobFailureTexts : public ::testing::Test {
public:
    // Valdry's and Mellish's translations both, beside the platform's.
    void SetUp() override {
        ASSERT_TRUE(platform::InstallTranslations(QStringLiteral("valdry"),
                                                  QLocale(QLocale::German), kFolders));
        m_mellish = std::make_unique<QTranslator>();
        ASSERT_TRUE(m_mellish->load(QLocale(QLocale::German), QStringLiteral("mellish"),
                                    QStringLiteral("_"), QStringLiteral(STSKIT_TRANSLATIONS_DIR)));
        QCoreApplication::installTranslator(m_mellish.get());
    }
    void TearDown() override {
        QCoreApplication::removeTranslator(m_mellish.get());
        platform::InstallTranslations(QStringLiteral("valdry"), QLocale(QLocale::English));
    }

    const QStringList kFolders = {QStringLiteral(STSKIT_TRANSLATIONS_DIR)};
    std::unique_ptr<QTranslator> m_mellish;

    std::string Set(const std::string& name) {
        std::string path = m_dir.File(name);
        fixtures::WriteFile(
            path,
            fixtures::SetBuilder().AddKeygroup({"a.wav", "", "", ""}).AddEmptyKeygroups(1).Build());
        return path;
    }

    fixtures::TempDir m_dir;
};

// What is left of a translated reason once the path and the system's reason are taken out.
QString Rest(QString text, const std::string& path, const std::string& systemReason) {
    text.remove(QString::fromStdString(path));
    if (!systemReason.empty()) {
        text.remove(QString::fromStdString(systemReason));
    }
    return text;
}

// The German text, once the path and the system's reason are taken out, holds no English word.
void ExpectGerman(const std::string& english, const QString& german, const std::string& path,
                  const std::string& systemReason) {
    SCOPED_TRACE(english);
    SCOPED_TRACE(german.toStdString());
    EXPECT_NE(german, QString::fromLocal8Bit(english));
    const QString rest = Rest(german, path, systemReason);
    EXPECT_FALSE(ststest::HoldsEnglish(rest)) << rest.toStdString();
}

TEST_F(JobFailureTexts, RealFailuresComeOutInGermanInValdryAndMellish) {
    struct Case {
        const char* name;
        std::function<std::string(JobFailureTexts&)> make;  // answers the set's path
    };
    const Case cases[] = {
        {"read-only set",
         [](JobFailureTexts& t) {
             std::string path = t.Set("read-only.sts");
             ::chmod(path.c_str(), 0444);
             return path;
         }},
        {"missing file", [](JobFailureTexts& t) { return t.m_dir.File("missing.sts"); }},
        {"folder",
         [](JobFailureTexts& t) {
             std::string path = t.m_dir.File("folder.sts");
             fs::create_directory(path);
             return path;
         }},
        {"named pipe",
         [](JobFailureTexts& t) {
             std::string path = t.m_dir.File("pipe.sts");
             ::mkfifo(path.c_str(), 0644);
             return path;
         }},
        {"too large",
         [](JobFailureTexts& t) {
             std::string path = t.Set("large.sts");
             fs::resize_file(path, static_cast<std::uintmax_t>(sts::kLargestSetBytes) * 4);
             return path;
         }},
        {"hard-linked set",
         [](JobFailureTexts& t) {
             std::string path = t.Set("linked.sts");
             fs::create_hard_link(path, t.m_dir.File("other name.sts"));
             return path;
         }},
    };
    const std::string wave = m_dir.File("kick.wav");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.make(*this);
        // Both grow the set (Valdry copies zone 1 into the empty zone 2), so both replace it by a
        // new file, which the hard links refuse.
        const jobs::BatchOutcome batch = jobs::RunBatch({path}, jobs::ModifierSettings{});
        ASSERT_NE(batch.result, jobs::BatchOutcome::Completed);
        const jobs::AddOutcome added = jobs::AddSamples(path, {wave});
        ASSERT_FALSE(added.Done());
        const std::string systemReason =
            std::strerror(c.name == std::string("missing file") ? ENOENT : EACCES);
        ExpectGerman(batch.text, ValdryJobText(batch.text), path, systemReason);
        ExpectGerman(added.text, MellishJobText(added.text), path, systemReason);
        // The reason under the message: ours translated, the system's own left as it is.
        const std::string& runReason =
            batch.batch.sets.empty() ? batch.reason : batch.batch.sets.back().reason;
        for (const std::string& reason : {batch.reason, runReason, added.reason}) {
            if (reason.empty() || reason == systemReason) {
                continue;
            }
            ExpectGerman(reason, ValdryJobText(reason), path, systemReason);
            ExpectGerman(reason, MellishJobText(reason), path, systemReason);
        }
    }
}

}  // namespace
