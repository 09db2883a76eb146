// The About box: version line, credit and OK.
#include "creator/AboutDlg.h"

#include <QCoreApplication>
#include <QHash>

#include "creator/Resources.h"

namespace {

// The credit line as the table holds it, with the release in it, and as it is translated.
constexpr char kCreditText[] =
    QT_TRANSLATE_NOOP("corvane", "Free software, release %1\nLicense: GPL-3.0-or-later");

// `text` of dialog 100 in the installed language.
QString Translated(const char* text) {
    const QString release = QStringLiteral(STSKIT_VERSION);
    if (QString::fromUtf8(text) == QString::fromUtf8(kCreditText).arg(release)) {
        return QCoreApplication::translate("corvane", kCreditText).arg(release);
    }
    return QCoreApplication::translate("corvane", text);
}

// Dialog 100 with its caption and texts in the installed language. The table keeps pointers to
// its texts, so each translation is kept for as long as the program runs (one per text and
// language).
platform::DialogTemplate TranslatedDialog100() {
    static QHash<QString, QByteArray> kept;
    const auto keep = [](const QString& text) {
        auto found = kept.find(text);
        if (found == kept.end()) {
            found = kept.insert(text, text.toUtf8());
        }
        return found->constData();
    };
    platform::DialogTemplate table = corvane::kDialog100;
    table.caption = keep(Translated(table.caption));
    for (platform::ControlTemplate& control : table.controls) {
        control.text = keep(Translated(control.text));
    }
    return table;
}

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : TableDialog(TranslatedDialog100(), parent) {
    setWindowIcon(corvane::CorvaneIcon());
}
