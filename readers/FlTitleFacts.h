#pragma once

#include "model/records/ChainRecords.h"

#include <map>

namespace quorlin::tolven
{

/** What FL Studio's script last said about the open project: what FL shows of it, never its
    path. A plain value. */
struct FlProjectFacts
{
    bool known = false;
    juce::String windowTitle;  // "prog"; may carry "*" marks
    juce::String projectTitle; // "title"; often the file name, with or without ".flp"
    int changed = -1;          // "changed"; above 0 with unsaved changes, -1 when not told
    int insertCount = 0;       // "count"
    std::map<int, juce::String> insertNames; // "named"; 0 is the Master
    int loads = -1;            // "loads"; changes when another project is opened, -1 when not told

    /** Whether `now`, a later report, shows the same mixer as this one while FL's title names
        no project: the project was only renamed to "Untitled" in the title, not replaced. */
    bool sameMixerWhileUntitled (const FlProjectFacts& now) const;
};

/** Inserts that carry a name of their own, by insert number. */
using FlNamedInserts = std::map<int, juce::String>;

// The text rules of what FL shows. Pure functions; any thread.

/** Trimmed, without "*" marks at either end. */
juce::String flStripStars (const juce::String& text);

/** The name a project file carries: without ".flp" (either case) and "*" marks. */
juce::String flNameOfProjectFile (const juce::String& text);

/** The open project's name as FL's window title shows it; empty when it names none. */
juce::String flProjectNameOfTitle (const juce::String& title);

/** The title shows something, but no project's name. */
bool isUntitledFlTitle (const juce::String& title);

/** The title begins with the word "Untitled" on its own ("Untitled - FL Studio 2024",
    "Untitled.flp"). */
bool flTitleSaysUntitled (const juce::String& title);

/** The names that the open project's file may carry, the window title's first. */
juce::StringArray flTitleNames (const FlProjectFacts& facts);

/** The file's name without its extension is one of the names, compared as names are. */
bool flFileNameFits (const juce::File& file, const juce::StringArray& names);

/** "Master" for 0, else "Insert " and the number. */
juce::String flInsertName (int number);

/** The inserts of FL's report that carry a name of their own ("Current" at the mixer's end
    is FL's, not the user's). */
FlNamedInserts flNamedInserts (const FlProjectFacts& facts);

/** The same of a project read from its file, with the insert count of FL's report. */
FlNamedInserts flNamedInsertsOfProject (const ReadResult& project, int insertCount);

/** Equal exactly when the facts the project finder uses are equal; empty when not known. */
juce::String flTitleKey (const FlProjectFacts& facts);

/** The files' names without extensions for a sentence: "A", "A and B", "A, B and C",
    "A, B and 3 more". */
juce::String joinNamesWithAnd (const juce::Array<juce::File>& files);

/** The same for texts. */
juce::String joinWithAndMore (const juce::StringArray& texts);

} // namespace quorlin::tolven
