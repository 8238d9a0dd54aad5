#include "stockdevices/DawDeviceBuilders.h"

namespace quorlin::tolven
{

void addBitwigMore (std::vector<DawDeviceMapping>&) {}

} // namespace quorlin::tolven
