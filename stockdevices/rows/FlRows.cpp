#include "stockdevices/DawDeviceBuilders.h"

namespace quorlin::tolven
{

void addFl (std::vector<DawDeviceMapping>&) {}

void addFlMore (std::vector<DawDeviceMapping>&) {}

} // namespace quorlin::tolven
