# The check that every library of the project links what it includes and
# nothing more among the project's own libraries.
#
# `cmake -DGRAPH=<file> -DFOLDERS=<file> -DSOURCE_ROOT=<dir> -P IncludeLinks.cmake`
# reads the link graph (pagemoor_write_link_graph) and the folders file
# ("<target>: <folder under SOURCE_ROOT>", one line a library), reads the
# #include "…" lines of every .h and .cpp file in each library's folder,
# takes an include to belong to the library whose folder its path starts
# with, and fails, naming each fault, when
# - a library includes another's header without linking it directly (it
#   builds only through someone else's link), or
# - a library links one of the project's libraries none of its files includes.
# Libraries named in ALLOWED_UNUSED ("<target>:<link>;…") may keep such a link;
# each one there says why in the caller.

cmake_minimum_required(VERSION 3.25)

foreach(input GRAPH FOLDERS SOURCE_ROOT)
    if(NOT ${input} OR NOT EXISTS "${${input}}")
        message(FATAL_ERROR "Nothing to check: pass -D${input}=<path>")
    endif()
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/TargetGraph.cmake")

pagemoor_read_pairs("${GRAPH}" links_ libraries)
pagemoor_read_pairs("${FOLDERS}" folder_ folder_libraries)

# The owner of an include path: the library with the longest folder that starts it.
function(owner_of path out)
    set(best "")
    set(best_length 0)
    foreach(library ${folder_libraries})
        set(folder "${folder_${library}}")
        string(LENGTH "${folder}" length)
        string(FIND "${path}" "${folder}/" at)
        if(at EQUAL 0 AND length GREATER best_length)
            set(best ${library})
            set(best_length ${length})
        endif()
    endforeach()
    set(${out} "${best}" PARENT_SCOPE)
endfunction()

set(faults "")
foreach(library ${folder_libraries})
    set(folder "${SOURCE_ROOT}/${folder_${library}}")
    file(GLOB_RECURSE files "${folder}/*.h" "${folder}/*.cpp")
    set(included)
    foreach(file ${files})
        file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
        foreach(line ${lines})
            if(NOT line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
                continue()
            endif()
            owner_of("${CMAKE_MATCH_1}" owner)
            if(owner AND NOT owner STREQUAL library)
                if(NOT owner IN_LIST included)
                    list(APPEND included ${owner})
                    file(RELATIVE_PATH where "${SOURCE_ROOT}" "${file}")
                    set(first_${library}_${owner} "${where}")
                endif()
            endif()
        endforeach()
    endforeach()
    foreach(owner ${included})
        if(NOT owner IN_LIST links_${library})
            string(APPEND faults "\n  ${library} includes ${owner} (${first_${library}_${owner}}) without linking it")
        endif()
    endforeach()
    foreach(link ${links_${library}})
        if(link IN_LIST folder_libraries AND NOT link IN_LIST included
           AND NOT "${library}:${link}" IN_LIST ALLOWED_UNUSED)
            string(APPEND faults "\n  ${library} links ${link} but includes none of its headers")
        endif()
    endforeach()
endforeach()

if(faults)
    message(FATAL_ERROR "Libraries whose links do not match their includes:${faults}")
endif()
list(LENGTH folder_libraries count)
message(STATUS "${count} libraries link what they include")
