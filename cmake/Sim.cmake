# The balance simulator: a bot that plays the game headless, with its reports and charts.
file(GLOB QV_SIM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/sim/*.cpp)
list(FILTER QV_SIM_SOURCES EXCLUDE REGEX "/SimMain\\.cpp$")
add_library(quorvane_sim STATIC ${QV_SIM_SOURCES})
target_link_libraries(quorvane_sim PUBLIC quorvane_game)

add_executable(quorvane-sim ${CMAKE_SOURCE_DIR}/src/app/sim/SimMain.cpp)
target_link_libraries(quorvane-sim PRIVATE quorvane_sim)
