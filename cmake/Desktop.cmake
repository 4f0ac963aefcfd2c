# The desktop game: the SDL2 backend, the network client and the quorvane program.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)

# The REST client that reaches the profile server over the network (libcurl).
find_package(CURL REQUIRED)
file(GLOB QV_NET_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/net/*.cpp)
add_library(quorvane_net STATIC ${QV_NET_SOURCES})
target_link_libraries(quorvane_net PUBLIC quorvane_platform PRIVATE CURL::libcurl)

file(GLOB QV_SDL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/sdl/*.cpp)
add_library(quorvane_sdl STATIC ${QV_SDL_SOURCES})
target_link_libraries(quorvane_sdl PUBLIC quorvane_platform quorvane_net PkgConfig::SDL2
                                          PkgConfig::SDL2_TTF PkgConfig::SDL2_IMAGE)

add_executable(quorvane ${CMAKE_SOURCE_DIR}/src/app/DesktopMain.cpp)
target_link_libraries(quorvane PRIVATE quorvane_sdl quorvane_game)
