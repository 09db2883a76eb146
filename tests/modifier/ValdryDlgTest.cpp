// Valdry's dialog end to end: start state, option boxes, validation, "Do It" and its outcomes,
// leaving, the About entry and the application object.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

#include "fixtures/SetBuilder.h"
#include "fixtures/TempDir.h"
#include "modifier/ValdryApp.h"
#include "modifier/ValdryDlg.h"
#include "platform/GermanTexts.h"
#include "platform/IntegerFields.h"
#include "platform/Notification.h"
#include "platform/ScriptedModals.h"
#include "platform/Translation.h"
#include "shell/AboutDlg.h"
#include "sts/Layout.h"
#include "support/Drops.h"
#include "support/Progress.h"
#include "support/Wave.h"

namespace {

using fixtures::Bytes;
using fixtures::SetBuilder;

constexpr std::uint8_t kOldZoneOut = 0x77;

// The desktop notices the program gives while it lives, kept from the session's bus.
class NoticeCatcher {
public:
    NoticeCatcher()
        : m_previous(platform::SetNoticeHandler([this](const platform::Notice& notice) {
              m_notices.push_back(notice);
              return platform::NoticeResult::Shown;
          })) {}
    ~NoticeCatcher() { platform::SetNoticeHandler(m_previous); }
    NoticeCatcher(const NoticeCatcher&) = delete;
    NoticeCatcher& operator=(const NoticeCatcher&) = delete;

    const std::vector<platform::Notice>& Notices() const { return m_notices; }

private:
    platform::NoticeHandler m_previous;
    std::vector<platform::Notice> m_notices;
};

class ValdryDialog : public ::testing::Test {
protected:
    void SetUp() override {
        m_dialog = std::make_unique<CValdryDlg>();
        m_dialog->show();
        m_dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_dialog.get(), 2000));
    }

    CValdryDlg& Dialog() { return *m_dialog; }
    QLineEdit* Edit(int id) { return m_dialog->ControlAs<QLineEdit>(id); }
    QCheckBox* Box(int id) { return m_dialog->ControlAs<QCheckBox>(id); }
    void Click(int id) { QTest::mouseClick(m_dialog->Control(id), Qt::LeftButton); }
    void Type(int id, const QString& text) {
        Edit(id)->selectAll();
        QTest::keyClicks(Edit(id), text);
    }

    // A set with recognisable header bytes and zone outputs; zone 2 empty unless named.
    static SetBuilder Set(const std::string& zone1, const std::string& zone2 = "") {
        SetBuilder set;
        set.HeaderByte(sts::kMainVolumeOffset, 7)
            .HeaderByte(sts::kIndOutVolumeOffset, 50)
            .HeaderByte(sts::kMainIndOutOffset, 3)
            .AddKeygroup({zone1, zone2, "", ""})
            .AddKeygroup({"other.wav", "", "", ""});
        for (int zone = 0; zone < 4; ++zone) {
            set.RecordByte(1, sts::kZoneIndOutByte + zone, kOldZoneOut);
        }
        return set;
    }

    CValdryApp m_app;  // names the program: message titles are "Valdry"
    platform::ScriptedModals m_script;
    NoticeCatcher m_notices;
    std::unique_ptr<CValdryDlg> m_dialog;
};

TEST_F(ValdryDialog, StartsWithDefaultsEveryBoxTickedAndFocusOnExit) {
    const std::pair<int, const char*> values[] = {
        {1001, "0"}, {1002, "99"}, {1003, "0"}, {1004, "1"}, {1005, "0"}, {1006, "0"}, {1007, "1"}};
    for (const auto& [id, text] : values) {
        SCOPED_TRACE(id);
        ASSERT_NE(Edit(id), nullptr);
        EXPECT_EQ(Edit(id)->text(), QString::fromUtf8(text));
        EXPECT_FALSE(Edit(id)->isReadOnly());
    }
    for (int id = 1008; id <= 1015; ++id) {
        SCOPED_TRACE(id);
        ASSERT_NE(Box(id), nullptr);
        EXPECT_TRUE(Box(id)->isChecked());
        EXPECT_EQ(Box(id)->isEnabled(), id != 1015);
    }
    EXPECT_EQ(Dialog().ControlAs<QPushButton>(2)->text(), QStringLiteral("&Exit"));
    EXPECT_EQ(Dialog().ControlAs<QPushButton>(1)->text(), QStringLiteral("Do It"));
    EXPECT_EQ(Dialog().focusWidget(), Dialog().Control(2));
    EXPECT_EQ(Dialog().objectName(), QStringLiteral("102"));
    EXPECT_EQ(Dialog().size(),
              QSize(Dialog().Units().ToPixelsX(212), Dialog().Units().ToPixelsY(166)));
    EXPECT_EQ(Dialog().windowTitle(), QStringLiteral("Valdry: batch modifier for .sts files"));
    EXPECT_TRUE(Dialog().windowIcon().availableSizes().contains(QSize(16, 16)));
    EXPECT_TRUE(Dialog().windowIcon().availableSizes().contains(QSize(32, 32)));
    EXPECT_EQ(Dialog().findChildren<QLabel*>(QStringLiteral("-1")).size(), 18);
}

TEST_F(ValdryDialog, EachBoxSwitchesTheEditOfItsRowAndItsLook) {
    const std::pair<int, int> pairs[] = {{1008, 1001}, {1009, 1002}, {1010, 1007}, {1011, 1003},
                                         {1012, 1004}, {1013, 1005}, {1014, 1006}};
    const QColor editable = Edit(1001)->palette().color(QPalette::Active, QPalette::Text);
    const QColor greyed = Edit(1001)->palette().color(QPalette::Disabled, QPalette::Text);
    ASSERT_NE(editable, greyed);
    for (const auto& [box, edit] : pairs) {
        SCOPED_TRACE(box);
        Click(box);
        EXPECT_FALSE(Box(box)->isChecked());
        for (const auto& [otherBox, otherEdit] : pairs) {
            EXPECT_EQ(Edit(otherEdit)->isReadOnly(), otherEdit == edit) << otherEdit;
            EXPECT_EQ(Edit(otherEdit)->palette().color(QPalette::Active, QPalette::Text),
                      otherEdit == edit ? greyed : editable)
                << otherEdit;
        }
        Click(box);
        EXPECT_TRUE(Box(box)->isChecked());
        EXPECT_FALSE(Edit(edit)->isReadOnly());
        EXPECT_EQ(Edit(edit)->palette().color(QPalette::Active, QPalette::Text), editable);
    }
    Click(1015);  // the disabled duplicate indicator takes no click
    EXPECT_TRUE(Box(1015)->isChecked());
    EXPECT_TRUE(m_script.Messages().empty());
}

TEST_F(ValdryDialog, OutOfRangeValueBringsItsMessageAndTheClickStillCounts) {
    Type(1001, QStringLiteral("150"));
    Click(1011);
    ASSERT_EQ(m_script.Messages().size(), 1u);
    EXPECT_EQ(m_script.Messages()[0].title, QStringLiteral("Valdry"));
    EXPECT_EQ(m_script.Messages()[0].text,
              QStringLiteral("Please enter an integer between 0 and 99."));
    EXPECT_EQ(m_script.Messages()[0].details,
              QStringLiteral("The value of \"Main Volume\" is to be corrected in its field."));
    EXPECT_FALSE(Box(1011)->isChecked());
    EXPECT_TRUE(Edit(1003)->isReadOnly());
    EXPECT_EQ(Dialog().focusWidget(), Edit(1001));
    EXPECT_EQ(Edit(1001)->selectedText(), QStringLiteral("150"));
}

TEST_F(ValdryDialog, DoItRefusesAnInvalidValueBehindAnUntickedBox) {
    Type(1006, QStringLiteral("x"));
    Click(1014);  // untick: the value now sits in a read-only edit
    ASSERT_TRUE(Edit(1006)->isReadOnly());
    Click(1);
    ASSERT_EQ(m_script.Messages().size(), 2u);
    EXPECT_EQ(m_script.Messages()[1].text, QStringLiteral("Please enter an integer."));
    // The field looks read-only now, so the message says which one it is.
    EXPECT_EQ(m_script.Messages()[1].details,
              platform::ReadOnlyFieldDetails(QStringLiteral("Zone 4 indout")));
    EXPECT_TRUE(m_script.Messages()[1].details.contains(QStringLiteral("\"Zone 4 indout\"")));
    EXPECT_TRUE(m_script.FileRequests().empty());
    EXPECT_TRUE(Dialog().isVisible());
    EXPECT_EQ(Dialog().focusWidget(), Edit(1006));

    // Typing into the read-only edit changes nothing; ticking the box again lets it be fixed.
    Type(1006, QStringLiteral("3"));
    EXPECT_EQ(Edit(1006)->text(), QStringLiteral("x"));
    Click(1014);
    Type(1006, QStringLiteral("3"));
    m_script.QueueCancel();
    Click(1);
    EXPECT_EQ(m_script.Messages().size(), 3u);  // only the one of the second tick
    EXPECT_EQ(m_script.FileRequests().size(), 1u);
    EXPECT_FALSE(Dialog().isVisible());
}

// A box clicked over a value that does not pass: the message names the field and says what holds
// for it after the click, never that a box just ticked is off.
TEST_F(ValdryDialog, BoxMessagesNameTheFieldAsItIsAfterTheClick) {
    const QString off = QStringLiteral(
        "\"Zone 4 indout\" is now switched off: its value is left alone in the files, but it must "
        "still be a valid number. Tick its box again to correct it.");
    const QString elsewhere = platform::ReadOnlyFieldDetails(QStringLiteral("Zone 4 indout"));
    const QString on =
        QStringLiteral("\"Zone 4 indout\" is now switched on: correct its value in its field.");
    const struct Step {
        int box;
        const QString& details;
        bool readOnly;  // Zone 4's field after the click
    } steps[] = {
        {1014, off, true},        // its own box unticked
        {1008, elsewhere, true},  // another box, either way
        {1008, elsewhere, true},
        {1014, on, false},  // ticked again to correct it
    };
    Type(1006, QStringLiteral("x"));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.box);
        const std::size_t before = m_script.Messages().size();
        Click(step.box);
        ASSERT_EQ(m_script.Messages().size(), before + 1);
        EXPECT_EQ(m_script.Messages().back().text, QStringLiteral("Please enter an integer."));
        EXPECT_EQ(m_script.Messages().back().details, step.details);
        EXPECT_EQ(Edit(1006)->isReadOnly(), step.readOnly);
        EXPECT_EQ(Dialog().focusWidget(), Edit(1006));
    }
    Type(1006, QStringLiteral("3"));
    Click(1008);
    EXPECT_EQ(m_script.Messages().size(), std::size(steps));
}

TEST_F(ValdryDialog, BatchWritesEverySelectedFile) {
    fixtures::TempDir dir;
    const SetBuilder sets[] = {Set("samples/kick.wav"), Set("samples/hat.wav", "samples/snare.wav"),
                               Set("")};
    const char* names[] = {"a.sts", "b.sts", "c.sts"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(fixtures::WriteFile(dir.File(names[i]), sets[i].Build()));
    }
    Type(1001, QStringLiteral("42"));
    Type(1002, QStringLiteral("5"));
    Click(1009);  // the volume of the individual outputs stays as it is
    Type(1007, QStringLiteral("14"));
    Type(1003, QStringLiteral("5"));
    Type(1004, QStringLiteral("12"));
    Type(1005, QStringLiteral("13"));  // outside the sampler's outputs: left alone
    Type(1006, QStringLiteral("0"));
    m_script.QueueFiles({dir.Path().string(), {"b.sts", "a.sts", "c.sts"}});

    testing::internal::CaptureStdout();
    Click(1);
    // The window closes; a terminal shows what was done, a line for each file changed.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Changed " + dir.File("b.sts") +
                                                          "\nChanged " + dir.File("a.sts") +
                                                          "\nChanged " + dir.File("c.sts") + "\n");

    EXPECT_TRUE(m_script.Messages().empty());
    // The desktop says it too, once the window is gone.
    ASSERT_EQ(m_notices.Notices().size(), 1u);
    EXPECT_EQ(m_notices.Notices()[0].summary, QStringLiteral("Valdry has written the values"));
    EXPECT_EQ(m_notices.Notices()[0].body, QStringLiteral("3 sets were changed."));
    EXPECT_EQ(m_notices.Notices()[0].desktopEntry, QStringLiteral("org.stskit.Valdry"));
    ASSERT_EQ(m_script.FileRequests().size(), 1u);
    EXPECT_EQ(m_script.FileRequests()[0].filterName, QStringLiteral("sts files"));
    EXPECT_EQ(m_script.FileRequests()[0].filterPattern, QStringLiteral("*.sts"));
    EXPECT_EQ(m_script.FileRequests()[0].mode, platform::SelectionMode::Multiple);
    EXPECT_FALSE(Dialog().isVisible());
    EXPECT_EQ(Dialog().result(), QDialog::Accepted);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Zone 1's name goes into an empty zone 2; a named zone 2 keeps its own.
    const std::array<std::string, 3> zone2 = {"samples/kick.wav", "samples/snare.wav", ""};
    const std::array<std::string, 3> zone1 = {"samples/kick.wav", "samples/hat.wav", ""};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        SetBuilder expected;
        expected.HeaderByte(sts::kMainVolumeOffset, 42)
            .HeaderByte(sts::kIndOutVolumeOffset, 50)
            .HeaderByte(sts::kMainIndOutOffset, 13)
            .AddKeygroup({zone1[i], zone2[i], "", ""})
            .AddKeygroup({"other.wav", "", "", ""})
            .RecordByte(1, sts::kZoneIndOutByte + 0, 5)
            .RecordByte(1, sts::kZoneIndOutByte + 1, 12)
            .RecordByte(1, sts::kZoneIndOutByte + 2, kOldZoneOut)
            .RecordByte(1, sts::kZoneIndOutByte + 3, 0);
        EXPECT_EQ(fixtures::ReadFile(dir.File(names[i])), expected.Build());
    }
}

TEST_F(ValdryDialog, FailureIsReportedAndTheDialogStaysOpen) {
    struct Case {
        const char* name;
        bool secondExists;
        Bytes second;
        std::function<std::string(const std::string&)> text;
        bool systemReason;  // the details start with the file and the system's reason
    };
    const Case cases[] = {
        {"missing file",
         false,
         {},
         [](const std::string&) { return "Could not open one of the .sts files you specified\n"; },
         true},
        {"no keygroups", true, Set("samples/kick.wav").Count(0).Build(),
         [](const std::string& path) {
             return "The file " + path +
                    " Could not be proccessed. It has no keygroups. Operation aborted";
         },
         false},
        {"a wave file", true, ststest::WaveFile(),
         [](const std::string& path) {
             return "The file " + path +
                    " Could not be proccessed. It is not a sample set (it is a wave file). "
                    "Operation aborted";
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ScriptedModals script;
        CValdryDlg dialog;
        dialog.show();
        fixtures::TempDir dir;
        const Bytes good = Set("samples/kick.wav").Build();
        ASSERT_TRUE(fixtures::WriteFile(dir.File("1.sts"), good));
        if (c.secondExists) {
            ASSERT_TRUE(fixtures::WriteFile(dir.File("2.sts"), c.second));
        }
        ASSERT_TRUE(fixtures::WriteFile(dir.File("3.sts"), good));
        script.QueueFiles({dir.Path().string(), {"1.sts", "2.sts", "3.sts"}});

        testing::internal::CaptureStdout();
        QTest::mouseClick(dialog.Control(1), Qt::LeftButton);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Changed " + dir.File("1.sts") + "\n");

        ASSERT_EQ(script.Messages().size(), 1u);
        EXPECT_EQ(script.Messages()[0].title, QStringLiteral("Valdry"));
        EXPECT_EQ(script.Messages()[0].text.toStdString(), c.text(dir.File("2.sts")));
        // Under the text: the file with the system's reason where the text names neither, and
        // how many sets were changed before it.
        const std::string details = script.Messages()[0].details.toStdString();
        const std::string count = "1 set before it was changed.";
        if (c.systemReason) {
            EXPECT_EQ(details.rfind(dir.File("2.sts") + ": ", 0), 0u) << details;
            EXPECT_GT(details.size(), dir.File("2.sts").size() + 2 + 1 + count.size());
            EXPECT_TRUE(details.ends_with("\n" + count)) << details;
        } else {
            EXPECT_EQ(details, count);
        }
        EXPECT_TRUE(m_notices.Notices().empty());
        EXPECT_FALSE(script.Messages()[0].waitCursor);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_NE(fixtures::ReadFile(dir.File("1.sts")), good);  // changed before the failure
        if (c.secondExists) {
            EXPECT_EQ(fixtures::ReadFile(dir.File("2.sts")), c.second);
        }
        EXPECT_EQ(fixtures::ReadFile(dir.File("3.sts")), good);
        EXPECT_EQ(dialog.ControlAs<QLineEdit>(1002)->text(), QStringLiteral("99"));
        EXPECT_TRUE(dialog.ControlAs<QCheckBox>(1012)->isChecked());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);

        // Another go, this time cancelled, ends the dialog.
        QTest::mouseClick(dialog.Control(1), Qt::LeftButton);
        EXPECT_EQ(script.FileRequests().size(), 2u);
        EXPECT_FALSE(dialog.isVisible());
    }
}

// A batch that runs long shows its progress, window-modal over the dialog, from "Do It" and from a
// drop alike. Cancel pressed after some files stops it between two files: those before are
// changed, the rest are untouched byte for byte, every file is old or new, the message says how
// many were done, and the dialog stays open as after any stop.
TEST_F(ValdryDialog, CancelStopsALongBatchBetweenTwoFiles) {
    constexpr int kFiles = 300;
    constexpr int kCancelAt = 120;
    const Bytes before = Set("samples/kick.wav").Build();
    // What a changed file holds: the batch's own result on one such file.
    fixtures::TempDir reference;
    ASSERT_TRUE(fixtures::WriteFile(reference.File("r.sts"), before));
    ASSERT_TRUE(jobs::RunBatch({reference.File("r.sts")}, {.mainVolume = 42}).Done());
    const Bytes after = fixtures::ReadFile(reference.File("r.sts"));
    ASSERT_NE(after, before);
    Type(1001, QStringLiteral("42"));

    using Run = std::function<void(const fixtures::TempDir&, const std::vector<std::string>&)>;
    const std::pair<const char*, Run> ways[] = {
        {"Do It",
         [this](const fixtures::TempDir& dir, const std::vector<std::string>& names) {
             m_script.QueueFiles({dir.Path().string(), names});
             Click(1);
         }},
        {"drop",
         [this](const fixtures::TempDir& dir, const std::vector<std::string>& names) {
             std::vector<std::string> files;
             for (const std::string& name : names) {
                 files.push_back(dir.File(name));
             }
             ASSERT_TRUE(ststest::DropFiles(Dialog(), files));
         }},
    };
    for (const auto& [way, run] : ways) {
        SCOPED_TRACE(way);
        fixtures::TempDir dir;
        std::vector<std::string> names;
        for (int i = 0; i < kFiles; ++i) {
            names.push_back(QStringLiteral("%1.sts").arg(i, 3, 10, QLatin1Char('0')).toStdString());
            ASSERT_TRUE(fixtures::WriteFile(dir.File(names.back()), before));
        }
        const std::size_t messages = m_script.Messages().size();
        ststest::ProgressWatch watch(0);  // shown from the first file on
        watch.CancelAt(kCancelAt);

        testing::internal::CaptureStdout();
        run(dir, names);
        const std::string printed = testing::internal::GetCapturedStdout();

        ASSERT_EQ(watch.CancelledAt(), kCancelAt);
        ASSERT_EQ(watch.ShownDialogs().size(), 1u);
        const ststest::ProgressWatch::Shown& shown = watch.ShownDialogs()[0];
        EXPECT_EQ(shown.parent, &Dialog());
        EXPECT_EQ(shown.modality, Qt::WindowModal);
        EXPECT_EQ(shown.title, QStringLiteral("Valdry"));
        EXPECT_EQ(shown.maximum, kFiles);

        std::vector<std::string> wrong;
        for (int i = 0; i < kFiles; ++i) {
            if (fixtures::ReadFile(dir.File(names[i])) != (i < kCancelAt ? after : before)) {
                wrong.push_back(names[i]);
            }
        }
        EXPECT_TRUE(wrong.empty())
            << wrong.size() << " files neither as expected, first " << wrong.front();
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), kCancelAt);

        ASSERT_EQ(m_script.Messages().size(), messages + 1);
        const platform::ScriptedModals::ShownMessage& message = m_script.Messages().back();
        EXPECT_EQ(message.text.toStdString(),
                  "Cancelled after 120 of 300 files. The files before " + dir.File(names[120]) +
                      " were changed; it and the ones after it were left as they were");
        EXPECT_TRUE(message.details.isEmpty());
        EXPECT_FALSE(message.waitCursor);
        EXPECT_TRUE(Dialog().isVisible());
        EXPECT_TRUE(Dialog().findChildren<QProgressDialog*>().isEmpty());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

// A batch done within the progress dialog's waiting time shows no dialog at all.
TEST_F(ValdryDialog, AShortBatchShowsNoProgress) {
    fixtures::TempDir dir;
    const Bytes set = Set("samples/kick.wav").Build();
    for (const char* name : {"a.sts", "b.sts", "c.sts"}) {
        ASSERT_TRUE(fixtures::WriteFile(dir.File(name), set));
    }
    ststest::ProgressWatch watch;
    m_script.QueueFiles({dir.Path().string(), {"a.sts", "b.sts", "c.sts"}});
    testing::internal::CaptureStdout();
    Click(1);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(m_script.Messages().empty());
    EXPECT_FALSE(Dialog().isVisible());  // done
    EXPECT_NE(fixtures::ReadFile(dir.File("c.sts")), set);
    EXPECT_TRUE(watch.ShownDialogs().empty());
}

// A set that already holds the values is done without being written, and said to be so: on the
// terminal, on the desktop and in the count of a later stop.
TEST_F(ValdryDialog, SetsThatAlreadyHoldTheValuesAreToldApart) {
    fixtures::TempDir dir;
    const Bytes set = Set("samples/kick.wav").Build();
    const std::string a = dir.File("a.sts");
    const std::string b = dir.File("b.sts");
    ASSERT_TRUE(fixtures::WriteFile(a, set));
    ASSERT_TRUE(fixtures::WriteFile(b, set));
    ASSERT_TRUE(jobs::RunBatch({a}, jobs::ModifierSettings{}).Done());  // the dialog's start values
    const Bytes done = fixtures::ReadFile(a);
    ASSERT_NE(done, set);

    m_script.QueueFiles({dir.Path().string(), {"a.sts", "b.sts"}});
    testing::internal::CaptureStdout();
    Click(1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unchanged " + a + "\nChanged " + b + "\n");
    EXPECT_EQ(fixtures::ReadFile(b), done);
    ASSERT_EQ(m_notices.Notices().size(), 1u);
    EXPECT_EQ(m_notices.Notices()[0].body,
              QStringLiteral(
                  "1 set was changed; 1 more already held the values and was left as it was."));

    CValdryDlg again;
    again.ChooseFiles({QString::fromStdString(a), QString::fromStdString(b),
                       QString::fromStdString(dir.File("missing.sts"))});
    again.show();
    testing::internal::CaptureStdout();
    QTest::mouseClick(again.Control(1), Qt::LeftButton);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unchanged " + a + "\nUnchanged " + b + "\n");
    ASSERT_EQ(m_script.Messages().size(), 1u);
    EXPECT_TRUE(m_script.Messages()[0].details.endsWith(QStringLiteral(
        "\nThe 2 sets before it already held the values and were left as they were.")))
        << m_script.Messages()[0].details.toStdString();
    EXPECT_EQ(m_notices.Notices().size(), 1u);  // a stop gives none
}

TEST_F(ValdryDialog, CancelledFileDialogEndsWithNothingTouched) {
    fixtures::TempDir dir;
    const Bytes set = Set("samples/kick.wav").Build();
    ASSERT_TRUE(fixtures::WriteFile(dir.File("a.sts"), set));
    m_script.QueueCancel();
    Click(1);
    EXPECT_EQ(m_script.FileRequests().size(), 1u);
    EXPECT_TRUE(m_script.Messages().empty());
    EXPECT_FALSE(Dialog().isVisible());
    EXPECT_EQ(Dialog().result(), QDialog::Accepted);
    EXPECT_EQ(fixtures::ReadFile(dir.File("a.sts")), set);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ValdryDialog, DroppedSetsAreDoneAfterTheValuesPass) {
    fixtures::TempDir dir;
    const Bytes set = Set("samples/kick.wav").Build();
    for (const char* name : {"a.sts", "b.STS", "c.wav"}) {
        ASSERT_TRUE(fixtures::WriteFile(dir.File(name), set));
    }
    // Anything that is not a set file is refused, the whole drag with it, and the refusal says
    // why until the drag leaves.
    EXPECT_FALSE(ststest::DropFiles(Dialog(), {dir.File("a.sts"), dir.File("c.wav")}));
    EXPECT_TRUE(Dialog().isVisible());
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(),
              QStringLiteral("Valdry takes only .sts files, and this holds something else."));
    // The application passes on no leave but one its drag manager sends; the window's handler
    // is reached through QObject::event, which is public.
    QDragLeaveEvent leave;
    static_cast<QObject&>(Dialog()).event(&leave);
    // The tooltip goes on the event loop's next turns.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));

    // A value that does not pass stops the drop as it stops "Do It".
    Type(1002, QStringLiteral("100"));
    EXPECT_TRUE(ststest::DropFiles(Dialog(), {dir.File("a.sts")}));
    ASSERT_EQ(m_script.Messages().size(), 1u);
    EXPECT_EQ(m_script.Messages()[0].text,
              QStringLiteral("Please enter an integer between 0 and 99."));
    EXPECT_EQ(fixtures::ReadFile(dir.File("a.sts")), set);
    EXPECT_TRUE(Dialog().isVisible());

    Type(1002, QStringLiteral("98"));
    testing::internal::CaptureStdout();
    EXPECT_TRUE(ststest::DropFiles(Dialog(), {dir.File("b.STS"), dir.File("a.sts")}));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Changed " + dir.File("b.STS") + "\nChanged " + dir.File("a.sts") + "\n");
    EXPECT_TRUE(m_script.FileRequests().empty());  // no file dialog
    EXPECT_EQ(m_script.Messages().size(), 1u);
    for (const char* name : {"a.sts", "b.STS"}) {
        SCOPED_TRACE(name);
        const Bytes written = fixtures::ReadFile(dir.File(name));
        ASSERT_GT(written.size(), sts::kIndOutVolumeOffset);
        EXPECT_EQ(written[sts::kIndOutVolumeOffset], 98);
    }
    EXPECT_EQ(fixtures::ReadFile(dir.File("c.wav")), set);
    EXPECT_FALSE(Dialog().isVisible());
    EXPECT_EQ(Dialog().result(), QDialog::Accepted);
}

TEST_F(ValdryDialog, F1OpensTheAboutDialog) {
    QTest::keyClick(Edit(1001), Qt::Key_F1);
    EXPECT_EQ(m_script.DialogsRun(), (std::vector<QString>{"About Valdry"}));
    EXPECT_TRUE(Dialog().isVisible());
}

TEST_F(ValdryDialog, ExitEscapeAndCloseBoxEndWithoutReadingTheValues) {
    const std::function<void(CValdryDlg&)> ways[] = {
        [](CValdryDlg& d) { QTest::mouseClick(d.Control(2), Qt::LeftButton); },
        [](CValdryDlg& d) { QTest::keyClick(d.Control(1003), Qt::Key_Escape); },
        [](CValdryDlg& d) { d.close(); },
    };
    for (const auto& way : ways) {
        CValdryDlg dialog;
        dialog.show();
        dialog.ControlAs<QLineEdit>(1003)->setText(QStringLiteral("not a number"));
        way(dialog);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_TRUE(m_script.Messages().empty());
    EXPECT_TRUE(m_script.FileRequests().empty());
}

TEST_F(ValdryDialog, ContextMenuOffersTheAboutDialog) {
    EXPECT_EQ(Dialog().contextMenuPolicy(), Qt::ActionsContextMenu);
    ASSERT_EQ(Dialog().actions().size(), 1);
    QAction* entry = Dialog().actions().front();
    EXPECT_EQ(entry->text(), QStringLiteral("&About Valdry..."));

    QString versionLine;
    QString credit;
    m_script.QueueDialog([&](QDialog& about) {
        versionLine = about.findChildren<QLabel*>(QStringLiteral("-1")).value(1)->text();
        credit = about.findChildren<QLabel*>(QStringLiteral("-1")).value(2)->text();
        return int(QDialog::Accepted);
    });
    entry->trigger();
    EXPECT_EQ(m_script.DialogsRun(), (std::vector<QString>{"About Valdry"}));
    EXPECT_EQ(versionLine, QStringLiteral("Valdry Version 1.0"));
    EXPECT_EQ(credit, QStringLiteral("Free software, release " STSKIT_VERSION
                                     "\nLicense: GPL-3.0-or-later"));
    EXPECT_TRUE(Dialog().isVisible());
}

TEST(ValdryApp, NamesTheProgramAndRunsItsDialog) {
    platform::ScriptedModals script;
    CValdryApp app;
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Valdry"));
    EXPECT_EQ(QCoreApplication::applicationVersion(), QStringLiteral(STSKIT_VERSION));
    bool wasValdry = false;
    script.QueueDialog([&wasValdry](QDialog& dialog) {
        wasValdry = qobject_cast<CValdryDlg*>(&dialog) != nullptr;
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(app.Run(), 0);
    EXPECT_TRUE(wasValdry);
}

// Files named on the command line: "Do It" writes into them in their order, with no file dialog,
// and a file that names no set stops the batch as one chosen in the dialog does.
TEST_F(ValdryDialog, ChosenFilesAreChangedWithoutTheFileDialog) {
    fixtures::TempDir dir;
    const Bytes good = Set("samples/kick.wav").Build();
    ASSERT_TRUE(fixtures::WriteFile(dir.File("1.sts"), good));
    ASSERT_TRUE(fixtures::WriteFile(dir.File("3.sts"), good));
    Dialog().ChooseFiles({QString::fromStdString(dir.File("1.sts")),
                          QString::fromStdString(dir.File("2.sts")),  // missing
                          QString::fromStdString(dir.File("3.sts"))});
    // Started with its files, the dialog is to be answered with Enter.
    EXPECT_EQ(Dialog().windowTitle(), QStringLiteral("Valdry: 3 sets to change"));
    EXPECT_EQ(Dialog().focusWidget(), Dialog().Control(1));
    Type(1001, QStringLiteral("42"));

    QTest::keyClick(Dialog().Control(1), Qt::Key_Return);

    EXPECT_TRUE(m_script.FileRequests().empty());
    ASSERT_EQ(m_script.Messages().size(), 1u);
    EXPECT_EQ(m_script.Messages()[0].text,
              QStringLiteral("Could not open one of the .sts files you specified\n"));
    EXPECT_TRUE(Dialog().isVisible());
    const Bytes changed = fixtures::ReadFile(dir.File("1.sts"));
    ASSERT_GT(changed.size(), sts::kMainVolumeOffset);
    EXPECT_EQ(changed[sts::kMainVolumeOffset], 42);
    EXPECT_EQ(fixtures::ReadFile(dir.File("3.sts")), good);

    // Once the missing file is there, the next "Do It" takes the same files and closes.
    ASSERT_TRUE(fixtures::WriteFile(dir.File("2.sts"), good));
    Click(1);
    EXPECT_TRUE(m_script.FileRequests().empty());
    EXPECT_EQ(m_script.Messages().size(), 1u);
    EXPECT_FALSE(Dialog().isVisible());
    EXPECT_EQ(fixtures::ReadFile(dir.File("3.sts"))[sts::kMainVolumeOffset], 42);
}

TEST(ValdryApp, FilesGivenToTheProgramAreTheOnesDoItChanges) {
    platform::ScriptedModals script;
    fixtures::TempDir dir;
    const Bytes set = SetBuilder()
                          .HeaderByte(sts::kMainVolumeOffset, 7)
                          .AddKeygroup({"kick.wav", "", "", ""})
                          .Build();
    ASSERT_TRUE(fixtures::WriteFile(dir.File("a.sts"), set));
    CValdryApp app({QString::fromStdString(dir.File("a.sts"))});
    NoticeCatcher notices;
    QString title;
    script.QueueDialog([&title](QDialog& dialog) {
        dialog.show();
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog, 2000));
        title = dialog.windowTitle();
        // Enter, where the focus starts, is "Do It".
        EXPECT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        return dialog.result();
    });
    testing::internal::CaptureStdout();
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Changed " + dir.File("a.sts") + "\n");
    EXPECT_EQ(title, QStringLiteral("Valdry: 1 set to change"));
    EXPECT_EQ(notices.Notices().size(), 1u);
    EXPECT_TRUE(script.FileRequests().empty());
    EXPECT_TRUE(script.Messages().empty());
    EXPECT_EQ(fixtures::ReadFile(dir.File("a.sts"))[sts::kMainVolumeOffset], 0);  // the default
}

}  // namespace

namespace {

// A text Valdry showed, where, with the walk's folder written as DIR so that the walks compare.
using ststest::Seen;

// Every text of a window's controls that shows: its title, its statics and its buttons (the
// 10x10 boxes show no caption).
void SeeWindow(const std::string& where, QWidget& window, std::vector<Seen>& seen) {
    seen.push_back({where + " title", window.windowTitle()});
    for (QWidget* control : window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const std::string name = where + " " + control->objectName().toStdString();
        if (const auto* label = qobject_cast<const QLabel*>(control)) {
            if (!label->text().isEmpty()) {
                seen.push_back({name, label->text()});
            }
        } else if (const auto* button = qobject_cast<const QPushButton*>(control)) {
            seen.push_back({name, button->text()});
        }
    }
}

// Walks Valdry's windows in the language installed: the dialog and its menu, the About dialog,
// a value refused on a box's click and on "Do It", a batch that stops at a missing set and one
// that stops at a hard-linked set, a refused drag, the title of chosen files, and the notice of
// a completed batch with the file dialog's filter.
std::vector<Seen> WalkValdry() {
    std::vector<Seen> seen;
    fixtures::TempDir dir;
    const QString folder = QString::fromStdString(dir.Path().string());
    CValdryApp app;
    platform::ScriptedModals script;
    NoticeCatcher notices;
    CValdryDlg dialog;
    dialog.show();
    SeeWindow("dialog", dialog, seen);
    for (QAction* action : dialog.actions()) {
        seen.push_back({"menu", action->text()});
    }
    script.QueueDialog([&seen](QDialog& about) {
        SeeWindow("about", about, seen);
        return int(QDialog::Accepted);
    });
    dialog.actions().front()->trigger();

    auto* volume = dialog.ControlAs<QLineEdit>(1001);
    volume->setText(QStringLiteral("150"));
    QTest::mouseClick(dialog.Control(1008), Qt::LeftButton);  // off: the field is read-only
    QTest::mouseClick(dialog.Control(1), Qt::LeftButton);
    QTest::mouseClick(dialog.Control(1008), Qt::LeftButton);  // on again
    volume->setText(QStringLiteral("5"));

    const Bytes set = SetBuilder().AddKeygroup({"samples/kick.wav", "", "", ""}).Build();
    EXPECT_TRUE(fixtures::WriteFile(dir.File("linked.sts"), set));
    std::filesystem::create_hard_link(dir.File("linked.sts"), dir.File("other name.sts"));
    script.QueueFiles({dir.Path().string(), {"missing.sts"}});
    QTest::mouseClick(dialog.Control(1), Qt::LeftButton);
    script.QueueFiles({dir.Path().string(), {"linked.sts"}});
    QTest::mouseClick(dialog.Control(1), Qt::LeftButton);

    EXPECT_TRUE(fixtures::WriteFile(dir.File("a.sts"), set));
    EXPECT_TRUE(fixtures::WriteFile(dir.File("b.sts"), set));
    EXPECT_TRUE(fixtures::WriteFile(dir.File("c.wav"), ststest::WaveFile()));
    EXPECT_FALSE(ststest::DropFiles(dialog, {dir.File("a.sts"), dir.File("c.wav")}));
    seen.push_back({"refused drag", QToolTip::text()});
    QDragLeaveEvent leave;
    static_cast<QObject&>(dialog).event(&leave);

    dialog.ChooseFiles(
        {QString::fromStdString(dir.File("a.sts")), QString::fromStdString(dir.File("b.sts"))});
    seen.push_back({"chosen files title", dialog.windowTitle()});
    testing::internal::CaptureStdout();
    QTest::mouseClick(dialog.Control(1), Qt::LeftButton);
    seen.push_back({"stdout", QString::fromStdString(testing::internal::GetCapturedStdout())});

    for (const platform::ScriptedModals::ShownMessage& message : script.Messages()) {
        seen.push_back({"message title", message.title});
        seen.push_back({"message", message.text});
        seen.push_back({"message details", message.details});
    }
    for (const platform::Notice& notice : notices.Notices()) {
        seen.push_back({"notice summary", notice.summary});
        seen.push_back({"notice body", notice.body});
    }
    for (const platform::OpenFileRequest& request : script.FileRequests()) {
        seen.push_back({"file dialog filter", request.filterName});
    }
    for (Seen& one : seen) {
        one.text.replace(folder, QStringLiteral("DIR"));
    }
    return seen;
}

// Texts that German writes as English does: the program's name, its version line, the ranges,
// OK, and the lines on standard output, which are for scripts and logs.
bool SameInGerman(const Seen& seen) {
    static const QStringList same = {QStringLiteral("Valdry"), QStringLiteral("Valdry Version 1.0"),
                                     QStringLiteral("0 - 99"), QStringLiteral("0 - 14"),
                                     QStringLiteral("OK")};
    return seen.where == "stdout" || same.contains(seen.text);
}

TEST(ValdryInGerman, EveryWindowShowsItsTextsInGermanAndEnglishStaysAsWritten) {
    const std::vector<Seen> english = WalkValdry();
    ASSERT_TRUE(platform::InstallTranslations(QStringLiteral("valdry"), QLocale(QLocale::German),
                                              {QStringLiteral(STSKIT_TRANSLATIONS_DIR)}));
    const std::vector<Seen> german = WalkValdry();
    platform::InstallTranslations(QStringLiteral("valdry"), QLocale(QLocale::English));
    const std::vector<Seen> englishAgain = WalkValdry();

    // The walk met every message it meant to: the refused value on two clicks and on "Do It",
    // and the two stops.
    EXPECT_EQ(std::count_if(english.begin(), english.end(),
                            [](const Seen& seen) { return seen.where == "message"; }),
              5);
    ststest::ExpectGermanWalk(english, german, englishAgain, SameInGerman, [](QString text) {
        // The folder, the licence's identifier and the system's reason are no texts of ours.
        return text.remove(QStringLiteral("DIR"))
            .remove(QStringLiteral("GPL-3.0-or-later"))
            .remove(QString::fromLocal8Bit(std::strerror(ENOENT)));
    });
    // A stop's message puts the path where German wants it, and its reason translated under it.
    const auto linked = std::find_if(german.begin(), german.end(), [](const Seen& seen) {
        return seen.where == "message" && seen.text.contains(QStringLiteral("linked.sts"));
    });
    ASSERT_NE(linked, german.end());
    EXPECT_EQ(linked->text, QString::fromUtf8("Die Datei DIR/linked.sts ließ sich nicht schreiben. "
                                              "Sie blieb unverändert. Vorgang abgebrochen"));
    EXPECT_EQ((linked + 1)->text,
              QString::fromUtf8("DIR/linked.sts: sie hat 2 Namen (harte Links), die ein Ersetzen "
                                "trennen würde\nDavor wurde kein Set geändert."));
}

}  // namespace

namespace {

TEST(ValdryInGerman, HelpAndAWrongOptionAreInGerman) {
    ASSERT_TRUE(platform::InstallTranslations(QStringLiteral("valdry"), QLocale(QLocale::German),
                                              {QStringLiteral(STSKIT_TRANSLATIONS_DIR)}));
    testing::internal::CaptureStdout();
    const std::optional<int> help = platform::AnswerInfoOptions(
        QStringList{QStringLiteral("valdry"), QStringLiteral("--help")}, kValdryUsage);
    const std::string helpText = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStderr();
    const platform::CommandLine wrong = platform::ReadCommandLine(
        QStringList{QStringLiteral("valdry"), QStringLiteral("--loud")}, kValdryUsage);
    const std::string wrongText = testing::internal::GetCapturedStderr();
    platform::InstallTranslations(QStringLiteral("valdry"), QLocale(QLocale::English));

    EXPECT_EQ(help, 0);
    EXPECT_EQ(wrong.exitStatus, 2);
    // The usage line, the description, the options and the argument, each in German; the
    // program's name and the options' names as they are typed.
    EXPECT_EQ(helpText.rfind("Aufruf: valdry [Optionen] [DATEI...]\n", 0), 0u) << helpText;
    for (const char* german :
         {"Schreibt Lautstärken und Ausgänge in viele .sts-Sample-Sets auf einmal.", "-h, --help",
          "Diese Hilfe zeigen und beenden.", "Die Version zeigen und beenden.", "DATEI"}) {
        EXPECT_NE(helpText.find(german), std::string::npos) << german << "\n" << helpText;
    }
    EXPECT_FALSE(ststest::HoldsEnglish(QString::fromStdString(helpText)
                                           .remove(QStringLiteral("--help"))
                                           .remove(QStringLiteral("--version"))))
        << helpText;
    EXPECT_NE(wrongText.find("Mehr mit 'valdry --help'."), std::string::npos) << wrongText;
}

}  // namespace
