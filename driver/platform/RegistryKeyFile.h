#pragma once

#include "driver/platform/RegistryValue.h"

#include <string>
#include <string_view>
#include <vector>

namespace quorlin::platform::registry
{

/** The JSON text of one key's file: its values in order, with their types. Written and read
    only by the registry stand-in; any thread, no state.

        {
          "format": "Quorlin registry key",
          "version": 1,
          "values": [
            { "name": "Target", "type": "REG_SZ", "data": "..." },
            { "name": "SmallBuffer", "type": "REG_DWORD", "data": 32 }
          ]
        }
*/
struct RegistryKeyFile
{
    static constexpr const char* format = "Quorlin registry key";
    static constexpr int version = 1;

    /** The file's text. Texts must be valid UTF-8; the caller checks that first. */
    static std::string write (const std::vector<Value>& values);

    /** Reads the values back; false with an English reason when the text is not such a file.
        A name given twice keeps its first value. */
    static bool read (std::string_view text, std::vector<Value>& values, std::string& error);
};

/** Whether the bytes are well-formed UTF-8 (no surrogates, no overlong forms). */
bool isValidUtf8 (std::string_view text) noexcept;

} // namespace quorlin::platform::registry
