# Every hashed container keyed by text takes TextHash (driver/platform/TextHash.h): JUCE's own
# hash of a String can be steered by the text, and std::hash<juce::String> is that hash; the
# standard library's hash of a std::string has a seed fixed for every copy of the program. Run as
# cmake -DSOURCE_DIR=<checkout> -P TextHashCheck.cmake; prints each line that takes another hash.
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
list(FILTER sources EXCLUDE REGEX "^(build[^/]*|third_party|\\.git)/")
set(found "")
foreach(source IN LISTS sources)
  if(source STREQUAL "app/base/TextHash.h" OR source STREQUAL "driver/platform/TextHash.h")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/${source}" lines REGEX "(unordered_(multi)?(map|set)[ ]*<[ ]*(const[ ]+)?|hash[ ]*<[ ]*)(juce::|std::)?(String|u32string_view|u32string|u16string|wstring|string_view|string)[ ]*[,>]")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "TextHash")
      string(STRIP "${line}" line)
      string(APPEND found "\n  ${source}: ${line}")
    endif()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "Containers keyed by text without TextHash (use TextMap, TextSet or TextHash):${found}")
endif()
message(STATUS "every container keyed by text takes TextHash")
