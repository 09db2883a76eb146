// Set Doctor's names and command line.
#pragma once

#include "platform/CommandLine.h"
#include "shell/ProgramInfo.h"

extern const shell::ProgramInfo kDoctorInfo;
extern const platform::ProgramUsage kDoctorUsage;
