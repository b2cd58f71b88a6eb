# The link graph among the project's own libraries (pagemoor_*, tessellor_*),
# and the check that it has no cycle.
#
# At configure time, pagemoor_write_link_graph(<file>) writes one line per
# library, "<target>: <dependency> <dependency>...", naming only the project's
# libraries among its direct links (PUBLIC and PRIVATE alike).
#
# As a script, `cmake -DGRAPH=<file> -P TargetGraph.cmake` reads such a file
# and fails, naming the libraries caught in it, when the links make a cycle.

if(CMAKE_SCRIPT_MODE_FILE)
    cmake_minimum_required(VERSION 3.25)
endif()

set(PAGEMOOR_GRAPH_TARGET_REGEX "^(pagemoor|tessellor)_[A-Za-z0-9_]+$")

function(pagemoor_collect_library_targets dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    set(found)
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        if(target MATCHES "${PAGEMOOR_GRAPH_TARGET_REGEX}" AND type MATCHES "LIBRARY$")
            list(APPEND found ${target})
        endif()
    endforeach()
    get_property(children DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(child ${children})
        pagemoor_collect_library_targets(${child} below)
        list(APPEND found ${below})
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# Writes one line per library, "<target>: <what line_of(<target> <out>) gives>",
# leaving out a library whose line function gives nothing (NOTFOUND).
function(pagemoor_write_library_lines file line_of)
    pagemoor_collect_library_targets(${CMAKE_SOURCE_DIR} targets)
    list(SORT targets)
    set(PAGEMOOR_LIBRARY_TARGETS ${targets})
    set(text "")
    foreach(target ${targets})
        cmake_language(CALL ${line_of} ${target} line)
        if(NOT line STREQUAL "NOTFOUND")
            string(APPEND text "${target}: ${line}\n")
        endif()
    endforeach()
    file(WRITE ${file} "${text}")
endfunction()

# A library's line in the link graph: its direct links among the project's
# libraries (PUBLIC and PRIVATE alike), sorted.
function(pagemoor_link_graph_line target out)
    get_target_property(links ${target} LINK_LIBRARIES)
    set(deps)
    foreach(link ${links})
        if(link IN_LIST PAGEMOOR_LIBRARY_TARGETS)
            list(APPEND deps ${link})
        endif()
    endforeach()
    list(REMOVE_DUPLICATES deps)
    list(SORT deps)
    list(JOIN deps " " deps)
    set(${out} "${deps}" PARENT_SCOPE)
endfunction()

function(pagemoor_write_link_graph file)
    pagemoor_write_library_lines(${file} pagemoor_link_graph_line)
endfunction()

# A library's line in the folders file: its folder under src/; a library
# built from outside src/ has none.
function(pagemoor_library_folder_line target out)
    get_target_property(dir ${target} SOURCE_DIR)
    file(RELATIVE_PATH rel ${PAGEMOOR_SRC_DIR} ${dir})
    if(rel MATCHES "^\\.\\.")
        set(rel NOTFOUND)
    endif()
    set(${out} "${rel}" PARENT_SCOPE)
endfunction()

# Writes one line per library built from src/, "<target>: <its folder under
# src/>", for the check that each links what it includes (IncludeLinks.cmake).
function(pagemoor_write_library_folders file)
    pagemoor_write_library_lines(${file} pagemoor_library_folder_line)
endfunction()

# Reads a file of "<name>: <value> <value>..." lines (as the writers above
# make them): sets <prefix><name> to the list of values for each name, in the
# caller, and <out> to the names in their order. An unreadable line fails.
function(pagemoor_read_pairs file prefix out)
    file(STRINGS "${file}" lines)
    set(names)
    foreach(line ${lines})
        if(NOT line MATCHES "^([^:]+):(.*)$")
            message(FATAL_ERROR "Unreadable line in ${file}: ${line}")
        endif()
        set(name ${CMAKE_MATCH_1})
        string(STRIP "${CMAKE_MATCH_2}" value)
        string(REGEX REPLACE " +" ";" value "${value}")
        list(APPEND names ${name})
        set(${prefix}${name} ${value} PARENT_SCOPE)
    endforeach()
    set(${out} ${names} PARENT_SCOPE)
endfunction()

# Removes from `remaining` (in the caller) every node none of whose edges
# (the lists <prefix><node>) leads to a node still remaining, repeatedly.
function(pagemoor_graph_prune prefix)
    set(progress TRUE)
    while(progress AND remaining)
        set(progress FALSE)
        set(next)
        foreach(node ${remaining})
            set(blocked FALSE)
            foreach(other ${${prefix}${node}})
                if(other IN_LIST remaining)
                    set(blocked TRUE)
                    break()
                endif()
            endforeach()
            if(blocked)
                list(APPEND next ${node})
            else()
                set(progress TRUE)
            endif()
        endforeach()
        set(remaining ${next})
    endwhile()
    set(remaining ${remaining} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    if(NOT GRAPH OR NOT EXISTS "${GRAPH}")
        message(FATAL_ERROR "No link graph to check: pass -DGRAPH=<file> (written at configure time)")
    endif()
    pagemoor_read_pairs("${GRAPH}" deps_ nodes)
    if(NOT nodes)
        message(FATAL_ERROR "The link graph in ${GRAPH} names no library")
    endif()
    foreach(node ${nodes})
        foreach(dep ${deps_${node}})
            list(APPEND linkedby_${dep} ${node})
        endforeach()
    endforeach()
    # Takes away every library whose links all lead to libraries already taken
    # away, until none is left to take: what stays links in a cycle or into
    # one. The same on the links turned round leaves the cycles alone.
    set(remaining ${nodes})
    pagemoor_graph_prune(deps_)
    pagemoor_graph_prune(linkedby_)
    if(remaining)
        set(report "")
        foreach(node ${remaining})
            set(inside)
            foreach(dep ${deps_${node}})
                if(dep IN_LIST remaining)
                    list(APPEND inside ${dep})
                endif()
            endforeach()
            list(JOIN inside ", " inside)
            string(APPEND report "\n  ${node} -> ${inside}")
        endforeach()
        message(FATAL_ERROR "The project's libraries link in a cycle:${report}")
    endif()
    list(LENGTH nodes count)
    message(STATUS "No cycle among ${count} libraries")
endif()
