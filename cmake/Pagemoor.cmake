# Helpers shared by every target of the project.
#
# pagemoor_add_library(<name> [SOURCES ...] [LIBS ...] [PRIVATE_LIBS ...])
#   A static library of one subsystem. Without SOURCES it takes every .cpp, .h
#   and .qrc file in the calling folder and below. Headers are included by their
#   path under src/, e.g. #include "tessellor/storage/StorageEntity.h".
#   The large widget libraries (PAGEMOOR_UNITY_TARGETS) compile their files in
#   batches of ten (PAGEMOOR_UNITY_BUILD): one compiler run reads the Qt
#   headers once for the batch. A file whose file-local names clash with a
#   neighbour's is listed in PAGEMOOR_UNITY_ALONE and compiled on its own.
#
# pagemoor_add_test(<name> [SOURCES ...] [LIBS ...] [WEBENGINE] [ON_DISPLAY] [TIMEOUT s] [CASES ...])
#   With CASES, the program's parameterised tests are registered one CTest
#   test per case, <name>_<case>, each running the tests whose name ends in
#   /<case>, side by side and each within TIMEOUT.
#   A GoogleTest program registered with CTest, labelled with its area (the
#   first folder under tests/). Widget tests run offscreen; WEBENGINE tests run
#   on the xcb platform and need a display (the test command starts Xvfb).
#   ON_DISPLAY tests run there too, for what only a real window system does
#   (which of two overlapping windows the pointer is over); they run alone.
#   Tests compile with -Werror=unused-result: every wait's result is checked.
#   Each test's TMPDIR is build/test-tmp/<name>/, in which the test main makes
#   a fresh folder for every run; pictures saved for people to look at go to
#   build/test-artifacts/<name>/ (PAGEMOOR_TEST_ARTIFACTS). A missing source
#   fails the configure step.
#
# pagemoor_add_benchmark(<name> [SOURCES ...] [LIBS ...])
#   A Google Benchmark program built into build/bench/, never run by the tests.

set(PAGEMOOR_SRC_DIR ${CMAKE_SOURCE_DIR}/src)

# Libraries compiled in batches, and files kept out of the batches, by file name.
set(PAGEMOOR_UNITY_TARGETS pagemoor_controls pagemoor_views pagemoor_shell)
set(PAGEMOOR_UNITY_ALONE
    MainMenu.cpp PresentError.cpp Storyboard.cpp) # each has a file-local tr()

function(pagemoor_use_unity_build target)
    if(NOT PAGEMOOR_UNITY_BUILD OR NOT target IN_LIST PAGEMOOR_UNITY_TARGETS)
        return()
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 10)
    get_target_property(sources ${target} SOURCES)
    foreach(source ${sources})
        get_filename_component(leaf ${source} NAME)
        if(leaf IN_LIST PAGEMOOR_UNITY_ALONE)
            set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
    endforeach()
endfunction()

function(pagemoor_use_pch target)
    if(NOT PAGEMOOR_NO_PCH)
        target_precompile_headers(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch.h)
    endif()
endfunction()

function(pagemoor_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PRIVATE_LIBS" ${ARGN})
    if(NOT ARG_SOURCES)
        file(GLOB_RECURSE ARG_SOURCES CONFIGURE_DEPENDS
            ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
            ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    endif()
    if(NOT ARG_SOURCES)
        # A subsystem that has no code yet still gives its target to those that link it.
        set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
        file(WRITE ${stub} "// ${name} has no sources yet.\n")
        set(ARG_SOURCES ${stub})
    endif()
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PAGEMOOR_SRC_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
    pagemoor_use_pch(${name})
    pagemoor_use_unity_build(${name})
endfunction()

function(pagemoor_test_area out)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE "/" ";" parts "${rel}")
    list(GET parts 0 area)
    set(${out} ${area} PARENT_SCOPE)
endfunction()

# The environment of test <name> on Qt platform <platform> (offscreen or xcb):
# its own temporary and artifact folders under the build folder.
function(pagemoor_test_environment name platform)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT
        "QT_QPA_PLATFORM=${platform};QT_LOGGING_RULES=qt.qpa.*=false;PAGEMOOR_SOURCE_DIR=${CMAKE_SOURCE_DIR};TMPDIR=${CMAKE_BINARY_DIR}/test-tmp/${name};PAGEMOOR_TEST_ARTIFACTS=${CMAKE_BINARY_DIR}/test-artifacts/${name}")
endfunction()

# A test that ignores what a wait gave (QTest::qWaitFor, a helper's wait)
# goes on as if the state it waited for had come: in tests that is an error.
function(pagemoor_check_waits target)
    target_compile_options(${target} PRIVATE -Werror=unused-result)
endfunction()

function(pagemoor_add_test name)
    cmake_parse_arguments(ARG "WEBENGINE;ON_DISPLAY" "TIMEOUT;SHARDS" "SOURCES;LIBS;CASES" ${ARGN})
    if(ARG_WEBENGINE)
        set(ARG_ON_DISPLAY TRUE)
    endif()
    if(NOT ARG_SOURCES)
        set(ARG_SOURCES ${name}.cpp)
    endif()
    foreach(source ${ARG_SOURCES})
        if(NOT IS_ABSOLUTE ${source} AND NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${source})
            message(FATAL_ERROR "Test ${name}: ${source} is missing")
        endif()
    endforeach()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} pagemoor_test_main)
    pagemoor_check_waits(${name})
    # One precompiled header for all test programs: gtest, the Qt widgets.
    # Not for the file of generated meta-object code, nearly always empty in a
    # test: loading the header would cost more than compiling it.
    if(NOT PAGEMOOR_NO_PCH)
        target_precompile_headers(${name} REUSE_FROM pagemoor_test_pch)
        set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp
            PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
    pagemoor_test_area(area)
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    if(ARG_ON_DISPLAY)
        set(platform xcb)
    else()
        set(platform offscreen)
    endif()
    set(tests ${name})
    set(filters "")
    if(ARG_CASES)
        set(tests "")
        foreach(case ${ARG_CASES})
            list(APPEND tests ${name}_${case})
            list(APPEND filters --gtest_filter=*/${case})
        endforeach()
    elseif(ARG_SHARDS)
        # A long program runs in shards side by side, each a share of its
        # tests, each within the timeout.
        set(tests "")
        foreach(shard RANGE 1 ${ARG_SHARDS})
            list(APPEND tests ${name}_${shard})
        endforeach()
    endif()
    foreach(test ${tests})
        set(arguments "")
        if(ARG_CASES)
            list(POP_FRONT filters arguments)
        endif()
        if(ARG_ON_DISPLAY)
            # On an X display of its own, so that display tests run side by side.
            add_test(NAME ${test} COMMAND ${CMAKE_SOURCE_DIR}/tests/support/own-display.sh $<TARGET_FILE:${name}> ${arguments})
        else()
            add_test(NAME ${test} COMMAND ${name} ${arguments})
        endif()
        set_tests_properties(${test} PROPERTIES LABELS "${area}" TIMEOUT ${ARG_TIMEOUT})
        pagemoor_test_environment(${test} ${platform})
        if(ARG_SHARDS)
            string(REGEX REPLACE ".*_" "" shard ${test})
            math(EXPR index "${shard} - 1")
            set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}")
        endif()
        if(ARG_ON_DISPLAY)
            # A web engine is several busy processes: such a test counts for more
            # than one of ctest's jobs.
            set_tests_properties(${test} PROPERTIES PROCESSORS 2)
        endif()
    endforeach()
endfunction()

function(pagemoor_add_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    if(NOT ARG_SOURCES)
        set(ARG_SOURCES ${name}.cpp)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
    # What the benchmarks share (BenchSupport.h).
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/bench)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# Adds every subfolder of `dir` that has a CMakeLists.txt, so a new subsystem
# only needs its own folder.
function(pagemoor_add_subfolders dir)
    cmake_parse_arguments(ARG "" "" "EXCEPT" ${ARGN})
    file(GLOB children LIST_DIRECTORIES true ${dir}/*)
    list(SORT children)
    foreach(child ${children})
        get_filename_component(leaf ${child} NAME)
        if(leaf IN_LIST ARG_EXCEPT)
            continue()
        endif()
        if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()
