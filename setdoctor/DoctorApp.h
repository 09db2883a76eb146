// Set Doctor's names and command line.
#pragma once

#include "platform/CommandLine.h"
#include "shell/ProgramInfo.h"

extern const shell::ProgramInfo kDoctorInfo;
extern const platform::ProgramUsage kDoctorUsage;

// The settings file that remembers the folders searched.
inline constexpr char kDoctorSettingsFile[] = "SetDoctor.ini";
