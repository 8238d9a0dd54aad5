#include "links/controller/ControllerDawLink.h"

namespace quorlin::tolven
{

ControllerDawLink::ControllerDawLink (ControllerDaw daw, Options options)
    : row (std::move (daw)), theOptions (std::move (options))
{
    setUnitCount (theOptions.unitCount);
    nameRows = theOptions.nameRowsSet ? theOptions.nameRows : row.nameRowsByDefault;
    mutesTracks = theOptions.mutesTracks;
}

ControllerDawLink::~ControllerDawLink()
{
    stop();
}

LinkAbilities ControllerDawLink::abilities() const
{
    LinkAbilities a;
    a.tellsArmedTracks = true;
    a.canMuteTracks = !row.hui;
    a.namesOnly = true;
    a.nameLength = row.hui ? 4 : 0;
    return a;
}

void ControllerDawLink::setProjectFile (const juce::File& file)
{
    project = file;
}

void ControllerDawLink::setUnitCount (int count)
{
    // FL Studio's script speaks to one unit.
    units = row.id == "fl-studio" || count <= 0 ? 1 : juce::jmin (count, 4);
}

} // namespace quorlin::tolven
