#pragma once

#include "model/records/ChainRecords.h"
#include "readers/protools/ProToolsSessionFile.h"
#include "readers/protools/ProToolsSessionText.h"

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

/** The armed Pro Tools track's chain for the follower: the session text says which inserts the
    track has now and who makes them, the last saved session file what each one was set to.
    Pure functions, any thread; the Pro Tools link calls them on its worker. */

/** Joins the text's track of that name with the file's, one device per insert in slot order. */
ChainHandOver proToolsChainFor (const ProToolsSessionText& text, const juce::String& trackName,
                                const juce::File& sessionFile, const ProToolsSessionFile& session);

/** Reads the session file at the path and joins it, with the track's saved sends; an empty
    path reads nothing. */
ChainHandOver proToolsChainFromSessionFile (const ProToolsSessionText& text, const juce::String& trackName,
                                            const juce::String& sessionPath);

/** Puts the session file's time from before its read (projectModificationTime) on the hand-over
    made from it, so a save made while it was read counts as not read yet; nothing when there was
    no file. */
void stampProToolsReadTime (ChainHandOver& handOver, juce::Time timeBeforeRead);

/** One insert entry as a device, with the saved insert's settings when there is one, else the note. */
ChainDevice proToolsChainDevice (const juce::String& entry, const ProToolsSessionText& text,
                                 const ProToolsSessionFile::Insert* saved, const juce::String& note);

/** One insert entry as a device before any saved settings: a stock device with Avid's defaults,
    or a VST3 plug-in to be found by name. */
ChainDevice proToolsInsertDevice (const juce::String& entry, const ProToolsSessionText& text);

/** One of Pro Tools' own plug-ins: by its maker, or known to the stock-device tables. */
bool isProToolsStockInsert (const juce::String& name, const juce::String& maker);

/** The log line on the values a stock device plays; empty when there is nothing to say. */
juce::String proToolsStockNote (const ChainDevice& device, const juce::String& trackName);

} // namespace quorlin::tolven
