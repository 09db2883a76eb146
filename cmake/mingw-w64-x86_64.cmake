# Cross-builds for 64-bit Windows with Debian's MinGW-w64 compiler, and runs the programs it makes
# (tests, test discovery, the example generator) under Wine.
#
# The POSIX threading flavour of the compiler is used: its standard library has std::thread and
# std::mutex, which GoogleTest needs. Everything is linked statically, so the executables run
# under Wine without any MinGW DLL beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triplet}-g++-posix)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Headers and libraries come from the MinGW sysroot. CLI11 and nlohmann-json are header-only and
# Debian installs them once for every target, under /usr; their package files name /usr/include,
# which must not reach a Windows compile (glibc's headers would shadow MinGW's). So the package
# files and the two header folders are staged in the build folder, and that stage is the second
# root searched: find_package finds the packages there and they name only their own headers.
set(mingw_stage ${CMAKE_BINARY_DIR}/mingw-host-headers)
if(NOT CMAKE_IN_TRY_COMPILE)
    foreach(package CLI11 nlohmann_json)
        if(EXISTS /usr/share/cmake/${package})
            file(COPY /usr/share/cmake/${package} DESTINATION ${mingw_stage}/share/cmake)
        endif()
    endforeach()
    foreach(headers CLI nlohmann)
        if(EXISTS /usr/include/${headers} AND NOT EXISTS ${mingw_stage}/include/${headers})
            file(MAKE_DIRECTORY ${mingw_stage}/include)
            file(CREATE_LINK /usr/include/${headers} ${mingw_stage}/include/${headers} SYMBOLIC)
        endif()
    endforeach()
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triplet} ${mingw_stage})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(STSKIT_WINE NAMES wine64 wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${STSKIT_WINE})
