# The browser edition's targets (included by CMakeLists.txt under
# Emscripten, after the machine's layers, the game, the computer opponent
# and the replays).

if(TERRIVOX_WEB_THREADS)
  # The unit tests that matter most for the browser edition, compiled to
  # WebAssembly and run by node: every regression recording plays with the
  # desktop's page hashes, and the numbers come out as on the desktop.
  # Google Test from Debian's source package, built with the same compiler.
  set(gtest_root /usr/src/googletest/googletest)
  add_library(terrivox_web_gtest STATIC ${gtest_root}/src/gtest-all.cc ${gtest_root}/src/gtest_main.cc)
  target_include_directories(terrivox_web_gtest PUBLIC ${gtest_root}/include PRIVATE ${gtest_root})
  file(GLOB web_test_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/numbers/*.cpp)
  # WebAssembly has one rounding mode: the test that the conversions follow
  # the processor's mode cannot run there (the machine never changes it).
  list(REMOVE_ITEM web_test_sources ${CMAKE_SOURCE_DIR}/tests/numbers/numeric_conversion_test.cpp)
  add_executable(terrivox_web_tests ${web_test_sources}
                 ${CMAKE_SOURCE_DIR}/tests/replay/regression_replays_test.cpp
                 ${CMAKE_SOURCE_DIR}/tests/game/field_rules_test.cpp
                 ${CMAKE_SOURCE_DIR}/tests/game/game_driver.cpp)
  target_include_directories(terrivox_web_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(terrivox_web_tests PRIVATE terrivox_headless terrivox_game terrivox_replay
                        terrivox_web_gtest)
  target_compile_definitions(terrivox_web_tests PRIVATE TERRIVOX_REPLAYS="${CMAKE_SOURCE_DIR}/tests/replays")
  # node's own file system (the recordings are read where they lie), the
  # program's threads started before main, room for the game's thread stacks.
  target_link_options(terrivox_web_tests PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sPTHREAD_POOL_SIZE=8
                      -sEXIT_RUNTIME=1 -sINITIAL_MEMORY=268435456 -sALLOW_MEMORY_GROWTH=0
                      -sDEFAULT_PTHREAD_STACK_SIZE=8388608 -sTOTAL_STACK=8388608)
endif()

if(NOT TERRIVOX_WEB_THREADS)
  # The browser host: the counterpart of src/host, in no desktop build.
  terrivox_layer(terrivox_web web)
  target_link_libraries(terrivox_web PUBLIC terrivox_runtime terrivox_game terrivox_opponent terrivox_replay)
  target_compile_definitions(terrivox_web PRIVATE TERRIVOX_VERSION="${PROJECT_VERSION}")
  # The program: terrivox.js and terrivox.wasm. The page (site/) is written
  # by hand: emcc's own page template is not used.
  add_executable(terrivox-web ${CMAKE_SOURCE_DIR}/src/web_main.cpp)
  set_target_properties(terrivox-web PROPERTIES OUTPUT_NAME terrivox RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/site)
  target_link_libraries(terrivox-web PRIVATE terrivox_web)
  target_compile_definitions(terrivox-web PRIVATE TERRIVOX_VERSION="${PROJECT_VERSION}")
  target_link_options(terrivox-web PRIVATE -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=1048576 -sENVIRONMENT=web
                      -sFORCE_FILESYSTEM=1 -sEXPORTED_RUNTIME_METHODS=FS -sINITIAL_MEMORY=67108864
                      -sTOTAL_STACK=8388608)
  # The page's files beside the program.
  file(GLOB site_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/web/site/*)
  foreach(site_file ${site_files})
    get_filename_component(site_name ${site_file} NAME)
    configure_file(${site_file} ${CMAKE_BINARY_DIR}/site/${site_name} COPYONLY)
  endforeach()
endif()
