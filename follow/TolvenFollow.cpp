#include "follow/TolvenFollow.h"

#include "session/TolvenSession.h"

namespace quorlin::tolven
{

TolvenFollow::TolvenFollow (TolvenSession& s, Options options) : session (s), theOptions (std::move (options)) {}

TolvenFollow::~TolvenFollow() = default;

juce::String TolvenFollow::dawAtStart() const
{
    if (theOptions.restoreLastDaw)
    {
        const auto saved = session.settings().getProperty ("daw", {}).toString();

        if (saved.isNotEmpty())
            return saved;
    }

    return "live";
}

void TolvenFollow::appStarted()
{
    juce::Logger::writeToLog ("HALVERIN started");
}

} // namespace quorlin::tolven
