#pragma once

namespace quorlin::tolven::h2
{

/** Whether "HALVERIN_PTSL_TRACE" is set to something; read once, at first use. Any thread. */
bool traceOn();

/** Writes one trace line to the standard error stream: the format after "[ptsl <ms>] ", then
    a line feed. Any thread. */
void traceLine (const char* format, ...)
#if defined(__GNUC__)
    __attribute__ ((format (printf, 1, 2)))
#endif
    ;

} // namespace quorlin::tolven::h2
