#include "stockdevices/DawDeviceBuilders.h"

namespace quorlin::tolven
{

void addLogicMore (std::vector<DawDeviceMapping>&) {}

} // namespace quorlin::tolven
