#include "stockdevices/DawDeviceBuilders.h"

namespace quorlin::tolven
{

void addProTools (std::vector<DawDeviceMapping>& rows)
{
    addProToolsAir (rows);
}

void addProToolsAir (std::vector<DawDeviceMapping>&) {}

} // namespace quorlin::tolven
