# libFuzzer targets of the fuzz build (TREMO_FUZZ=ON, clang). `cmake --build . --target
# fuzzers` builds them all; fuzzers.txt in the build folder lists each one with its
# program, its checked-in seed corpus and its dictionary, for scripts/test and scripts/fuzz.
add_custom_target(fuzzers)
set(TREMO_FUZZER_LIST ${CMAKE_BINARY_DIR}/fuzzers.txt)
file(WRITE ${TREMO_FUZZER_LIST} "")

# tremo_add_fuzzer(name SOURCES... LIBS... [DICT file]): the seed corpus is corpus/<name>/
# beside the sources; a crash once found stays there as a regression input.
function(tremo_add_fuzzer name)
  cmake_parse_arguments(F "" "DICT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  tremo_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${F_LIBS} fuzz_support)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  add_dependencies(fuzzers ${name})
  set(dict "-")
  if(F_DICT)
    set(dict ${CMAKE_CURRENT_SOURCE_DIR}/${F_DICT})
  endif()
  file(APPEND ${TREMO_FUZZER_LIST}
    "${name}\t${CMAKE_BINARY_DIR}/bin/${name}\t${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name}\t${dict}\n")
endfunction()
