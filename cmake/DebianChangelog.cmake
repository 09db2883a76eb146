# Writes the changelog in Debian's form from NEWS, one entry for each release, newest first.
#
# usage: cmake -DNEWS=NEWS -DOUTPUT=FILE -DPACKAGE=NAME -DVERSION=X.Y.Z -DMAINTAINER="Name <address>"
#              -P DebianChangelog.cmake
#
# A release in NEWS is a heading "PACKAGE VERSION (YYYY-MM-DD)", a line of dashes under it, then
# items: "- text" starts one, lines indented by two spaces go on with it, and blank lines part
# groups of items. Anything else, an item line too long for a changelog, or a newest release that
# is not VERSION stops the build, so that NEWS cannot drift from the release it describes.
cmake_minimum_required(VERSION 3.25)

set(weekdays Sun Mon Tue Wed Thu Fri Sat)
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
# Day-of-month offsets of Sakamoto's weekday rule, January first.
set(month_offsets 0 3 2 5 0 3 5 1 4 6 2 4)

# The date in the form Debian's changelog takes (RFC 2822), at noon UTC of the release's day.
function(changelog_date year month day out)
    math(EXPR index "${month} - 1")
    list(GET month_offsets ${index} offset)
    set(y ${year})
    if(month LESS 3)
        math(EXPR y "${y} - 1")
    endif()
    math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${offset} + ${day}) % 7")
    list(GET weekdays ${weekday} weekday_name)
    list(GET months ${index} month_name)
    set(${out} "${weekday_name}, ${day} ${month_name} ${year} 12:00:00 +0000" PARENT_SCOPE)
endfunction()

file(STRINGS ${NEWS} lines ENCODING UTF-8)
set(text "")
set(entry "")
set(newest "")
set(line_number 0)
# Closes the entry being read: its items, then the maintainer's signature.
macro(close_entry)
    if(NOT entry STREQUAL "")
        string(REGEX REPLACE "\n+$" "" body "${body}")
        string(APPEND text "${entry}\n\n${body}\n\n -- ${MAINTAINER}  ${date}\n")
    endif()
endmacro()
foreach(line IN LISTS lines)
    math(EXPR line_number "${line_number} + 1")
    string(LENGTH "  ${line}" width)
    if(line MATCHES "^${PACKAGE} ([0-9][0-9A-Za-z.+~]*) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")
        close_entry()
        set(release ${CMAKE_MATCH_1})
        math(EXPR month "${CMAKE_MATCH_3}")
        math(EXPR day "${CMAKE_MATCH_4}")
        changelog_date(${CMAKE_MATCH_2} ${month} ${day} date)
        if(newest STREQUAL "")
            set(newest ${release})
        else()
            string(APPEND text "\n")
        endif()
        set(entry "${PACKAGE} (${release}) unstable; urgency=medium")
        set(body "")
    elseif(entry STREQUAL "")
        # The file's own heading, before the first release.
    elseif(line MATCHES "^-+$" AND body STREQUAL "")
        # The heading's underline.
    elseif(width GREATER 80)
        message(FATAL_ERROR "${NEWS}:${line_number}: longer than the 78 characters a changelog "
                            "leaves a line of an item")
    elseif(line MATCHES "^- (.*)$")
        string(APPEND body "  * ${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^  ([^ ].*)$")
        set(continued "${CMAKE_MATCH_1}")
        if(body STREQUAL "" OR body MATCHES "\n\n$")
            message(FATAL_ERROR "${NEWS}:${line_number}: a continued line with no item before it")
        endif()
        string(APPEND body "    ${continued}\n")
    elseif(line STREQUAL "")
        if(NOT body STREQUAL "" AND NOT body MATCHES "\n\n$")
            string(APPEND body "\n")
        endif()
    else()
        message(FATAL_ERROR "${NEWS}:${line_number}: not an item (\"- \"), its continuation "
                            "(two spaces) or a release's heading: ${line}")
    endif()
endforeach()
close_entry()

if(NOT newest STREQUAL VERSION)
    message(FATAL_ERROR "${NEWS} does not begin with release ${VERSION}: its newest is "
                        "'${newest}'")
endif()
file(WRITE ${OUTPUT} "${text}")
