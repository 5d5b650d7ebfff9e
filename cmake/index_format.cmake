# Writes OUTPUT, a header naming the compiled index's format: a hash of SOURCES, the code that
# reads the word table and lays out its index, taken by their paths below ROOT and their bytes.
# The header is rewritten only when the hash changes.
set(summary "")
foreach(source IN LISTS SOURCES)
  file(SHA256 ${source} hash)
  file(RELATIVE_PATH name ${ROOT} ${source})
  string(APPEND summary "${name} ${hash}\n")
endforeach()
string(SHA256 format "${summary}")
string(SUBSTRING ${format} 0 16 format)
set(text "#pragma once\n\n#include <cstdint>\n\n// Made by cmake/index_format.cmake from the sources it names.\n"
         "inline constexpr std::uint64_t kIndexFormat = 0x${format}ull;\n")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} previous)
endif()
if(NOT previous STREQUAL text)
  file(WRITE ${OUTPUT} "${text}")
endif()
