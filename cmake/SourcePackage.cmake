# Read by CPack before it makes any package (CPACK_PROJECT_CONFIG_FILE). For the source package
# (`package_source`) it packs exactly the files git tracks, as the index holds them: they are
# checked out into a stage of their own and that stage is packed, so that no build folder,
# editor file or other untracked file can get in. Without git, or outside a git checkout, the
# source package is refused rather than guessed at.
if(NOT CPACK_INSTALLED_DIRECTORIES STREQUAL CPACK_SOURCE_INSTALLED_DIRECTORIES)
    return()  # a binary package
endif()
if(NOT CPACK_STSKIT_GIT)
    message(FATAL_ERROR "The source package is made from a git checkout, and git is not installed")
endif()
execute_process(
    COMMAND ${CPACK_STSKIT_GIT} -C ${CPACK_STSKIT_SOURCE_DIR} rev-parse --show-toplevel
    OUTPUT_VARIABLE toplevel
    OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE status
    ERROR_QUIET)
file(REAL_PATH "${CPACK_STSKIT_SOURCE_DIR}" source)
if(NOT status EQUAL 0 OR NOT EXISTS "${toplevel}")
    message(FATAL_ERROR "The source package is made from a git checkout, and ${source} is none")
endif()
file(REAL_PATH "${toplevel}" toplevel)
if(NOT toplevel STREQUAL source)
    message(FATAL_ERROR "The source package is made from a git checkout of the suite alone, and "
                        "${source} lies inside the checkout ${toplevel}")
endif()

if(CPACK_PACKAGE_DIRECTORY)
    set(stage ${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/source-files)
else()
    set(stage ${CPACK_STSKIT_BINARY_DIR}/_CPack_Packages/source-files)
endif()
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage})
execute_process(
    COMMAND ${CPACK_STSKIT_GIT} -C ${source} checkout-index --all --prefix=${stage}/
    RESULT_VARIABLE status
    ERROR_VARIABLE error)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "git checkout-index could not stage the tracked files: ${error}")
endif()
set(CPACK_INSTALLED_DIRECTORIES "${stage};/")
set(CPACK_PACKAGING_INSTALL_PREFIX "")  # the binary package's /usr is no folder of the sources
# Every tracked file goes in, one named .gitignore or #notes# too.
set(CPACK_IGNORE_FILES "")
