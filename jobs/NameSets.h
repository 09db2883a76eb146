// Naming sets after their files: each set's 12-code SetName derived from its file name, as
// Corvane names the sets it makes.
#pragma once

#include <string>
#include <vector>

#include "jobs/BatchRun.h"
#include "jobs/RunOptions.h"

namespace jobs {

// Writes into each set the SetName that its file name gives (DeriveSetName: the name without its
// last four characters, uppercased, at most 12 codes, filled with blanks). A set too short to
// hold SetName is refused; a failing set does not stop the batch. Each SetRun that did not end
// Done has its text in FailureText.
BatchRun NameSets(const std::vector<std::string>& sets, const RunOptions& options = {});

}  // namespace jobs
