#include "stockdevices/DawDeviceBuilders.h"

namespace quorlin::tolven
{

void addBitwig (std::vector<DawDeviceMapping>&) {}

void addBitwigMore (std::vector<DawDeviceMapping>&) {}

} // namespace quorlin::tolven
