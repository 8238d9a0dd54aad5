#pragma once

namespace quorlin::tolven
{

/** Microsoft's short page on Windows MIDI Services, which the program's own MIDI ports need. */
inline constexpr const char* windowsMidiServicesAddress = "aka.ms/midi";

} // namespace quorlin::tolven
