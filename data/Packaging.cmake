# The Debian package of the suite, made with `cpack -G DEB` in the build folder: the five
# programs and all that data/ installs, under /usr.
set(CPACK_PACKAGE_NAME stskit)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sample-set (.sts) file tools for a software sampler")
set(CPACK_PACKAGE_DESCRIPTION
    "Four desktop programs and a command-line tool that prepare and edit the .sts\n\
sample-set files of a software sampler: Valdry writes volumes and outputs into\n\
many sets at once, Corvane makes a new set from each wave file, Mellish adds\n\
wave samples to the empty keygroups of a set, Set Doctor finds the missing\n\
waves of sets, relinks and collects them, and stskit does the same from the\n\
command line and shows what a set holds.")
# CPACK_PACKAGE_CONTACT, the Maintainer field, and STSKIT_HOMEPAGE are set in data/.
if(NOT STSKIT_HOMEPAGE STREQUAL "")
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${STSKIT_HOMEPAGE})
endif()
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The programs are stripped in the package only, by cmake/StripPackage.cmake.
set(CPACK_STSKIT_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/StripPackage.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries (Qt 6 Widgets, Gui, Core, the C++ run time) are found by dpkg-shlibdeps;
# Qt's platform plugins are loaded at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
# Set Doctor built with Qt Multimedia plays waves through GStreamer, whose Qt backend needs the
# base plugins to start at all and the good ones to read a wave.
if(Qt6Multimedia_FOUND)
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", gstreamer1.0-plugins-base")
    set(STSKIT_PLAYBACK_RECOMMENDS ", gstreamer1.0-plugins-good")
endif()
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "shared-mime-info, desktop-file-utils, hicolor-icon-theme${STSKIT_PLAYBACK_RECOMMENDS}")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")

# The source package, `cmake --build build --target package_source`: stskit-VERSION.tar.gz with
# the files git tracks and nothing else (cmake/SourcePackage.cmake).
find_program(STSKIT_GIT git)
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION})
set(CPACK_STSKIT_GIT ${STSKIT_GIT})
set(CPACK_STSKIT_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_STSKIT_BINARY_DIR ${PROJECT_BINARY_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/SourcePackage.cmake)

include(CPack)
