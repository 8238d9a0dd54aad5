#pragma once

#include "model/records/ChainRecords.h"

namespace quorlin::tolven::test
{

/** A track of a project as the tests name it. */
inline TrackRef trackOf (const juce::File& project, const juce::String& name, int index, const juce::String& id = {})
{
    TrackRef ref;
    ref.projectFile = project;
    ref.name = name;
    ref.index = index;
    ref.id = id;
    return ref;
}

/** A Return track of a project. */
inline TrackRef returnTrackOf (const juce::File& project, const juce::String& name, int index)
{
    auto ref = trackOf (project, name, index);
    ref.isReturn = true;
    return ref;
}

/** A send to the Return of that name and index. */
inline TrackSend sendTo (const juce::String& name, int index, double levelDb)
{
    TrackSend send;
    send.targetName = name;
    send.targetId = index;
    send.levelDb = levelDb;
    return send;
}

} // namespace quorlin::tolven::test
