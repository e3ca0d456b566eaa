# The compiler's memory on transparent huge pages. A unit of this project makes the compiler fill 0.2 to 1.4 GB
# of memory; on the virtual machines CI runs on, a page fault and a TLB miss are dear: with 4 KiB pages a build
# took half as long again as with huge pages. Every compile command is started through `env` with a small library
# preloaded (cmake/CompilerHugePages.c.in) that asks for huge pages for the compiler's own large mappings,
# and glibc's malloc asked for the same. Only the compiler is started so: links and the test programs are not.
# Nothing the compiler writes changes. Off: -DHQ_COMPILER_HUGE_PAGES=OFF.
option(HQ_COMPILER_HUGE_PAGES "Compile with the compiler's memory on transparent huge pages" ON)
if(NOT HQ_COMPILER_HUGE_PAGES)
  return()
endif()
set(hq_huge_pages_dir ${CMAKE_BINARY_DIR}/compiler-huge-pages)
configure_file(${CMAKE_CURRENT_LIST_DIR}/CompilerHugePages.c.in ${hq_huge_pages_dir}/CompilerHugePages.c COPYONLY)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -x c -O2 -shared -fPIC -o ${hq_huge_pages_dir}/libhugepages.so
                        ${hq_huge_pages_dir}/CompilerHugePages.c -ldl
                RESULT_VARIABLE hq_huge_pages_result ERROR_VARIABLE hq_huge_pages_error)
if(NOT hq_huge_pages_result EQUAL 0)
  message(STATUS "Compiler on huge pages: off, the preloaded library did not build: ${hq_huge_pages_error}")
  return()
endif()
# Before a launcher of the user's own (ccache), which then starts the compiler with the same environment.
set(CMAKE_CXX_COMPILER_LAUNCHER env LD_PRELOAD=${hq_huge_pages_dir}/libhugepages.so
                                GLIBC_TUNABLES=glibc.malloc.hugetlb=1 ${CMAKE_CXX_COMPILER_LAUNCHER})
