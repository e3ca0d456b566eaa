# Runs a test executable's suite list and writes one CTest entry per test suite into a file CTest includes
# (the executable's POST_BUILD step, cmake/HqLibrary.cmake: hq_test). A process per suite rather than per
# test: starting an executable that holds the whole app costs more than most of its tests, several times
# over under the sanitizers. Each entry prints every test's name and result (scripts/test shows them all).
#   cmake -D PROGRAM=name -D EXECUTABLE=path -D OUTPUT=file -D TIMEOUT=seconds -P HqTestSuites.cmake
execute_process(COMMAND "${EXECUTABLE}" --gtest_list_tests TIMEOUT 60 RESULT_VARIABLE result
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}${errors}")
endif()
set(entries "")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # A suite line starts in the first column and ends with "." (a typed suite adds "  # TypeParam = ...");
  # its tests follow, indented.
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    set(disabled FALSE)
    if(suite MATCHES "(^|/)DISABLED_")
      set(disabled TRUE)
    endif()
    string(APPEND entries "add_test([=[${PROGRAM}:${suite}]=] [=[${EXECUTABLE}]=] [=[--gtest_filter=${suite}.*]=])\n"
                          "set_tests_properties([=[${PROGRAM}:${suite}]=] PROPERTIES TIMEOUT ${TIMEOUT} DISABLED ${disabled})\n")
  endif()
endforeach()
file(WRITE "${OUTPUT}" "${entries}")
