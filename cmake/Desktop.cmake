# The desktop game: SDL2 backend, the quorvane program, its tests and its frame benchmark.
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

# SDL tests live apart from tests/ (whose executable does not link SDL). They run with SDL's
# dummy video driver and software renderer, so no display is needed.
enable_testing()
include(GoogleTest)
file(GLOB QV_SDL_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests_sdl/*.cpp)
if(QV_SDL_TEST_SOURCES)
  add_executable(quorvane_sdl_tests ${QV_SDL_TEST_SOURCES})
  target_link_libraries(quorvane_sdl_tests PRIVATE quorvane_sdl quorvane_game GTest::gtest
                                                   GTest::gtest_main)
  target_compile_definitions(quorvane_sdl_tests PRIVATE
    QV_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    QV_DESKTOP_PATH="$<TARGET_FILE:quorvane>"
    QV_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
  add_dependencies(quorvane_sdl_tests quorvane)
  gtest_discover_tests(quorvane_sdl_tests DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_RENDER_DRIVER=software;SDL_AUDIODRIVER=dummy")
endif()

# The network client's tests: small servers of their own on loopback; with the profile
# server built, one end-to-end run against it.
file(GLOB QV_NET_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests_net/*.cpp)
if(QV_NET_TEST_SOURCES)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
  add_executable(quorvane_net_tests ${QV_NET_TEST_SOURCES})
  target_link_libraries(quorvane_net_tests PRIVATE quorvane_net quorvane_game PkgConfig::HTTPLIB
                                                   GTest::gtest GTest::gtest_main Threads::Threads)
  target_compile_definitions(quorvane_net_tests PRIVATE QV_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  # The profile server is read after this file; its target is known by generation time.
  if(EXISTS ${CMAKE_SOURCE_DIR}/server/CMakeLists.txt)
    target_compile_definitions(quorvane_net_tests PRIVATE QV_DB_PATH="$<TARGET_FILE:quorvane-db>")
    add_dependencies(quorvane_net_tests quorvane-db)
  endif()
  gtest_discover_tests(quorvane_net_tests DISCOVERY_TIMEOUT 60)
endif()

if(QV_BUILD_BENCH)
  find_package(benchmark REQUIRED)
  file(GLOB QV_RENDER_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench_sdl/*.cpp)
  if(QV_RENDER_BENCH_SOURCES)
    add_executable(quorvane_render_bench ${QV_RENDER_BENCH_SOURCES})
    target_link_libraries(quorvane_render_bench PRIVATE quorvane_sdl quorvane_game
                                                        benchmark::benchmark)
  endif()
endif()
