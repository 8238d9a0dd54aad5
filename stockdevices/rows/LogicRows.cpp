#include "stockdevices/DawDeviceBuilders.h"

namespace quorlin::tolven
{

void addLogic (std::vector<DawDeviceMapping>& rows)
{
    addLogicMore (rows);
    addLogicVocal (rows);
    addLogicModulation (rows);
}

} // namespace quorlin::tolven
