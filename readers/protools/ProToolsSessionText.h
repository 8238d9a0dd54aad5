#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

namespace quorlin::tolven
{

/** The session text Pro Tools exports on request, as the follower reads it: the plug-in listing
    (who makes which plug-in) and the track listing (each track's inserts in slot order). Built by
    `parseProToolsSessionText`, read-only afterwards; a value. The parser never fails: a part it
    can't find leaves its flag false. */
struct ProToolsSessionText
{
    struct PluginRow
    {
        juce::String maker;
        juce::String name; // never empty
    };

    struct Track
    {
        juce::String name;
        juce::StringArray inserts; // as shown, e.g. "EQ3 7-Band (mono)", in slot order
        bool hasInsertLine = false;
    };

    bool hasPluginListing = false;
    bool hasTrackListing = false;
    std::vector<PluginRow> plugins;
    std::vector<Track> tracks;

    /** The track of that name: exact, then with one of the channel suffixes the text appends,
        then ignoring case when only one track fits; nullptr otherwise. */
    const Track* findTrack (const juce::String& name) const;

    /** The listing's row of an insert's name, ignoring case, then by `letterDigitKey`. */
    const PluginRow* findPlugin (const juce::String& insertName) const;
};

/** The suffixes the text may append to a track name, in the order they are tried. */
extern const juce::StringArray proToolsTrackSuffixes;

ProToolsSessionText parseProToolsSessionText (const juce::String& text);

/** An insert entry's plug-in name and its channel format in lower case (empty when it has none). */
std::pair<juce::String, juce::String> splitProToolsInsert (const juce::String& entry);

/** "mono", "stereo", "5.1", "mono/stereo", "1st order ambisonics" and the like. */
bool isChannelFormat (const juce::String& text);

/** A line's key (up to and with its colon, trimmed) and value, when it is a key line. */
std::optional<std::pair<juce::String, juce::String>> sessionTextKeyLine (const juce::String& line);

/** A heading's name (its letters run together, such as "TRACKLISTING"), or empty for a line that
    is no heading. Only letter-spaced capitals count, so a comment line in capitals is no heading. */
juce::String sessionTextHeading (const juce::String& line);

} // namespace quorlin::tolven
