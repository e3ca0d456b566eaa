# Unity builds: the sources of a target that cmake/HqUnityGroups.cmake puts in one group are compiled as one
# unit; every other source is compiled alone. No precompiled header: the cost of a unit is in template
# instantiation and code generation, which a precompiled header does not save, and forcing one into every
# unit made the small ones several times dearer and hid missing includes.
option(HQ_UNITY_BUILD "Compile the source groups of cmake/HqUnityGroups.cmake as one unit each" ON)

# hq_unity_group(FILES...): files (relative to the repository root) compiled as one unit.
function(hq_unity_group)
  get_property(count GLOBAL PROPERTY HQ_UNITY_GROUP_COUNT)
  if(NOT count)
    set(count 0)
  endif()
  math(EXPR count "${count} + 1")
  set_property(GLOBAL PROPERTY HQ_UNITY_GROUP_COUNT ${count})
  foreach(file ${ARGN})
    string(MAKE_C_IDENTIFIER "${file}" key)
    set_property(GLOBAL PROPERTY HQ_UNITY_GROUP_OF_${key} group${count})
  endforeach()
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/HqUnityGroups.cmake)

# hq_unity(TARGET): the target's sources compiled by their groups (called where the target is made: the
# group is a property of the source in that folder).
function(hq_unity target)
  if(NOT HQ_UNITY_BUILD)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  foreach(source ${sources})
    get_filename_component(path "${source}" ABSOLUTE)
    file(RELATIVE_PATH file ${CMAKE_SOURCE_DIR} "${path}")
    string(MAKE_C_IDENTIFIER "${file}" key)
    get_property(group GLOBAL PROPERTY HQ_UNITY_GROUP_OF_${key})
    if(group)
      set_source_files_properties(${source} PROPERTIES UNITY_GROUP ${group})
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()

# hq_library(NAME DIR LINKS...): a static library from every source in DIR (and its sub-folders),
# with the repository root on the include path so headers are included as "platform/core/RunLoop.h".
function(hq_library name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  # A folder's main.cpp is an executable's entry point (app/main.cpp: harbor-quill), not library code; a
  # *Module.cpp is a shared module the library opens on first use, built by the folder's CMakeLists.
  list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${dir}/main\\.cpp$")
  list(FILTER sources EXCLUDE REGEX "Module\\.cpp$")
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARGN})
  hq_unity(${name})
endfunction()

# hq_test(NAME DIR LINKS...): one GoogleTest executable from every test source in DIR, on the test support.
# A folder with no test yet still makes its executable (it links, and runs none), so the first test put
# there is built and run without another edit.
function(hq_test name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} hq_test_main hq_test_support)
  # The tests themselves are run, never measured: built without optimisation (in well under half the time -O2
  # takes), whatever the build type. The test support keeps the build type's flags: the benchmarks link it,
  # and the linker keeps one copy of each inline function, which would otherwise be the unoptimised one.
  target_compile_options(${name} PRIVATE -O0)
  hq_unity(${name})
  # In a unit, GoogleMock comes first: a test that says `using namespace platform;` would otherwise make
  # `testing` ambiguous in the GoogleMock headers a later test of the unit includes.
  set_target_properties(${name} PROPERTIES UNITY_BUILD_CODE_BEFORE_INCLUDE "#include <gmock/gmock.h>")
  # CTest entries of a few test suites each (cmake/HqTestSuites.cmake), listed again after every link; until
  # the executable is built there is one entry that fails, so a missing build is never a quietly smaller run.
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  add_custom_command(TARGET ${name} POST_BUILD BYPRODUCTS ${list_file}
    COMMAND ${CMAKE_COMMAND} -D PROGRAM=${name} -D EXECUTABLE=$<TARGET_FILE:${name}> -D OUTPUT=${list_file}
            -D TIMEOUT=900 -D SUITES_PER_ENTRY=8 -P ${CMAKE_SOURCE_DIR}/cmake/HqTestSuites.cmake
    VERBATIM)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  file(WRITE ${include_file} "if(EXISTS [=[${list_file}]=])\n  include([=[${list_file}]=])\nelse()\n"
                             "  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
