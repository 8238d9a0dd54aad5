#pragma once

namespace quorlin::tolven
{

/** Where users write for help: the Help row and the support report name it. */
inline constexpr const char* supportEmailAddress = "support@quorlin.audio";

} // namespace quorlin::tolven
