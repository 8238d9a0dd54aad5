#pragma once

namespace quorlin::tolven
{

/** The bytes of an embedded resource, by its name: the source file's name without the
    characters that are not letters or digits, its extension joined with "_"
    ("flstudiowin_mp4"). Answers null with a size of 0 for a null, empty or unknown name.
    The bytes live as long as the program; any thread. */
const char* findNamedResource (const char* resourceName, int& dataSizeInBytes);

/** The 32-bit hash the resources are looked up by: h = h * 31 + c over the name's bytes,
    each taken as a signed char. */
unsigned int resourceNameHash (const char* resourceName) noexcept;

} // namespace quorlin::tolven
