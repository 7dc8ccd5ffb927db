# The libraries of the browser build, as the native build names them, from the folder tools/web-deps.sh
# builds (MERGEARMY_WEB_PREFIX; tools/web-build.sh passes it).
if(NOT MERGEARMY_WEB_PREFIX OR NOT EXISTS "${MERGEARMY_WEB_PREFIX}/versions.txt")
  message(FATAL_ERROR "MERGEARMY_WEB_PREFIX must name a folder built by tools/web-deps.sh; use tools/web-build.sh")
endif()
# Ahead of Emscripten's own folder, whose SDL2 package would switch to its downloading "port" of SDL.
list(PREPEND CMAKE_FIND_ROOT_PATH "${MERGEARMY_WEB_PREFIX}")
list(PREPEND CMAKE_PREFIX_PATH "${MERGEARMY_WEB_PREFIX}")
set(SDL2_DIR "${MERGEARMY_WEB_PREFIX}/lib/cmake/SDL2")

find_package(SDL2 REQUIRED)
find_package(SDL2_ttf REQUIRED)
find_package(SDL2_mixer REQUIRED)
# SDL2_image's package file asks for libpng even when stb_image reads PNGs and miniz writes them, as here;
# the library links none.
add_library(PNG::PNG INTERFACE IMPORTED)
find_package(SDL2_image REQUIRED)
find_package(box2d REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(Threads REQUIRED)
foreach(lib SDL2_ttf SDL2_mixer SDL2_image)
  if(NOT TARGET ${lib}::${lib})
    add_library(${lib}::${lib} INTERFACE IMPORTED)
    set_target_properties(${lib}::${lib} PROPERTIES INTERFACE_LINK_LIBRARIES ${lib}::${lib}-static)
  endif()
endforeach()
add_library(PkgConfig::SQLITE3 STATIC IMPORTED)
set_target_properties(PkgConfig::SQLITE3 PROPERTIES IMPORTED_LOCATION "${MERGEARMY_WEB_PREFIX}/lib/libsqlite3.a"
                      INTERFACE_INCLUDE_DIRECTORIES "${MERGEARMY_WEB_PREFIX}/include")
# Not in a browser: the fonts are packed files at a fixed path instead of a fontconfig look-up, and remote
# configuration goes through the browser's fetch instead of an HTTP library.
add_library(PkgConfig::FONTCONFIG INTERFACE IMPORTED)
add_library(PkgConfig::HTTPLIB INTERFACE IMPORTED)

# Debian's emcc finds its node modules only through NODE_PATH, which a link needs for its last step.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "env NODE_PATH=/usr/share/nodejs")
# C++ exceptions are off by default in Emscripten; the game relies on them.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# The coroutines come from <experimental/coroutine> (platform/engine/Routine.h): libc++ 13 has no other.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_compile_definitions(MERGEARMY_FONT_DIR="/usr/share/fonts/truetype/dejavu")
