// Sorting the command line's files.
#include "creator/StartFiles.h"

#include <QFileInfo>

namespace corvane {

StartFiles SplitStartFiles(const QStringList& files) {
    StartFiles sorted;
    for (const QString& file : files) {
        if (file.endsWith(QStringLiteral(".wav"), Qt::CaseInsensitive)) {
            // absoluteFilePath() works for a missing file and leaves symbolic links unresolved;
            // canonicalFilePath() would give an empty string for a missing wave.
            sorted.waves.push_back(QFileInfo(file).absoluteFilePath());
        } else {
            sorted.documents.push_back(file);
        }
    }
    return sorted;
}

}  // namespace corvane
