# The check that docs/architecture.md stays true to the build: every library
# of the project (the folders file of pagemoor_write_library_folders) is named
# in its drawing of the targets by its folder's last name.
#
# `cmake -DFOLDERS=<file> -DDOC=<docs/architecture.md> -P ArchitectureDoc.cmake`

cmake_minimum_required(VERSION 3.25)

foreach(input FOLDERS DOC)
    if(NOT ${input} OR NOT EXISTS "${${input}}")
        message(FATAL_ERROR "Nothing to check: pass -D${input}=<path>")
    endif()
endforeach()

file(READ "${DOC}" doc)
# The drawing: the first fenced block after the "## Targets" heading.
string(FIND "${doc}" "## Targets" at)
if(at LESS 0)
    message(FATAL_ERROR "${DOC} has no \"## Targets\" section")
endif()
string(SUBSTRING "${doc}" ${at} -1 doc)
string(REGEX MATCH "```[^`]*```" drawing "${doc}")
if(NOT drawing)
    message(FATAL_ERROR "${DOC} draws no targets under \"## Targets\"")
endif()

file(STRINGS "${FOLDERS}" lines)
set(missing "")
foreach(line ${lines})
    if(NOT line MATCHES "^([^:]+): *(.*)$")
        continue()
    endif()
    set(library "${CMAKE_MATCH_1}")
    set(folder "${CMAKE_MATCH_2}")
    get_filename_component(leaf "${folder}" NAME)
    if(NOT drawing MATCHES "(^|[^A-Za-z0-9_])${leaf}([^A-Za-z0-9_]|$)")
        string(APPEND missing "\n  ${library} (${folder})")
    endif()
endforeach()
if(missing)
    message(FATAL_ERROR "docs/architecture.md does not draw these libraries:${missing}")
endif()
message(STATUS "docs/architecture.md draws every library")
