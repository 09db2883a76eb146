// The files Corvane is started with: wave files to make sets from, and the document.
#pragma once

#include <QString>
#include <QStringList>

namespace corvane {

struct StartFiles {
    QStringList waves;      // the files ending in .wav (any case), made absolute, in order
    QStringList documents;  // every other file, as given; Corvane opens at most one
};

// Sorts the command line's files. A wave is told by its name alone, as a drop and the file
// dialog's filter tell it; it need not exist. A relative wave path is made absolute from the
// current directory, so that the sets store full paths.
StartFiles SplitStartFiles(const QStringList& files);

}  // namespace corvane
