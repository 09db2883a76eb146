// Screenshot tool for the documentation: saves pictures of Set Doctor's window and About box.
//
// The window shows a small library made in a scratch folder: sets that name their waves under
// C:\Samples, and the waves moved to Music/Samples. The folder is searched, one wave is located
// and the rule it gives is taken, so that the picture shows the list, its statuses and a plan.
// A settings file of the tool's own keeps the user's folders out of the pictures. The windows are
// in the desktop's language (LANG=de_DE.UTF-8 gives German), as the program shows them.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeView>
#include <cstdio>
#include <filesystem>

#include "fixtures/SetBuilder.h"
#include "platform/Screenshot.h"
#include "platform/ScriptedModals.h"
#include "platform/Translation.h"
#include "setdoctor/DoctorApp.h"
#include "setdoctor/DoctorWindow.h"
#include "shell/AboutDlg.h"
#include "shell/ProgramIcon.h"

namespace {

// A wave file's header and a moment of silence.
fixtures::Bytes Wave() {
    fixtures::Bytes bytes{'R',  'I',  'F', 'F', 40,   0,    0, 0, 'W', 'A', 'V', 'E',
                          'f',  'm',  't', ' ', 16,   0,    0, 0, 1,   0,   1,   0,
                          0x44, 0xac, 0,   0,   0x88, 0x58, 1, 0, 2,   0,   16,  0,
                          'd',  'a',  't', 'a', 4,    0,    0, 0, 0,   0,   0,   0};
    return bytes;
}

void WaitWhileBusy(const setdoctor::DoctorWindow& window) {
    while (window.Busy()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    platform::InstallTranslations(QStringLiteral("setdoctor"));
    if (argc != 3) {
        std::fprintf(stderr, "usage: setdoctor_screenshot WINDOW.png ABOUT.png\n");
        return 2;
    }
    QCoreApplication::setApplicationName(QString::fromUtf8(kDoctorInfo.name));
    QApplication::setWindowIcon(shell::ProgramIcon(kDoctorInfo));
    QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/setdoctor-XXXXXX"));
    const std::string root = QFile::encodeName(scratch.path()).toStdString();
    namespace fs = std::filesystem;
    bool made = scratch.isValid();
    for (const char* wave :
         {"Keys/Grand C3.wav", "Keys/Grand G3.wav", "Strings/Violins A3.wav",
          "Strings/Cellos C2.wav", "Drums/Kick.wav", "Drums/Snare.wav", "Old drums/Snare.wav"}) {
        const fs::path path = fs::path(root) / "Music/Samples" / wave;
        fs::create_directories(path.parent_path());
        made = made && fixtures::WriteFile(path.string(), Wave());
    }
    fs::create_directories(fs::path(root) / "Sets");
    const auto set = [&](const char* name, const std::array<std::string, 4>& one,
                         const std::array<std::string, 4>& two) {
        fixtures::SetBuilder builder;
        builder.AddKeygroup(one).AddKeygroup(two);
        made = made && fixtures::WriteFile(root + "/Sets/" + name, builder.Build());
    };
    set("Grand piano.sts",
        {"C:\\Samples\\Keys\\Grand C3.wav", "C:\\Samples\\Keys\\Grand C3.wav", "", ""},
        {"C:\\Samples\\Keys\\Grand G3.wav", "C:\\Samples\\Keys\\Grand G3.wav", "", ""});
    set("Strings.sts", {"C:\\Samples\\Strings\\Violins A3.wav", "", "", ""},
        {"C:\\Samples\\Strings\\Cellos C2.wav", "C:\\Samples\\Strings\\Basses E1.wav", "", ""});
    set("Drum kit.sts", {"C:\\Samples\\Drums\\Kick.wav", "", "", ""},
        {"C:\\Samples\\Drums\\Snare.wav", "C:\\Samples\\Keys\\Grand C3.wav", "", ""});
    if (!made) {
        std::fprintf(stderr, "setdoctor_screenshot: cannot make a scratch folder\n");
        return 1;
    }

    setdoctor::DoctorWindow window(root + "/SetDoctor.ini");
    window.resize(1040, 700);
    window.show();
    window.Open({scratch.filePath(QStringLiteral("Sets"))});
    WaitWhileBusy(window);
    window.AddSearchFolder(scratch.filePath(QStringLiteral("Music/Samples/Old drums")));
    WaitWhileBusy(window);
    {
        platform::ScriptedModals script;
        script.QueueDialog([](QDialog&) { return QDialog::Accepted; });  // take the rule
        const jobs::Library& library = window.Library();
        for (std::size_t i = 0; i < library.samples.size(); ++i) {
            if (library.samples[i].name == "Grand C3.wav") {
                window.Locate(i,
                              scratch.filePath(QStringLiteral("Music/Samples/Keys/Grand C3.wav")));
            }
        }
    }
    if (auto* list = window.findChild<QTreeView*>(QStringLiteral("samples"))) {
        QAbstractItemModel* rows = list->model();
        for (int row = 0; row < rows->rowCount(); ++row) {
            if (rows->index(row, 1).data().toString() == QStringLiteral("Snare.wav")) {
                list->setCurrentIndex(rows->index(row, 0));  // its zones and candidates beside
            }
        }
    }
    bool saved = platform::SaveScreenshot(window, QString::fromLocal8Bit(argv[1]));
    shell::CAboutDlg about(TranslatedDoctorInfo(), &window);
    saved = platform::SaveScreenshot(about, QString::fromLocal8Bit(argv[2])) && saved;
    return saved ? 0 : 1;
}
