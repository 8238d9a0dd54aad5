#include "stockdevices/DawDeviceBuilders.h"

namespace quorlin::tolven
{

void addReaper (std::vector<DawDeviceMapping>&) {}

void addReaperMore (std::vector<DawDeviceMapping>&) {}

void addReaperVocal (std::vector<DawDeviceMapping>&) {}

} // namespace quorlin::tolven
