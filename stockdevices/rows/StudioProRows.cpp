#include "stockdevices/DawDeviceBuilders.h"

namespace quorlin::tolven
{

void addStudioPro (std::vector<DawDeviceMapping>&) {}

void addStudioProMore (std::vector<DawDeviceMapping>&) {}

void addStudioProVocal (std::vector<DawDeviceMapping>&) {}

} // namespace quorlin::tolven
