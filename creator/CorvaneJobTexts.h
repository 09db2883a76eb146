// The texts the conversion gives for each wave, as patterns of their English words, so that
// platform::TranslateJobText can put them into the installed language.
#pragma once

#include <QtGlobal>

namespace corvane {

// clang-format off
inline constexpr const char* kCorvaneJobTexts[] = {
    QT_TRANSLATE_NOOP("jobs", "Could not open newly created file"),
    QT_TRANSLATE_NOOP("jobs", "Write error"),
    QT_TRANSLATE_NOOP("jobs", "Could not open the template file %1. Operation aborted"),
    QT_TRANSLATE_NOOP("jobs", "The template file %1 is shorter than %2 bytes. Operation aborted"),
    QT_TRANSLATE_NOOP("jobs", "The file name in %1 is too short. No set was made for it"),
    QT_TRANSLATE_NOOP("jobs", "An empty path cannot be stored in a .sts file. No set was made for it"),
    QT_TRANSLATE_NOOP("jobs", "The path %1 is longer than %2 characters. No set was made for it"),
    QT_TRANSLATE_NOOP("jobs", "The path %1 contains CW, which a .sts file cannot store. No set was made for it"),
    QT_TRANSLATE_NOOP("jobs", "The path %1 would form CW with the bytes beside it, which a .sts file cannot store. No set was made for it"),
    QT_TRANSLATE_NOOP("jobs", "The set for %1 would replace that file itself. No set was made for it"),
    QT_TRANSLATE_NOOP("jobs", "The set for %1 would replace the template %2. No set was made for it"),
    QT_TRANSLATE_NOOP("jobs", "The file %1 is in use by another program. No set was made for it"),
    QT_TRANSLATE_NOOP("jobs", "Could not write the file %1. No set was made for it"),
    QT_TRANSLATE_NOOP("jobs", "Could not create the file %1"),
    QT_TRANSLATE_NOOP("jobs", "The file %1 was made but could not be flushed to the disk, so it may be lost if the power fails"),
    QT_TRANSLATE_NOOP("jobs", "Cancelled after %1 of %2 wave files; nothing was written"),
    QT_TRANSLATE_NOOP("jobs", "Cancelled after %1 of %2 wave files; %3 sets were made. No set was made for %4 or the ones after it"),
};
// clang-format on

}  // namespace corvane
