#include "follow/TolvenFollow.h"

#include "session/TolvenSession.h"

namespace quorlin::tolven
{

TolvenFollow::TolvenFollow (TolvenSession& s, Options options) : session (s), theOptions (std::move (options)) {}

TolvenFollow::~TolvenFollow() = default;

juce::String TolvenFollow::dawAtStart() const
{
    return theOptions.restoreLastDaw ? session.dawLink() : juce::String ("live");
}

void TolvenFollow::appStarted()
{
    juce::Logger::writeToLog ("HALVERIN started");
}

} // namespace quorlin::tolven
