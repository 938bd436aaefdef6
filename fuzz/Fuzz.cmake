# The libFuzzer targets (VX_FUZZ, clang only) and the entry sources that the
# replay test (tests/fuzz) builds in the normal test build.
option(VX_FUZZ "Build the libFuzzer targets (needs clang++)" OFF)

set(VX_FUZZ_TARGETS definition pcx rl4 config events drivemap dospath vxdef dialogs shelldata mutate
                    differential)
file(GLOB VX_FUZZ_ENTRY_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
list(FILTER VX_FUZZ_ENTRY_SOURCES EXCLUDE REGEX "/target\\.cpp$")

if(VX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VX_FUZZ needs clang++ (-DCMAKE_CXX_COMPILER=clang++)")
  endif()
  # Everything is instrumented for coverage and checked by the sanitizers;
  # only the targets link the fuzzer's own main.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Runs once the whole tree is configured, when the libraries, the tools and
# the test programs exist.
function(vx_fuzz_finish)
  if(VX_FUZZ)
    add_library(vx_fuzz_entries STATIC ${VX_FUZZ_ENTRY_SOURCES})
    target_link_libraries(vx_fuzz_entries PUBLIC vorlix_core tool_vxdef)
    target_compile_definitions(vx_fuzz_entries PRIVATE VX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    foreach(t IN LISTS VX_FUZZ_TARGETS)
      add_executable(fuzz_${t} ${CMAKE_SOURCE_DIR}/fuzz/target.cpp)
      target_compile_definitions(fuzz_${t} PRIVATE VX_FUZZ_TARGET=${t})
      target_link_libraries(fuzz_${t} PRIVATE vx_fuzz_entries)
      target_link_options(fuzz_${t} PRIVATE -fsanitize=fuzzer)
    endforeach()
    add_custom_target(fuzz_all)
    foreach(t IN LISTS VX_FUZZ_TARGETS)
      add_dependencies(fuzz_all fuzz_${t})
    endforeach()
  endif()
  if(TARGET test_fuzz)
    target_sources(test_fuzz PRIVATE ${VX_FUZZ_ENTRY_SOURCES})
    target_link_libraries(test_fuzz PRIVATE tool_vxdef)
  endif()
endfunction()
cmake_language(DEFER CALL vx_fuzz_finish)
