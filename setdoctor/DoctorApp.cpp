// Set Doctor's names and command line.
#include "setdoctor/DoctorApp.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QHash>
#include <QString>

namespace {

// The About box's lines as they are translated, with the release put in.
constexpr char kVersionLine[] = QT_TRANSLATE_NOOP("setdoctor", "Set Doctor Version %1");
constexpr char kCredit[] =
    QT_TRANSLATE_NOOP("setdoctor", "Free software, release %1\nLicense: GPL-3.0-or-later");

// A translation kept for as long as the program runs, since the tables hold pointers to their
// texts (one per text and language).
const char* Kept(const QString& text) {
    static QHash<QString, QByteArray> kept;
    auto found = kept.find(text);
    if (found == kept.end()) {
        found = kept.insert(text, text.toUtf8());
    }
    return found->constData();
}

QString Translated(const char* text) {
    return QCoreApplication::translate("setdoctor", text);
}

}  // namespace

const shell::ProgramInfo kDoctorInfo = {
    "Set Doctor",
    STSKIT_VERSION,
    "org.stskit.SetDoctor",
    QT_TRANSLATE_NOOP("setdoctor", "&About Set Doctor..."),
    QT_TRANSLATE_NOOP("setdoctor", "About Set Doctor"),
    "Set Doctor Version " STSKIT_VERSION,
    "Free software, release " STSKIT_VERSION "\nLicense: GPL-3.0-or-later",
    20,
    55,
};

const platform::ProgramUsage kDoctorUsage = {
    "setdoctor",
    QT_TRANSLATE_NOOP("setdoctor",
                      "Finds, relinks and collects the wave samples that .sts sample sets name."),
    QT_TRANSLATE_NOOP("setdoctor", "FOLDER|SET"),
    QT_TRANSLATE_NOOP("setdoctor",
                      "A folder to open with every set below it, or sample-set files to open."),
    true,
};

shell::ProgramInfo TranslatedDoctorInfo() {
    const QString release = QStringLiteral(STSKIT_VERSION);
    shell::ProgramInfo info = kDoctorInfo;
    info.aboutEntry = Kept(Translated(kDoctorInfo.aboutEntry));
    info.aboutCaption = Kept(Translated(kDoctorInfo.aboutCaption));
    info.versionLine = Kept(Translated(kVersionLine).arg(release));
    info.credit = Kept(Translated(kCredit).arg(release));
    return info;
}

platform::ProgramUsage TranslatedDoctorUsage() {
    platform::ProgramUsage usage = kDoctorUsage;
    usage.description = Kept(Translated(kDoctorUsage.description));
    usage.argument = Kept(Translated(kDoctorUsage.argument));
    usage.argumentHelp = Kept(Translated(kDoctorUsage.argumentHelp));
    return usage;
}
