# The compiler's memory on transparent huge pages, for CI's builds. A unit of this project makes the compiler
# fill 0.2 to 1.4 GB of memory; on the virtual machines CI runs on, a page fault and a TLB miss are dear: with
# 4 KiB pages a build took half as long again as with huge pages. When on, every compile command is started
# through a small script (cmake/CompilerHugePages.sh.in) that preloads a library (cmake/CompilerHugePages.c.in)
# asking for huge pages for the compiler's own large mappings, and asks glibc's malloc for the same; both are
# added after whatever LD_PRELOAD and GLIBC_TUNABLES the caller set. Only the compiler is started so: links and
# the test programs are not. Nothing the compiler writes changes.
# Off by default: a preloaded library is no part of a conventional build (a compiler of another architecture, a
# preload-based tool or a hermetic build would meet it). CI turns it on (.ci/run sets HQ_COMPILER_HUGE_PAGES=ON
# for scripts/test and scripts/compile-alone).
option(HQ_COMPILER_HUGE_PAGES "Compile with the compiler's memory on transparent huge pages (CI)" OFF)
if(NOT HQ_COMPILER_HUGE_PAGES)
  return()
endif()
set(hq_huge_pages_dir ${CMAKE_BINARY_DIR}/compiler-huge-pages)
set(hq_huge_pages_library ${hq_huge_pages_dir}/libhugepages.so)
configure_file(${CMAKE_CURRENT_LIST_DIR}/CompilerHugePages.c.in ${hq_huge_pages_dir}/CompilerHugePages.c COPYONLY)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -x c -O2 -shared -fPIC -o ${hq_huge_pages_library}
                        ${hq_huge_pages_dir}/CompilerHugePages.c -ldl
                RESULT_VARIABLE hq_huge_pages_result ERROR_VARIABLE hq_huge_pages_error)
if(NOT hq_huge_pages_result EQUAL 0)
  message(STATUS "Compiler on huge pages: off, the preloaded library did not build: ${hq_huge_pages_error}")
  return()
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/CompilerHugePages.sh.in ${hq_huge_pages_dir}/compile @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                                WORLD_EXECUTE)
# A compiler the library cannot be loaded into (another architecture's) would print a loader error at every
# compile: tried once here instead.
execute_process(COMMAND ${hq_huge_pages_dir}/compile ${CMAKE_CXX_COMPILER} --version
                RESULT_VARIABLE hq_huge_pages_result OUTPUT_QUIET ERROR_VARIABLE hq_huge_pages_error)
if(NOT hq_huge_pages_result EQUAL 0 OR NOT hq_huge_pages_error STREQUAL "")
  message(STATUS "Compiler on huge pages: off, the compiler does not take the library: ${hq_huge_pages_error}")
  return()
endif()
message(STATUS "Compiler on huge pages: on")
# Before a launcher of the user's own (ccache), which then starts the compiler with the same environment.
set(CMAKE_CXX_COMPILER_LAUNCHER ${hq_huge_pages_dir}/compile ${CMAKE_CXX_COMPILER_LAUNCHER})
