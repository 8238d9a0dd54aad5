#pragma once

#include "model/records/ChainRecords.h"
#include "readers/ReadOptions.h"
#include "readers/protools/ProToolsSends.h"
#include "readers/protools/ProToolsSessionFile.h"
#include "readers/protools/ProToolsSessionText.h"

#include <functional>

namespace quorlin::tolven
{

/** The Pro Tools session readers the chain reader goes through: the last saved session file,
    the session text Pro Tools exports, the chain of one track from both, its sends from the
    file, and the reader of Return tracks. Tests give their own. Any thread. */
struct ProToolsSessionReaders
{
    std::function<ProToolsSessionFile (const juce::File&)> readFile;
    std::function<ProToolsSessionText (const juce::String&)> parseText;
    std::function<ChainHandOver (const ProToolsSessionText&, const juce::String&, const TrackRef&,
                                 const ProToolsSessionFile&)>
        chainFor;
    std::function<void (ChainHandOver&, const ProToolsSessionFile&)> takeSends;
    ProjectReader returnTracks;
};

/** The readers of readers/protools. */
ProToolsSessionReaders defaultProToolsSessionReaders();

struct ProToolsSettings;

/** A Pro Tools track's chain from the session text Pro Tools exports, else the saved session
    file. Blocks while it asks Pro Tools; any thread; keeps no state. */
ChainHandOver readProToolsSessionChain (const TrackRef& ref, const ProToolsSettings& settings,
                                        const juce::String& sessionId);
/** The same through the given session readers. */
ChainHandOver readProToolsSessionChain (const TrackRef& ref, const ProToolsSettings& settings,
                                        const juce::String& sessionId, const ProToolsSessionReaders& readers);

} // namespace quorlin::tolven
