# Fails when a test program registers no test, or not every TEST, TEST_F and TEST_P of its
# sources: each Suite.Name written in a source must be among the tests the program lists.
# A parameterized test counts once, whatever its instantiations.
#   usage: cmake -DMANIFEST=<file> -P tests/tools/test-registration.cmake
# The manifest (tests/CMakeLists.txt writes it) sets `programs` and, for each, <name>_FILE
# (the program) and <name>_SOURCES.
cmake_minimum_required(VERSION 3.25)
include(${MANIFEST})
if(NOT programs)
  message(FATAL_ERROR "no test programs in ${MANIFEST}")
endif()

set(id "[A-Za-z_][A-Za-z_0-9]*")
set(space "[ \t\r\n]*")
set(bad "")
set(total 0)
foreach(program IN LISTS programs)
  # The tests the sources hold, as Suite.Name.
  set(written "")
  foreach(source IN LISTS ${program}_SOURCES)
    file(READ ${source} text)
    string(REGEX MATCHALL "(^|\n)[ \t]*(TYPED_)?TEST(_F|_P)?${space}\\(${space}${id}${space},${space}${id}" macros "${text}")
    foreach(macro IN LISTS macros)
      string(REGEX REPLACE "^.*\\(${space}(${id})${space},${space}(${id})$" "\\1.\\2" test "${macro}")
      list(APPEND written ${test})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES written)
  list(LENGTH written wanted)

  # The tests it lists: "Suite." lines, each followed by its indented "  Name" lines. An
  # instantiation's prefix ("Prefix/Suite") or type index ("Suite/0") and a parameter's
  # suffix ("Name/0  # GetParam() = ...") are dropped.
  execute_process(COMMAND ${${program}_FILE} --gtest_list_tests OUTPUT_VARIABLE listing
                  ERROR_VARIABLE errors RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    list(APPEND bad "${program} could not list its tests (${rc}): ${errors}")
    continue()
  endif()
  string(REPLACE ";" "," listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(listed "")
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ ]+)\\.(  #.*)?$")
      string(REGEX REPLACE "/[0-9]+$" "" suite "${CMAKE_MATCH_1}")
      string(REGEX REPLACE "^.*/" "" suite "${suite}")
    elseif(suite AND line MATCHES "^  (${id})")
      list(APPEND listed "${suite}.${CMAKE_MATCH_1}")
    else()
      set(suite "")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES listed)
  list(LENGTH listed count)

  set(missing ${written})
  if(listed)
    list(REMOVE_ITEM missing ${listed})
  endif()
  list(LENGTH missing lost)
  math(EXPR found "${wanted} - ${lost}")
  if(count EQUAL 0)
    list(APPEND bad "${program} registers no test (its sources hold ${wanted})")
  elseif(missing)
    list(JOIN missing " " names)
    list(APPEND bad "${program} registers ${found} of the ${wanted} tests of its sources, not: ${names}")
  endif()
  math(EXPR total "${total} + ${wanted}")
endforeach()

if(bad)
  list(JOIN bad "\n  " text)
  message(FATAL_ERROR "Tests not registered:\n  ${text}")
endif()
list(LENGTH programs n)
message(STATUS "${n} test programs register all ${total} tests of their sources")
