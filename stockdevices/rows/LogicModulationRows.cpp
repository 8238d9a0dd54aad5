#include "stockdevices/DawDeviceBuilders.h"

namespace quorlin::tolven
{

void addLogicModulation (std::vector<DawDeviceMapping>&) {}

} // namespace quorlin::tolven
