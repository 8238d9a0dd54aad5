#include "stockdevices/DawDeviceBuilders.h"

namespace quorlin::tolven
{

void addLogicVocal (std::vector<DawDeviceMapping>&) {}

} // namespace quorlin::tolven
