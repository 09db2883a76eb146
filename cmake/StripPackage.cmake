# Run by CPack on the package's staging folder, before it is packed: strips the programs as
# Debian's dh_strip does, of their symbols and of the .comment and .note sections, which a plain
# strip keeps and lintian names. The build folder's programs keep their debugging information.
if(NOT EXISTS "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/bin")
    return()  # a source package: nothing built in it
endif()
if(NOT CPACK_STSKIT_STRIP)
    message(FATAL_ERROR "No strip program was found to strip the package's programs")
endif()
file(GLOB programs LIST_DIRECTORIES false
     "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/bin/*")
foreach(program IN LISTS programs)
    execute_process(
        COMMAND ${CPACK_STSKIT_STRIP} --remove-section=.comment --remove-section=.note ${program}
        RESULT_VARIABLE status
        ERROR_VARIABLE error)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "Stripping ${program} failed: ${error}")
    endif()
endforeach()
