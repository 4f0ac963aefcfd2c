# The browser build (emscripten): the engine, the game and the web backend, linked into
# quorvane.js + quorvane.wasm. The native tests, tools and the scenario runner are not built
# here. scripts/web configures it with emcmake and writes the site to build/web/.
if(NOT DEFINED QV_NLOHMANN_INCLUDE)
  set(QV_NLOHMANN_INCLUDE /usr/include/nlohmann)
endif()

# emscripten's sysroot does not see /usr/include: the header-only JSON library is reached
# through a folder of its own.
set(QV_WEB_INCLUDE ${CMAKE_BINARY_DIR}/include)
file(MAKE_DIRECTORY ${QV_WEB_INCLUDE})
file(CREATE_LINK ${QV_NLOHMANN_INCLUDE} ${QV_WEB_INCLUDE}/nlohmann SYMBOLIC)

add_compile_options(-Wall -Wextra -Wpedantic -Wno-deprecated-experimental-coroutine)

# --- engine layer; the PNG encoder and anything linking native libraries are the backend's ---
file(GLOB QV_PLATFORM_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/src/platform/*.cpp
     ${CMAKE_SOURCE_DIR}/src/platform/widgets/*.cpp
     ${CMAKE_SOURCE_DIR}/src/platform/present/*.cpp
     ${CMAKE_SOURCE_DIR}/src/platform/audio/*.cpp
     ${CMAKE_SOURCE_DIR}/src/platform/headless/*.cpp)
list(FILTER QV_PLATFORM_SOURCES EXCLUDE REGEX "/PngWriter\\.cpp$|Curl|Zlib")
add_library(quorvane_platform STATIC ${QV_PLATFORM_SOURCES})
target_include_directories(quorvane_platform PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_include_directories(quorvane_platform SYSTEM PRIVATE ${QV_WEB_INCLUDE})
# The profile database's rule library (the server folder defines only that here).
add_subdirectory(${CMAKE_SOURCE_DIR}/server ${CMAKE_BINARY_DIR}/server)
target_link_libraries(quorvane_platform PUBLIC quorvane_db_rules)

include(cmake/EmbedAssets.cmake)
qv_embed_assets(quorvane_assets ${CMAKE_SOURCE_DIR}/assets)

include(cmake/GameSources.cmake)
list(FILTER QV_GAME_SOURCES EXCLUDE REGEX "Curl")
add_library(quorvane_game STATIC ${QV_GAME_SOURCES})
target_link_libraries(quorvane_game PUBLIC quorvane_platform quorvane_assets)
target_include_directories(quorvane_game SYSTEM PRIVATE ${QV_WEB_INCLUDE})

# --- the web backend and the page's program ---
file(GLOB QV_WEB_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/web/*.cpp)
add_library(quorvane_web STATIC ${QV_WEB_SOURCES})
target_link_libraries(quorvane_web PUBLIC quorvane_platform)

set(QV_WEB_JS ${CMAKE_SOURCE_DIR}/src/platform/web/quorvane_web.js)
set(QV_WEB_AUDIO_JS ${CMAKE_SOURCE_DIR}/src/platform/web/quorvane_audio.js)
add_executable(quorvane ${CMAKE_SOURCE_DIR}/src/app/WebMain.cpp)
target_link_libraries(quorvane PRIVATE quorvane_web quorvane_game)
set_target_properties(quorvane PROPERTIES LINK_DEPENDS "${QV_WEB_JS};${QV_WEB_AUDIO_JS}")
target_link_options(quorvane PRIVATE
  # SHELL: keeps each option with its file (CMake folds repeated options into one).
  "SHELL:--js-library ${QV_WEB_JS}"
  "SHELL:--js-library ${QV_WEB_AUDIO_JS}"
  -sFETCH=1
  # No request is kept in IndexedDB: the page neither opens it at load nor asks it first.
  -sFETCH_SUPPORT_INDEXEDDB=0
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=33554432
  -sENVIRONMENT=web
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_qv_web_pointer,_qv_web_lifecycle,_qv_web_resize,_qv_web_probe_object,_qv_web_probe_key,_qv_web_probe_stats,_qv_web_probe_smallest_text,_qv_web_probe_field,_qv_web_frame_count,_qv_web_frame_ms,_qv_web_text_input,_qv_web_text_key,_qv_web_text_field_at,_qv_web_probe_drawn,_qv_web_deflated
  -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString
  -sDISABLE_EXCEPTION_CATCHING=1
  $<$<CONFIG:Release>:-O2>)
