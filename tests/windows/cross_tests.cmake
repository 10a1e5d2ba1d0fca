# The core's and the run frame's unit tests, and the Windows program's own, built with the cross
# compiler (GoogleTest from Debian's sources built with it too) to run under Wine: the Linux
# build's ctest runs them there (tests/CMakeLists.txt), so the core is seen to give the same
# results on both.
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

set(tests_dir ${PROJECT_SOURCE_DIR}/tests)
# The helpers that need no POSIX call.
file(GLOB support_sources CONFIGURE_DEPENDS ${tests_dir}/support/*.cpp)
list(FILTER support_sources EXCLUDE REGEX "/log_fifo\\.cpp$")
add_library(cross_test_support STATIC ${support_sources})
target_include_directories(cross_test_support PUBLIC ${tests_dir})
target_link_libraries(cross_test_support PUBLIC console gtest gmock)
# GCC 12's false report of overlapping copies in std::string at -O3 (its bug 105329).
target_compile_options(cross_test_support PUBLIC -Wno-restrict)

set(cross_test_programs)
function(zorbellion_cross_tests name folder)
  file(GLOB sources CONFIGURE_DEPENDS ${tests_dir}/${folder}/*_test.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} cross_test_support gmock gtest_main)
  target_link_options(${name} PRIVATE -static -static-libgcc -static-libstdc++)
  target_compile_definitions(${name} PRIVATE ZORBELLION_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  set(cross_test_programs ${cross_test_programs} ${name} PARENT_SCOPE)
endfunction()

zorbellion_cross_tests(console_tests console console)
zorbellion_cross_tests(game_tests game game)
zorbellion_cross_tests(screens_tests screens screens)
zorbellion_cross_tests(frame_tests frame frame)
zorbellion_cross_tests(windows_system_tests windows/system windows_system)
zorbellion_cross_tests(windows_console_tests windows/console windows_console)
zorbellion_cross_tests(windows_window_tests windows/window windows_window)
zorbellion_cross_tests(windows_gamepad_tests windows/gamepad windows_gamepad)
zorbellion_cross_tests(windows_audio_tests windows/audio windows_audio)
add_custom_target(cross_tests ALL DEPENDS ${cross_test_programs})
