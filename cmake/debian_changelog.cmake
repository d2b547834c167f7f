# Writes the package's changelog in Debian's form, compressed as Debian wants it (gzip -9n: the
# same bytes at every build), from the releases in the AppStream metainfo: one entry per
# release, newest first, each with the release's notes and date.
#
#   cmake -DMETAINFO=<file> -DVERSION=<x.y.z> -DMAINTAINER="Name <mail>" -DOUTPUT=<file.gz>
#         -P debian_changelog.cmake
#
# The newest release must be VERSION, the version the program and the package carry.

foreach(variable METAINFO VERSION MAINTAINER OUTPUT)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "debian_changelog.cmake: ${variable} is not set")
    endif()
endforeach()

file(READ "${METAINFO}" metainfo)
# CMake's lists split at semicolons: the notes' own are kept aside until the text is written.
string(REPLACE ";" "@semicolon@" metainfo "${metainfo}")
# Each <release .../> or <release ...>...</release>, in the file's order (newest first).
string(REGEX MATCHALL "<release [^>/]*(/>|>([^<]|<[^/]|</[^r])*</release>)" releases
       "${metainfo}")
if(NOT releases)
    message(FATAL_ERROR "${METAINFO} lists no <release>: the package's changelog is made from it")
endif()

# Appends "  * <text>" to `entry`, wrapped at 78 columns as Debian's changelogs are.
function(append_item text)
    string(REGEX REPLACE "[ \t\r\n]+" " " text "${text}")
    string(STRIP "${text}" text)
    string(REPLACE " " ";" words "${text}")
    set(line "  *")
    set(out "")
    foreach(word IN LISTS words)
        string(REPLACE "@semicolon@" ";" shown "${line} ${word}")
        string(LENGTH "${shown}" width)
        if(width GREATER 78 AND NOT line STREQUAL "  *" AND NOT line STREQUAL "   ")
            string(APPEND out "${line}\n")
            set(line "   ")
        endif()
        string(APPEND line " ${word}")
    endforeach()
    string(REPLACE "@semicolon@" ";" out "${out}${line}\n")
    set(entry "${entry}${out}" PARENT_SCOPE)
endfunction()

set(changelog "")
set(newest "")
foreach(release IN LISTS releases)
    if(NOT release MATCHES "version=\"([^\"]+)\"")
        message(FATAL_ERROR "${METAINFO}: a <release> without a version")
    endif()
    set(version "${CMAKE_MATCH_1}")
    if(NOT release MATCHES "date=\"([0-9]+-[0-9]+-[0-9]+)\"")
        message(FATAL_ERROR "${METAINFO}: release ${version} has no date=\"YYYY-MM-DD\"")
    endif()
    set(date "${CMAKE_MATCH_1}")
    if(newest STREQUAL "")
        set(newest "${version}")
    endif()
    # Debian's date form, RFC 5322, at noon UTC of the release day.
    execute_process(COMMAND date -u -R -d "${date} 12:00:00 UTC"
                    OUTPUT_VARIABLE stamp OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "${METAINFO}: release ${version}: \"${date}\" is not a date")
    endif()
    string(REGEX MATCHALL "<(p|li)>([^<]*)</(p|li)>" items "${release}")
    set(entry "")
    foreach(item IN LISTS items)
        string(REGEX REPLACE "^<(p|li)>(.*)</(p|li)>$" "\\2" text "${item}")
        append_item("${text}")
    endforeach()
    if(entry STREQUAL "")
        set(entry "  * Version ${version}.\n")
    endif()
    string(APPEND changelog "brasswood (${version}) unstable; urgency=medium\n\n${entry}\n"
           " -- ${MAINTAINER}  ${stamp}\n\n")
endforeach()

if(NOT newest STREQUAL VERSION)
    message(FATAL_ERROR "${METAINFO}: the newest <release> is ${newest}, but the game is version "
                        "${VERSION}: add a <release version=\"${VERSION}\"> with its date and "
                        "notes at the top of <releases>")
endif()

string(STRIP "${changelog}" changelog)
string(REGEX REPLACE "\\.gz$" "" plain "${OUTPUT}")
file(WRITE "${plain}" "${changelog}\n")
execute_process(COMMAND gzip -9n -c "${plain}" OUTPUT_FILE "${OUTPUT}" RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "gzip could not compress ${plain}")
endif()
