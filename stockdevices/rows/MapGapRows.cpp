#include "stockdevices/DawDeviceBuilders.h"

namespace quorlin::tolven
{

void addMapGaps (std::vector<DawDeviceMapping>&) {}

} // namespace quorlin::tolven
