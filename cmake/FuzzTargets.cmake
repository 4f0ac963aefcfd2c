# The fuzz targets of the store loader, the text tables (alone and as the game reads them) and
# the scenario reader. Sources and seed corpora in fuzz/<target>/. The game's own
# libraries are built with coverage and sanitizers here too, so the fuzzer sees into them.
set(QV_FUZZ_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
    -fsanitize-coverage-ignorelist=${CMAKE_SOURCE_DIR}/fuzz/coverage-ignore.txt)
foreach(lib quorvane_platform quorvane_assets quorvane_game quorvane_runner)
  target_compile_options(${lib} PRIVATE ${QV_FUZZ_FLAGS})
  target_link_options(${lib} INTERFACE -fsanitize=address,undefined)
endforeach()

set(QV_FUZZ_DIR ${CMAKE_SOURCE_DIR}/fuzz)
qv_add_fuzzer(fuzz_prefstore
  SOURCES ${QV_FUZZ_DIR}/prefstore/PrefStoreFuzz.cpp
  LIBS quorvane_platform
  CORPUS ${QV_FUZZ_DIR}/prefstore/corpus)
qv_add_fuzzer(fuzz_text_table
  SOURCES ${QV_FUZZ_DIR}/text_table/TextTableFuzz.cpp
  LIBS quorvane_platform
  CORPUS ${QV_FUZZ_DIR}/text_table/corpus)
qv_add_fuzzer(fuzz_game_tables
  SOURCES ${QV_FUZZ_DIR}/game_tables/GameTablesFuzz.cpp
  LIBS quorvane_game
  CORPUS ${QV_FUZZ_DIR}/game_tables/corpus)
qv_add_fuzzer(fuzz_scenario
  SOURCES ${QV_FUZZ_DIR}/scenario/ScenarioFuzz.cpp
  LIBS quorvane_runner nlohmann_json::nlohmann_json
  CORPUS ${QV_FUZZ_DIR}/scenario/corpus)
