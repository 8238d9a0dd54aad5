# Helpers that keep every subsystem's CMakeLists short and alike.

set(HALVERIN_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers -Winvalid-pch)

# JUCE's headers (and GoogleTest's, in a test) were most of a source's compile time: they are
# parsed once for the libraries and once for the test programs, and each target reuses the one
# of its kind. A compiled header only holds for code built the same position-independent way, so
# the libraries (-fPIC) and the test programs (-fPIE) each have an owner of their own. The
# fuzzing build (clang) parses them as before.
set(HALVERIN_PRECOMPILED_HEADERS <juce_audio_processors/juce_audio_processors.h>)

function(halverin_precompiled_header_owner name)
  if(TARGET ${name})
    return()
  endif()
  add_library(${name} OBJECT "${PROJECT_SOURCE_DIR}/cmake/PrecompiledHeaderOwner.cpp")
  target_compile_options(${name} PRIVATE ${HALVERIN_WARNINGS})
  target_link_libraries(${name} PRIVATE juce_shared ${ARGN})
  set(headers ${HALVERIN_PRECOMPILED_HEADERS})
  if(ARGN)
    list(APPEND headers <gtest/gtest.h> <gmock/gmock.h>)
  endif()
  target_precompile_headers(${name} PRIVATE ${headers})
endfunction()

function(halverin_use_precompiled_header name owner)
  if(HALVERIN_FUZZ)
    return()
  endif()
  if(owner STREQUAL "halverin_test_headers")
    halverin_precompiled_header_owner(${owner} GTest::gtest GTest::gmock)
    # An object library is built -fPIC; the test programs it serves are not.
    set_target_properties(${owner} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(${owner} PRIVATE -fPIE)
  else()
    halverin_precompiled_header_owner(${owner})
  endif()
  target_precompile_headers(${name} REUSE_FROM ${owner})
endfunction()

# halverin_library(<name> SOURCES ... [DEPENDS ...] [NO_JUCE])
function(halverin_library name)
  cmake_parse_arguments(arg "NO_JUCE" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${arg_SOURCES})
  set_property(GLOBAL APPEND PROPERTY HALVERIN_LIBRARIES ${name})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_compile_options(${name} PRIVATE ${HALVERIN_WARNINGS})
  if(NOT arg_NO_JUCE)
    target_link_libraries(${name} PUBLIC juce_shared)
    halverin_use_precompiled_header(${name} halverin_library_headers)
  endif()
  if(arg_DEPENDS)
    target_link_libraries(${name} PUBLIC ${arg_DEPENDS})
  endif()
endfunction()

# The tests' own launcher: it gives a case marked HALVERIN_OWN_DISPLAY=1 an X server of its own.
set(HALVERIN_TEST_LAUNCHER "${PROJECT_SOURCE_DIR}/tests/support/own_display.sh")
# What every case finds in its environment.
set(HALVERIN_TEST_ENVIRONMENT "HALVERIN_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data")

# halverin_test(<name> LABEL <label>... SOURCES ... [DEPENDS ...] [OWN_DISPLAY] [REAL_TIME])
# One GoogleTest program per subsystem folder; its cases are registered with ctest under each
# label given. OWN_DISPLAY runs each case on an X server of its own, for cases that click, type at
# or grab a real window, which on a shared display another case's window would take. REAL_TIME
# makes each case take one of the machine's real-time places (the resource "real_time" of the
# resource spec file scripts/test.sh gives ctest), for cases that play in real time and miss
# blocks on a machine too busy with others like them; they carry the label "real-time".
function(halverin_test name)
  cmake_parse_arguments(arg "OWN_DISPLAY;REAL_TIME" "" "LABEL;SOURCES;DEPENDS" ${ARGN})
  list(GET arg_LABEL 0 first_label)
  set(extra_properties)
  if(arg_REAL_TIME)
    # A high cost has ctest start them first on a run with no timings of its own yet (a fresh
    # checkout): their places are what the whole run waits for.
    set(extra_properties RESOURCE_GROUPS "real_time:1" COST 500)
    # The sanitizer passes run these after the rest, on a machine left to them.
    list(APPEND arg_LABEL real-time)
  endif()
  add_executable(${name} ${arg_SOURCES})
  # Wildcard patterns such as "????-??-??" are common in the tests.
  target_compile_options(${name} PRIVATE ${HALVERIN_WARNINGS} -Wno-trigraphs)
  target_link_libraries(${name} PRIVATE halverin_test_support ${arg_DEPENDS} GTest::gtest GTest::gmock)
  halverin_use_precompiled_header(${name} halverin_test_headers)
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${HALVERIN_TEST_LAUNCHER}")
  # One variable only: the properties are a list, so a second "A=B" would stand as a property of
  # its own. The tests find the built programs beside themselves (HALVERIN_BIN is for a run by hand).
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${first_label}" TIMEOUT 120 ENVIRONMENT "${HALVERIN_TEST_ENVIRONMENT}"
               ${extra_properties})
  # A list would not survive the discovery script's splitting of the properties: the cases get
  # every label once ctest has read them, from a script of their own that runs after discovery's.
  list(LENGTH arg_LABEL label_count)
  if(label_count GREATER 1)
    set(labels_script "${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake")
    file(WRITE "${labels_script}"
         "if(DEFINED ${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${arg_LABEL}\")\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${labels_script}")
  endif()
  if(arg_OWN_DISPLAY)
    halverin_own_display_cases(${name} ".")
  endif()
endfunction()

# halverin_own_display_cases(<test program> <case prefix>...)
# Runs the named cases of a test program each on an X server of its own ("." names them all),
# for cases on the display that the pointer or keys of another test's window would reach.
function(halverin_own_display_cases name)
  halverin_case_property(${name} own_display ENVIRONMENT "${HALVERIN_TEST_ENVIRONMENT};HALVERIN_OWN_DISPLAY=1" ${ARGN})
endfunction()

# halverin_jack_cases(<test program> <case prefix>...)
# The named cases start a JACK dummy server, which the test programs of the whole machine take
# turns with (tests/support/JackDummyServer.h): the suite runs one of them at a time (the
# resource "jack", of one place), so that none spends its time limit waiting for a turn that
# another case of the same run holds. A case of them that plays in real time takes no real-time
# place besides: one at a time, it would otherwise wait for a place whenever the real-time cases
# hold them all, and the run would end with the JACK cases left one after another.
function(halverin_jack_cases name)
  halverin_case_property(${name} jack RESOURCE_GROUPS "jack:1" ${ARGN})
  # They run one after another, so a run that starts them last ends with them alone: a high cost
  # has ctest start them first, before it has timings of its own.
  halverin_case_property(${name} jack_first COST 1000 ${ARGN})
endfunction()

# Sets one property of the cases whose names start with one of the prefixes (regular
# expressions), from a script of the program's own that ctest runs after discovery's.
function(halverin_case_property name tag property value)
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}_${tag}.cmake")
  set(body "if(DEFINED ${name}_TESTS)\n  foreach(case IN LISTS ${name}_TESTS)\n")
  foreach(prefix ${ARGN})
    string(APPEND body "    if(case MATCHES \"^${prefix}\")\n"
                       "      set_tests_properties(\${case} PROPERTIES ${property} \"${value}\")\n    endif()\n")
  endforeach()
  string(APPEND body "  endforeach()\nendif()\n")
  file(WRITE "${script}" "${body}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()
