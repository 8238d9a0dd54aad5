#include "stockdevices/internal/EqStarts.h"

namespace quorlin::tolven::stockrows
{
namespace
{
    void bandsOff (LiveDeviceStandIn& standIn)
    {
        // Goes through the whole array whatever eqBands says, so no band is left on.
        for (auto& band : standIn.eq.bands)
            band.on = false;
    }
} // namespace

void cubaseChannelEqStart (LiveDeviceStandIn& standIn)
{
    bandsOff (standIn);
    standIn.eqBands = 4;
}

void cubaseFrequencyStart (LiveDeviceStandIn& standIn)
{
    bandsOff (standIn);
}

void cubaseStudioEqStart (LiveDeviceStandIn& standIn)
{
    bandsOff (standIn);
    standIn.eqBands = 4;
}

void studioProEqStart (LiveDeviceStandIn& standIn)
{
    bandsOff (standIn);
    standIn.eqBands = 7;
}

} // namespace quorlin::tolven::stockrows
