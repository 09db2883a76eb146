# Takes an install of the suite away again: removes from PREFIX every file that installing this
# build there puts in place, and the suite's own folders once they are empty. What the build
# installs is learnt by installing it into a stage of its own (DESTDIR), so no list kept from an
# earlier install is needed, and nothing but the suite's files is touched.
#
# usage: cmake -DBUILD=BUILD_FOLDER -DPREFIX=PREFIX -P Uninstall.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT BUILD OR NOT PREFIX)
    message(FATAL_ERROR "usage: cmake -DBUILD=BUILD_FOLDER -DPREFIX=PREFIX -P Uninstall.cmake")
endif()
file(REAL_PATH "${PREFIX}" prefix EXPAND_TILDE)

set(stage ${BUILD}/uninstall-stage)
file(REMOVE_RECURSE ${stage})
# An install writes its list of files into the build folder; the stage's list is not kept.
set(manifest ${BUILD}/install_manifest.txt)
if(EXISTS ${manifest})
    file(RENAME ${manifest} ${manifest}.kept)
endif()
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${stage} ${CMAKE_COMMAND} --install ${BUILD}
            --prefix ${prefix}
    OUTPUT_QUIET
    ERROR_VARIABLE error
    RESULT_VARIABLE status)
if(EXISTS ${manifest}.kept)
    file(RENAME ${manifest}.kept ${manifest})
else()
    file(REMOVE ${manifest})
endif()
if(NOT status EQUAL 0)
    file(REMOVE_RECURSE ${stage})
    message(FATAL_ERROR "Could not learn what ${BUILD} installs: ${error}")
endif()

file(GLOB_RECURSE staged LIST_DIRECTORIES false RELATIVE ${stage}${prefix} ${stage}${prefix}/*)
set(removed 0)
foreach(file IN LISTS staged)
    if(EXISTS ${prefix}/${file} OR IS_SYMLINK ${prefix}/${file})
        file(REMOVE ${prefix}/${file})
        message(STATUS "Removed ${prefix}/${file}")
        math(EXPR removed "${removed} + 1")
    endif()
endforeach()
file(REMOVE_RECURSE ${stage})
# The folders that hold the suite's files alone go once no file is left in them.
foreach(folder share/doc/stskit share/stskit)
    file(GLOB_RECURSE left LIST_DIRECTORIES false ${prefix}/${folder}/*)
    if(IS_DIRECTORY ${prefix}/${folder} AND left STREQUAL "")
        file(REMOVE_RECURSE ${prefix}/${folder})
    endif()
endforeach()
message(STATUS "Removed ${removed} files of the suite from ${prefix}")
