# Helpers that keep every subsystem's CMakeLists short and alike.

set(HALVERIN_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)

# halverin_library(<name> SOURCES ... [DEPENDS ...] [NO_JUCE])
function(halverin_library name)
  cmake_parse_arguments(arg "NO_JUCE" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${arg_SOURCES})
  set_property(GLOBAL APPEND PROPERTY HALVERIN_LIBRARIES ${name})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_compile_options(${name} PRIVATE ${HALVERIN_WARNINGS})
  if(NOT arg_NO_JUCE)
    target_link_libraries(${name} PUBLIC juce_shared)
  endif()
  if(arg_DEPENDS)
    target_link_libraries(${name} PUBLIC ${arg_DEPENDS})
  endif()
endfunction()

# halverin_test(<name> LABEL <label>... SOURCES ... [DEPENDS ...] [SERIAL])
# One GoogleTest program per subsystem folder; its cases are registered with ctest under each
# label given. SERIAL runs each case alone, for tests that play in real time and must not share
# the machine.
function(halverin_test name)
  cmake_parse_arguments(arg "SERIAL" "" "LABEL;SOURCES;DEPENDS" ${ARGN})
  list(GET arg_LABEL 0 first_label)
  set(extra_properties)
  if(arg_SERIAL)
    set(extra_properties RUN_SERIAL TRUE)
  endif()
  add_executable(${name} ${arg_SOURCES})
  # Wildcard patterns such as "????-??-??" are common in the tests.
  target_compile_options(${name} PRIVATE ${HALVERIN_WARNINGS} -Wno-trigraphs)
  target_link_libraries(${name} PRIVATE halverin_test_support ${arg_DEPENDS} GTest::gtest GTest::gmock)
  # One variable only: the properties are a list, so a second "A=B" would stand as a property of
  # its own. The tests find the built programs beside themselves (HALVERIN_BIN is for a run by hand).
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${first_label}" TIMEOUT 120 ENVIRONMENT "HALVERIN_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data"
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
endfunction()

# halverin_serial_cases(<test program> <case prefix>...)
# Runs the named cases of a test program alone, for cases on the shared display that the pointer
# or keys of another test's window would reach.
function(halverin_serial_cases name)
  set(serial_script "${CMAKE_CURRENT_BINARY_DIR}/${name}_serial.cmake")
  set(body "if(DEFINED ${name}_TESTS)\n  foreach(case IN LISTS ${name}_TESTS)\n")
  foreach(prefix ${ARGN})
    string(APPEND body "    if(case MATCHES \"^${prefix}\")\n      set_tests_properties(\${case} PROPERTIES RUN_SERIAL TRUE)\n    endif()\n")
  endforeach()
  string(APPEND body "  endforeach()\nendif()\n")
  file(WRITE "${serial_script}" "${body}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${serial_script}")
endfunction()
