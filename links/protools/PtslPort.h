#pragma once

namespace quorlin::tolven
{

/** Keeps the Pro Tools link off the default scripting port 31416 for the rest of the
    process. Any thread. */
void turnOffDefaultPtslPort();
bool defaultPtslPortOff();

} // namespace quorlin::tolven
