#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace quorlin::platform
{

/** The integer setting of that name in the bytes of an "_XSETTINGS_SETTINGS" property, as the
    desktop's X settings manager publishes them (the freedesktop XSETTINGS format, either byte
    order). None when no integer of that name is there, or when the bytes are not whole: the
    bytes come from another program, so every read is checked against their end. */
std::optional<int> xsettingsInteger (const unsigned char* data, std::size_t size, std::string_view name);

} // namespace quorlin::platform
