# The balance simulator: a bot that plays the game headless, its reports and charts, and the
# pacing checks that run with the test suite.
file(GLOB QV_SIM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/sim/*.cpp)
list(FILTER QV_SIM_SOURCES EXCLUDE REGEX "/SimMain\\.cpp$")
add_library(quorvane_sim STATIC ${QV_SIM_SOURCES})
target_link_libraries(quorvane_sim PUBLIC quorvane_game)

add_executable(quorvane-sim ${CMAKE_SOURCE_DIR}/src/app/sim/SimMain.cpp)
target_link_libraries(quorvane-sim PRIVATE quorvane_sim)

# The pacing checks live apart from tests/ (whose program does not link the simulator).
enable_testing()
include(GoogleTest)
file(GLOB QV_SIM_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/sim/*.cpp)
if(QV_SIM_TEST_SOURCES)
  add_executable(quorvane_sim_tests ${QV_SIM_TEST_SOURCES})
  target_link_libraries(quorvane_sim_tests PRIVATE quorvane_sim GTest::gtest GTest::gtest_main)
  if(QV_SANITIZE)
    # Sanitized frames are many times slower: the long checks play a shorter stretch there.
    target_compile_definitions(quorvane_sim_tests PRIVATE QV_SIM_SHORT=1)
  endif()
  gtest_discover_tests(quorvane_sim_tests TEST_PREFIX "sim." DISCOVERY_TIMEOUT 60)
endif()
