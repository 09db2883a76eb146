// Naming sets after their files, one transform on the runner.
#include "jobs/NameSets.h"

#include "jobs/Conversion.h"
#include "jobs/Run.h"
#include "sts/Layout.h"
#include "sts/SystemPath.h"

namespace jobs {

BatchRun NameSets(const std::vector<std::string>& sets, const RunOptions& options) {
    return EditSets(
        sets,
        [&](std::FILE* file, std::size_t index) {
            if (std::fseek(file, sts::kSetNameOffset + sts::kSetNameLength - 1, SEEK_SET) != 0 ||
                std::fgetc(file) == EOF) {
                return Edit::Refuse(1, "The .sts file " + sets[index] +
                                           " is too short to hold a set name. It was left as it "
                                           "was");
            }
            // The file name alone, after a separator: a path given without a folder names it too.
            const std::string name = "/" + sts::TextOf(sts::PathOf(sets[index]).filename());
            if (!WriteSetName(file, DeriveSetName(name))) {
                return Edit::Refuse(1, "Could not write the set name into the working copy of " +
                                           sets[index] + ". It was left as it was");
            }
            return Edit{};
        },
        options, StopRule::GoOn);
}

}  // namespace jobs
