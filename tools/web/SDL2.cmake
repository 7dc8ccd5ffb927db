# SDL2 for Emscripten from its fixed configuration header (include/SDL_config_emscripten.h): SDL's own CMake
# project spends two minutes probing a compiler whose answers are known. One thread; the Emscripten video,
# audio, joystick, filesystem and URL drivers; the software and OpenGL ES 2 (WebGL) renderers.
cmake_minimum_required(VERSION 3.20)
project(SDL2 C)
set(dirs
  . atomic audio audio/emscripten audio/disk audio/dummy cpuinfo dynapi events file filesystem/emscripten
  haptic haptic/dummy hidapi joystick joystick/emscripten libm loadso/dlopen locale locale/emscripten misc
  misc/emscripten power power/emscripten render render/software render/opengles2 sensor sensor/dummy stdlib
  thread thread/generic timer timer/unix video video/emscripten video/yuv2rgb)
set(sources)
foreach(dir ${dirs})
  file(GLOB found ${CMAKE_SOURCE_DIR}/src/${dir}/*.c)
  list(APPEND sources ${found})
endforeach()
add_library(SDL2 STATIC ${sources})
target_include_directories(SDL2 PRIVATE include src)
target_compile_options(SDL2 PRIVATE -O2 -fno-strict-aliasing -Wno-everything)
target_compile_definitions(SDL2 PRIVATE NDEBUG)
install(TARGETS SDL2 ARCHIVE DESTINATION lib)
file(GLOB headers include/*.h)
install(FILES ${headers} DESTINATION include/SDL2)

# What find_package(SDL2) needs from the companion libraries and the game.
file(STRINGS include/SDL_version.h version_lines REGEX "#define SDL_(MAJOR|MINOR|PATCH)LEVEL")
string(REGEX REPLACE ".*MAJORLEVEL +([0-9]+).*MINORLEVEL +([0-9]+).*PATCHLEVEL +([0-9]+).*" "\\1.\\2.\\3"
       SDL2_VERSION "${version_lines}")
include(CMakePackageConfigHelpers)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/SDL2ConfigVersion.cmake VERSION ${SDL2_VERSION}
                                 COMPATIBILITY SameMajorVersion)
file(WRITE ${CMAKE_BINARY_DIR}/SDL2Config.cmake [[
get_filename_component(_sdl2_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
if(NOT TARGET SDL2::SDL2-static)
  add_library(SDL2::SDL2-static STATIC IMPORTED)
  set_target_properties(SDL2::SDL2-static PROPERTIES
    IMPORTED_LOCATION "${_sdl2_prefix}/lib/libSDL2.a"
    INTERFACE_INCLUDE_DIRECTORIES "${_sdl2_prefix}/include;${_sdl2_prefix}/include/SDL2")
  add_library(SDL2::SDL2 INTERFACE IMPORTED)
  set_target_properties(SDL2::SDL2 PROPERTIES INTERFACE_LINK_LIBRARIES SDL2::SDL2-static)
endif()
set(SDL2_FOUND TRUE)
set(SDL2_SDL2-static_FOUND TRUE)
set(SDL2_SDL2_FOUND TRUE)
]])
install(FILES ${CMAKE_BINARY_DIR}/SDL2Config.cmake ${CMAKE_BINARY_DIR}/SDL2ConfigVersion.cmake
        DESTINATION lib/cmake/SDL2)
