# A tool the build runs, when the build makes a program for another system: compiled with the build
# machine's own C++ compiler (VX_BUILD_MACHINE_CXX, found on PATH), so it runs where the build runs
# and asks that machine's libraries (iconv, the C.UTF-8 locale), never an emulator.
find_program(VX_BUILD_MACHINE_CXX NAMES c++ g++ clang++ NO_CMAKE_FIND_ROOT_PATH REQUIRED)

# vx_build_machine_tool(VAR NAME SOURCE [INCLUDES dir...] [DEPENDS file...]): builds SOURCE into
# NAME under the build tree and sets VAR to its path, for a custom command's COMMAND and DEPENDS.
function(vx_build_machine_tool var name source)
  cmake_parse_arguments(PARSE_ARGV 3 TOOL "" "" "INCLUDES;DEPENDS")
  set(tool ${CMAKE_BINARY_DIR}/build-machine/${name})
  list(TRANSFORM TOOL_INCLUDES PREPEND -I)
  add_custom_command(OUTPUT ${tool}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/build-machine
                     COMMAND ${VX_BUILD_MACHINE_CXX} -std=c++20 -O2 -Wall -Wextra -Werror
                             ${TOOL_INCLUDES} ${CMAKE_SOURCE_DIR}/${source} -o ${tool}
                     DEPENDS ${CMAKE_SOURCE_DIR}/${source} ${TOOL_DEPENDS}
                     COMMENT "Building ${name} for the build machine" VERBATIM)
  set(${var} ${tool} PARENT_SCOPE)
endfunction()
