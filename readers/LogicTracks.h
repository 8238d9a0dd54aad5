#pragma once

#include "model/records/ChainRecords.h"
#include "readers/LogicProjectData.h"
#include "readers/ReadOptions.h"

namespace quorlin::tolven
{

/** Turns the chunks of a Logic Pro project into tracks: the strips ("AuCO") give the mixer
    values, their units ("AuCU") the sends and plug-in slots, the environment ("Envi") the names,
    and the tracks ("Trak") point to strips through it. Stateless; any thread. */

/** Fills the project's tracks in track order, then the strips that carry plug-ins or receive a
    bus without a track. An error text that ends the whole read, or empty. */
juce::String readLogicTracks (const ProjectDataView& view, const std::vector<ProjectDataChunk>& chunks,
                              const ReadOptions& options, ProjectChains& project);

/** The track kind word of a strip kind code. */
juce::String logicStripKindName (int kindCode);

/** A fader or send value (2^24 per fader step, step 90 at 0 dB) in dB, never below -200. */
double logicFaderDecibels (std::uint32_t value);

} // namespace quorlin::tolven
