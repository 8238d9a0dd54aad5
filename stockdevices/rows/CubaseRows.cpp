#include "stockdevices/DawDeviceBuilders.h"

namespace quorlin::tolven
{

void addCubase (std::vector<DawDeviceMapping>&) {}

void addCubaseMore (std::vector<DawDeviceMapping>&) {}

void addCubaseVocal (std::vector<DawDeviceMapping>&) {}

} // namespace quorlin::tolven
