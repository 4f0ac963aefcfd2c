# The web page's icons, drawn by the desktop renderer (scripts/web runs it).
add_executable(quorvane-icon ${CMAKE_SOURCE_DIR}/src/app/IconMain.cpp)
target_link_libraries(quorvane-icon PRIVATE quorvane_sdl quorvane_game)
