# Fails, naming each file, when a header of the operating system is included outside src/host/ and
# the files whose path names their system (a posix/ or windows/ folder, a _posix or _windows
# suffix): everything else reaches the system through the host floor, so a build for another
# system needs twins of those files alone.
# Run as: cmake -DROOT=<source dir> -P system_headers.cmake
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/system_header_names.cmake)
file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/src/*.h ${ROOT}/src/*.cpp)
set(offenders "")
foreach(source IN LISTS sources)
  if(source MATCHES "^src/host/|/posix/|/windows/|_posix\\.(h|cpp)$|_windows\\.(h|cpp)$")
    continue()
  endif()
  file(STRINGS ${ROOT}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*<(${system_headers})>")
  if(includes)
    list(JOIN includes " " shown)
    list(APPEND offenders "${source}: ${shown}")
  endif()
endforeach()
if(offenders)
  list(JOIN offenders "\n  " shown)
  message(FATAL_ERROR "System headers outside the host floor:\n  ${shown}")
endif()
