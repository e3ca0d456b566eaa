# Runs a test executable's suite list and writes its CTest entries into a file CTest includes (the
# executable's POST_BUILD step, cmake/HqLibrary.cmake: hq_test). An entry runs up to SUITES_PER_ENTRY test
# suites of the program in one process and is named after them ("test_circle:ComposeTest,ComposeScriptTest"),
# so `ctest -R ComposeTest` still finds the entry that holds a suite. Starting an executable that holds the
# whole app costs more than most of its suites, several times over under the sanitizers (about a second and a
# half under ThreadSanitizer); a few suites a process keep enough entries for CTest to spread over the cores.
# Each entry prints every test's name and result (scripts/test shows them all).
#   cmake -D PROGRAM=name -D EXECUTABLE=path -D OUTPUT=file -D TIMEOUT=seconds -D SUITES_PER_ENTRY=n
#         -P HqTestSuites.cmake
execute_process(COMMAND "${EXECUTABLE}" --gtest_list_tests TIMEOUT 60 RESULT_VARIABLE result
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}${errors}")
endif()

set(entries "")
# A disabled suite keeps an entry of its own, which CTest reports as not run.
function(add_entry suites disabled)
  list(JOIN suites "," name)
  list(TRANSFORM suites APPEND ".*")
  list(JOIN suites ":" filter)
  string(APPEND entries "add_test([=[${PROGRAM}:${name}]=] [=[${EXECUTABLE}]=] [=[--gtest_filter=${filter}]=])\n"
                        "set_tests_properties([=[${PROGRAM}:${name}]=] PROPERTIES TIMEOUT ${TIMEOUT} DISABLED ${disabled})\n")
  set(entries "${entries}" PARENT_SCOPE)
endfunction()

set(batch "")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # A suite line starts in the first column and ends with "." (a typed suite adds "  # TypeParam = ...");
  # its tests follow, indented.
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    if(suite MATCHES "(^|/)DISABLED_")
      add_entry("${suite}" TRUE)
      continue()
    endif()
    list(APPEND batch "${suite}")
    list(LENGTH batch size)
    if(size EQUAL SUITES_PER_ENTRY)
      add_entry("${batch}" FALSE)
      set(batch "")
    endif()
  endif()
endforeach()
if(batch)
  add_entry("${batch}" FALSE)
endif()
file(WRITE "${OUTPUT}" "${entries}")
