# The browser build (Emscripten): the page build-web/index.html with its wasm, js and data, and the same
# program for node (build-web/mergearmy, files on the real filesystem), which runs the scenario scripts and
# the unit tests that need no threads, forks, local servers or window.
set(WEB_DIR ${CMAKE_SOURCE_DIR}/app/web)
set(WEB_FONT_DIR /usr/share/fonts/truetype/dejavu)
# Memory grows with the scene; Emscripten's default stack is too small for a deep scene sweep.
set(WEB_COMMON_LINK -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=4MB -sFETCH=1)
# Node 18 and later offer fetch(), which makes this Emscripten's loader take the wasm path for a URL.
set(WEB_NODE node --no-experimental-fetch)

# The desktop's collector sender posts from a thread of its own through cpp-httplib; a page has neither and
# delivers its events from the frames through the browser's fetch instead (CollectorPump, FetchPoster).
get_target_property(WEB_PLATFORM_SOURCES platform SOURCES)
list(FILTER WEB_PLATFORM_SOURCES EXCLUDE REGEX "platform/analytics/(HttplibPoster|CollectorSender)\\.cpp$")
set_target_properties(platform PROPERTIES SOURCES "${WEB_PLATFORM_SOURCES}")

# ---- node: the headless runner ----
target_link_options(mergearmy PRIVATE ${WEB_COMMON_LINK} -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)
string(JOIN " " WEB_NODE_LINE ${WEB_NODE})
file(WRITE ${CMAKE_BINARY_DIR}/wrapper/mergearmy
     "#!/bin/sh\n# The node build of the game, run like the native one.\n"
     "exec ${WEB_NODE_LINE} \"$(dirname \"$0\")/mergearmy.js\" \"$@\"\n")
file(COPY ${CMAKE_BINARY_DIR}/wrapper/mergearmy DESTINATION ${CMAKE_BINARY_DIR}/bin
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set_target_properties(mergearmy PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# ---- the page ----
# The fonts, cut down to the characters the game can show: its content and the texts in its code.
# Debian's Python, which has fonttools (python3-fonttools), whatever python3 comes first on the PATH.
set(PYFTSUBSET /usr/bin/python3 -m fontTools.subset)
file(GLOB_RECURSE WEB_TEXT_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/content/*.json ${CMAKE_SOURCE_DIR}/content/*.cpp ${CMAKE_SOURCE_DIR}/game/*.cpp
     ${CMAKE_SOURCE_DIR}/army/*.cpp ${CMAKE_SOURCE_DIR}/battle/*.cpp ${CMAKE_SOURCE_DIR}/levels/*.cpp
     ${CMAKE_SOURCE_DIR}/economy/*.cpp ${CMAKE_SOURCE_DIR}/ui/*.cpp ${CMAKE_SOURCE_DIR}/services/*.cpp
     ${CMAKE_SOURCE_DIR}/presentation/*.cpp ${CMAKE_SOURCE_DIR}/flow/*.cpp)
set(WEB_FONTS ${CMAKE_BINARY_DIR}/fonts/DejaVuSans.ttf ${CMAKE_BINARY_DIR}/fonts/DejaVuSans-Bold.ttf)
add_custom_command(
  OUTPUT ${WEB_FONTS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/fonts
  COMMAND /usr/bin/python3 ${WEB_DIR}/font_characters.py ${CMAKE_BINARY_DIR}/fonts/characters.txt ${WEB_TEXT_SOURCES}
  COMMAND ${PYFTSUBSET} ${WEB_FONT_DIR}/DejaVuSans.ttf --text-file=${CMAKE_BINARY_DIR}/fonts/characters.txt
          --no-hinting --layout-features= --legacy-kern --drop-tables+=FFTM --output-file=${CMAKE_BINARY_DIR}/fonts/DejaVuSans.ttf
  COMMAND ${PYFTSUBSET} ${WEB_FONT_DIR}/DejaVuSans-Bold.ttf --text-file=${CMAKE_BINARY_DIR}/fonts/characters.txt
          --no-hinting --layout-features= --legacy-kern --drop-tables+=FFTM
          --output-file=${CMAKE_BINARY_DIR}/fonts/DejaVuSans-Bold.ttf
  DEPENDS ${WEB_DIR}/font_characters.py ${WEB_TEXT_SOURCES}
  COMMENT "Fonts cut down to the game's characters")
add_custom_target(web_fonts DEPENDS ${WEB_FONTS})

add_executable(mergearmy_page app/main.cpp)
target_link_libraries(mergearmy_page PRIVATE app)
add_dependencies(mergearmy_page web_fonts)
set_target_properties(mergearmy_page PROPERTIES OUTPUT_NAME index SUFFIX .html)
# The content and the fonts sit in the page's file system where the native build finds them.
target_link_options(mergearmy_page PRIVATE ${WEB_COMMON_LINK} -sENVIRONMENT=web -lidbfs.js
  "SHELL:--shell-file ${WEB_DIR}/shell.html" "SHELL:--pre-js ${WEB_DIR}/page.js" -sMINIFY_HTML=0
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content/data@${CMAKE_SOURCE_DIR}/content/data"
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/fonts/DejaVuSans.ttf@${WEB_FONT_DIR}/DejaVuSans.ttf"
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/fonts/DejaVuSans-Bold.ttf@${WEB_FONT_DIR}/DejaVuSans-Bold.ttf"
  # SDL's audio resumes the browser's audio context on the first touch through these helpers, which the
  # link leaves out unless asked. A response file, since CMake garbles a '$' in a link option.
  "@${CMAKE_BINARY_DIR}/page-link.rsp")
file(WRITE ${CMAKE_BINARY_DIR}/page-link.rsp "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=$autoResumeAudioContext,$dynCall\n"
     # the state and control hooks the browser test reads (app/harness/GameRunner.cpp), and the page's files,
     # where it compares the event files with what its collector received
     "-sEXPORTED_RUNTIME_METHODS=ccall,FS\n")
set_property(TARGET mergearmy_page APPEND PROPERTY LINK_DEPENDS ${WEB_DIR}/shell.html ${WEB_DIR}/page.js)

# The files a host serves beside the page (app/web/finish_page.py): the home-screen icons, the web app
# manifest, a deployment.json to edit (written when missing), the service worker with this build's hash, and
# compressed copies for the server to send (.gz, and .br with Debian's brotli).
set(WEB_PAGE_STAMP ${CMAKE_BINARY_DIR}/page-files.stamp)
add_custom_command(
  OUTPUT ${WEB_PAGE_STAMP}
  COMMAND /usr/bin/python3 ${WEB_DIR}/finish_page.py ${CMAKE_BINARY_DIR} ${WEB_DIR}
          ${CMAKE_SOURCE_DIR}/content/data/deployment.json
  COMMAND ${CMAKE_COMMAND} -E touch ${WEB_PAGE_STAMP}
  DEPENDS mergearmy_page ${WEB_DIR}/finish_page.py ${WEB_DIR}/sw.js ${WEB_DIR}/manifest.webmanifest
  COMMENT "The page's icons, manifest, service worker and compressed files")
add_custom_target(web_page_files ALL DEPENDS ${WEB_PAGE_STAMP})

# ---- tests under node ----
if(MERGEARMY_TESTS)
  enable_testing()
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

  # Files whose tests need a local HTTP server, a window, a forked child or threads (the desktop's collector
  # sender), and the test that holds our text conversions to the standard library's, which this one lacks.
  set(WEB_SKIPPED_TEST_FILES
      platform/RemoteConfigServiceTest.cpp platform/RenderWindowTest.cpp services/RemoteSettingsTest.cpp
      flow/StartupTimelineTest.cpp platform/FloatCharsTest.cpp platform/PrefStoreTest.cpp
      platform/CollectorSenderTest.cpp flow/TelemetryTest.cpp)

  # The test folders of each program, as the native build has them (CMakeLists.txt).
  set(WEB_platform_TEST_FOLDERS platform)
  set(WEB_game_TEST_FOLDERS ${MERGEARMY_GAME_TEST_FOLDERS})
  foreach(suite platform game)
    set(globs)
    foreach(folder ${WEB_${suite}_TEST_FOLDERS})
      list(APPEND globs ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
    endforeach()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${globs})
    foreach(skipped ${WEB_SKIPPED_TEST_FILES})
      list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/tests/${skipped})
    endforeach()
    add_executable(web_${suite}_tests ${sources})
    target_link_libraries(web_${suite}_tests PRIVATE gtest gtest_main gmock)
    target_link_options(web_${suite}_tests PRIVATE ${WEB_COMMON_LINK} -sENVIRONMENT=node -sNODERAWFS=1
                        -sEXIT_RUNTIME=1)
    add_test(NAME web.${suite}_tests COMMAND ${WEB_NODE} $<TARGET_FILE:web_${suite}_tests>)
    set_tests_properties(web.${suite}_tests PROPERTIES TIMEOUT 900)
  endforeach()
  # As the native tests: the platform's drive SDL directly; the game's play the game through the test world.
  target_link_libraries(web_platform_tests PRIVATE platform testsupport SDL2::SDL2 SDL2_image::SDL2_image)
  target_link_libraries(web_game_tests PRIVATE testworld)

  file(GLOB SCENARIOS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/scenarios/*.script)
  foreach(script ${SCENARIOS})
    get_filename_component(name ${script} NAME_WE)
    add_test(NAME web.scenario.${name}
      COMMAND ${CMAKE_COMMAND} -DBIN=${CMAKE_BINARY_DIR}/bin/mergearmy -DSCRIPT=${script}
              -DWORK=${CMAKE_BINARY_DIR}/scenario-data/${name} -P ${CMAKE_SOURCE_DIR}/tests/RunScenario.cmake)
    set_tests_properties(web.scenario.${name} PROPERTIES TIMEOUT 300)
  endforeach()
endif()
