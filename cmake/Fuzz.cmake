# libFuzzer targets. qv_add_fuzzer(NAME SOURCES... LIBS... CORPUS DIR) builds NAME with the
# fuzzer, address and undefined-behaviour sanitizers and registers a short bounded run over
# its corpus as a test labelled "fuzz". scripts/fuzz runs the same targets for longer.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "QV_FUZZ needs clang (the fuzz preset sets it)")
endif()

set(QV_FUZZ_SECONDS 5 CACHE STRING "Seconds each fuzz target runs as a test")
add_custom_target(fuzzers)

function(qv_add_fuzzer name)
  cmake_parse_arguments(FZ "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${FZ_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${FZ_LIBS})
  add_dependencies(fuzzers ${name})
  # Found inputs go to a scratch folder; the corpus in the tree only grows by hand.
  set(scratch ${CMAKE_BINARY_DIR}/fuzz-scratch/${name})
  add_test(NAME fuzz.${name}
           COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
                   $<TARGET_FILE:${name}> -max_total_time=${QV_FUZZ_SECONDS} -timeout=10
                   -rss_limit_mb=2048 -artifact_prefix=${scratch}/ ${scratch} ${FZ_CORPUS})
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz)
  file(MAKE_DIRECTORY ${scratch})
endfunction()

include(${CMAKE_SOURCE_DIR}/cmake/FuzzTargets.cmake)
