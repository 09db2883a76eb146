// Set Doctor's names and command line.
#include "setdoctor/DoctorApp.h"

const shell::ProgramInfo kDoctorInfo = {
    "Set Doctor",
    STSKIT_VERSION,
    "org.stskit.SetDoctor",
    "&About Set Doctor...",
    "About Set Doctor",
    "Set Doctor Version " STSKIT_VERSION,
    "Free software, release " STSKIT_VERSION "\nLicense: GPL-3.0-or-later",
    20,
    55,
};

const platform::ProgramUsage kDoctorUsage = {
    "setdoctor",  "Finds, relinks and collects the wave samples that .sts sample sets name.",
    "FOLDER|SET", "A folder to open with every set below it, or sample-set files to open.",
    true,
};
