# Precompiled headers: what nearly every source includes (directly, or through platform/core/Json.h and the
# test support), compiled once per build. Every library and benchmark reuses the one made for platform_core;
# every test executable and the test support's other libraries reuse the one made for hq_test_support.
# A reused header is valid only for the same compile flags, so flags that differ go on every target alike
# (add_compile_options); CMake adds -Winvalid-pch, so a mismatch is a warning, not a quietly slower build.
set(HQ_PCH_HEADERS <nlohmann/json.hpp> <fmt/format.h> <algorithm> <functional> <map> <memory> <optional>
    <string> <string_view> <vector>)
set(HQ_TEST_PCH_HEADERS ${HQ_PCH_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)
set(HQ_PCH_LIBRARY platform_core)
set(HQ_TEST_PCH_LIBRARY hq_test_support)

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
  if(name STREQUAL HQ_PCH_LIBRARY)
    target_precompile_headers(${name} PRIVATE ${HQ_PCH_HEADERS})
  else()
    target_precompile_headers(${name} REUSE_FROM ${HQ_PCH_LIBRARY})
  endif()
endfunction()

# hq_test(NAME DIR LINKS...): one GoogleTest executable from every test source in DIR, on the test support.
# A folder with no test yet still makes its executable (it links, and runs none), so the first test put
# there is built and run without another edit.
function(hq_test name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} hq_test_main hq_test_support)
  target_precompile_headers(${name} REUSE_FROM ${HQ_TEST_PCH_LIBRARY})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
