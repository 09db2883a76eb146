// Set Doctor's names and command line.
#pragma once

#include "platform/CommandLine.h"
#include "shell/ProgramInfo.h"

extern const shell::ProgramInfo kDoctorInfo;
extern const platform::ProgramUsage kDoctorUsage;

// The same in the installed language (the name, which also names the settings, stays). Their
// texts last as long as the program.
shell::ProgramInfo TranslatedDoctorInfo();
platform::ProgramUsage TranslatedDoctorUsage();

// The settings file that remembers the folders searched.
inline constexpr char kDoctorSettingsFile[] = "SetDoctor.ini";
