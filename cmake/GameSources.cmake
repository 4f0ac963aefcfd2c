# The game's components and scenes, shared by the native and the browser builds.
file(GLOB QV_GAME_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/src/state/*.cpp
     ${CMAKE_SOURCE_DIR}/src/board/*.cpp
     ${CMAKE_SOURCE_DIR}/src/income/*.cpp
     ${CMAKE_SOURCE_DIR}/src/shop/*.cpp
     ${CMAKE_SOURCE_DIR}/src/ads/*.cpp
     ${CMAKE_SOURCE_DIR}/src/online/*.cpp
     ${CMAKE_SOURCE_DIR}/src/guide/*.cpp
     ${CMAKE_SOURCE_DIR}/src/sound/*.cpp
     ${CMAKE_SOURCE_DIR}/src/scenes/*.cpp
     ${CMAKE_SOURCE_DIR}/src/scenes/game/*.cpp)
