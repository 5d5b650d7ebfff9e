# The Windows build, included by CMakeLists.txt when the target is Windows (cmake/mingw-w64.cmake):
# the program, its zip, and the tests that run under wine.

add_executable(vx-dos src/main.cpp)
target_link_libraries(vx-dos PRIVATE vx_prompt vx_platform)
set_target_properties(vx-dos PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# A name is opened from a directory held open through ntdll, and the tune plays through winmm's
# wave output: both DLLs every Windows has.
target_link_libraries(vx_host PRIVATE ntdll)
target_link_libraries(vx_platform PRIVATE winmm)

# The zip: vx-dos.exe with the sample table beside it (the program fills the user's own table in
# %APPDATA%\vx-dos from it on first use), a README for Windows users, the licence.
configure_file(packaging/windows/README.txt ${CMAKE_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(LICENSE ${CMAKE_BINARY_DIR}/LICENSE.txt NEWLINE_STYLE CRLF)
install(TARGETS vx-dos RUNTIME DESTINATION .)
install(FILES data/vx.dat data/vx.ph DESTINATION sample)
install(FILES ${CMAKE_BINARY_DIR}/README.txt DESTINATION .)
install(FILES ${CMAKE_BINARY_DIR}/LICENSE.txt DESTINATION . RENAME LICENSE)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME vx-dos)
set(CPACK_PACKAGE_VENDOR "VX-DOS")
set(CPACK_PACKAGE_FILE_NAME vx-dos-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES ON)
include(CPack)

option(VX_TESTS "Build the test suite" ON)
if(NOT VX_TESTS)
  return()
endif()
enable_testing()

# GoogleTest from the sources Debian's googletest package installs, built with this toolchain.
set(VX_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest's sources")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(${VX_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# The tests of the floors that run the same on both systems: every test but those that need a
# service the POSIX system gives, which are left out on Windows by these rules:
#   tests/end_to_end/          they start the program through a POSIX pty, pipe or tmux
#   tests/support/ helpers of those: pty_program, tmux_program, program_run, vterm_screen (libvterm)
#   tests/support/fsync_log    it counts the C library's fsync calls by replacing the symbol
#   a posix/ folder, a *_posix_test.cpp file
#   a test including a system header, itself or through a header of tests/ (setting file times,
#     locks, limits, waits for children): the services the host floor gives both systems
#   VX_WINDOWS_TESTS_LEFT_OUT below, each with its reason
include(cmake/system_header_names.cmake)
file(GLOB_RECURSE VX_TESTS_SOURCES CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}
     ${CMAKE_SOURCE_DIR}/tests/*.cpp)
list(FILTER VX_TESTS_SOURCES EXCLUDE REGEX "^tests/(probes|end_to_end)/|/posix/|_posix_test\\.cpp$")
list(FILTER VX_TESTS_SOURCES EXCLUDE REGEX
     "^tests/support/(pty_program|tmux_program|program_run|vterm_screen|fsync_log)\\.cpp$")
# A header of tests/ that includes a system header or another such header of tests/ is left out
# with its tests, and so are the headers of the helpers left out above, and what includes them.
set(VX_WAITING_TEST_HEADERS support/pty_program.h support/tmux_program.h support/program_run.h
    support/vterm_screen.h support/fsync_log.h)
file(GLOB_RECURSE VX_TESTS_HEADERS RELATIVE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tests/*.h)
function(vx_includes_waiting file result)
  list(TRANSFORM VX_WAITING_TEST_HEADERS REPLACE "\\." "\\\\." OUTPUT_VARIABLE names)
  list(JOIN names "|" names)
  file(STRINGS ${file} includes
       REGEX "^[ \t]*#[ \t]*include[ \t]*(<(${system_headers})>|\"(${names})\")")
  set(${result} "${includes}" PARENT_SCOPE)
endfunction()
set(grown ON)
while(grown)
  set(grown OFF)
  foreach(header IN LISTS VX_TESTS_HEADERS)
    if(NOT header IN_LIST VX_WAITING_TEST_HEADERS)
      vx_includes_waiting(${CMAKE_SOURCE_DIR}/tests/${header} includes)
      if(includes)
        list(APPEND VX_WAITING_TEST_HEADERS ${header})
        set(grown ON)
      endif()
    endif()
  endforeach()
endwhile()
# A test named for this system (a windows/ folder, a _windows_test.cpp file) may include its
# headers.
foreach(source IN LISTS VX_TESTS_SOURCES)
  if(source MATCHES "/windows/|_windows_test\\.cpp$")
    continue()
  endif()
  vx_includes_waiting(${CMAKE_SOURCE_DIR}/${source} includes)
  if(includes)
    list(REMOVE_ITEM VX_TESTS_SOURCES ${source})
  endif()
endforeach()
# The test of the word-list scripts, which it runs with python3 through a POSIX shell, and that of
# the completion of the host's names, whose cases are POSIX paths.
set(VX_WINDOWS_TESTS_LEFT_OUT tests/scripts/script_records_test.cpp
    tests/platform/terminal/host_names_test.cpp)
if(VX_WINDOWS_TESTS_LEFT_OUT)
  list(REMOVE_ITEM VX_TESTS_SOURCES ${VX_WINDOWS_TESTS_LEFT_OUT})
endif()
list(TRANSFORM VX_TESTS_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/)

include(GoogleTest)
add_executable(vx-tests ${VX_TESTS_SOURCES})
target_include_directories(vx-tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(vx-tests PRIVATE vx_prompt vx_platform GTest::gtest GTest::gtest_main)
target_compile_definitions(vx-tests PRIVATE VX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
# Listed when ctest runs (through wine), so that building needs no wine.
# Wine's sound drivers are off: without a sound device (no ALSA configuration) its ALSA driver
# holds waveOutOpen for seconds and the test process's end for twenty, where Windows says at once
# that there is no device.
gtest_discover_tests(vx-tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                     PROPERTIES ENVIRONMENT "WINEDLLOVERRIDES=winealsa.drv,winepulse.drv,wineoss.drv=")
