# Shared helpers for the subsystem folders.

# Our own code: strict warnings, includes from the repository root. Warnings are errors in the
# project's own builds (scripts/setup.sh, ./test and CI turn KORVAL_WERROR on); a packager's plain
# build with another compiler or optimisation level still builds and only reports them.
function(korval_strict target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  # The fuzz build uses clang, whose warnings differ; it reports them without failing.
  if(KORVAL_WERROR AND NOT KORVAL_FUZZ)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # GCC 12 reports false -Wrestrict overlaps inside libstdc++'s string code at -O3.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# korval_library(NAME SOURCES... DEPS libs...)
function(korval_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  korval_strict(${name})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# korval_tests(NAME SOURCES... DEPS libs...) — one GoogleTest binary registered with CTest under
# its folder's path ("ui/dxcc/dxcc_screens_tests"), so that `ctest -R ui/` or `ctest -R posix`
# finds every test of a room. A folder registers only its own tests.
function(korval_tests name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  korval_strict(${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  add_test(NAME ${folder}/${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${folder}/${name} PROPERTIES ENVIRONMENT "KORVAL_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
