#pragma once

#include "app/base/JsonParser.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace quorlin::tolven
{

/** What a settings file holds, in the user's words, for the notices that say it was lost. */
struct FileLoss
{
    juce::String what;     // a noun phrase: "your settings"
    bool plural = false;   // the phrase takes "them", else "it"
    juce::String whatToDo; // a sentence
};

/** One file that could not be saved in this run. */
struct SaveFailure
{
    juce::String path;
    juce::String what;
    bool plural = false;
    bool full = false; // the disk took nothing amiss: the store is past its byte limit
};

/** Reads the file's JSON object; a missing or empty file gives void. A file over the limit,
    not JSON, or not an object is unreadable: void, and set aside first when asked. */
juce::var readSettingsFile (const juce::File& file, juce::int64 sizeLimitBytes, bool setAsideWhenUnreadable);

/** The same, reading the objects at the keyed paths as KeyedObject (parseJson); a keyed root
    counts as an object. */
juce::var readSettingsFile (const juce::File& file, juce::int64 sizeLimitBytes, bool setAsideWhenUnreadable,
                            const KeyedPaths& keyedPaths);

class NameBudget;

/** The same for one of a source's many files (a folder's), its names under the source's budget:
    a file that would take the source past it is unreadable too. */
juce::var readSettingsFile (const juce::File& file, juce::int64 sizeLimitBytes, bool setAsideWhenUnreadable,
                            NameBudget& budget);

/** Moves the file (or, for a file read only in part, copies it) to
    "<name>.unreadable-<yyyymmdd-hhmmss>" beside it. Never replaces an earlier set-aside copy. */
bool setAsideUnreadable (const juce::File& file, bool whole);

/** Writes the text (UTF-8, "\r\n" line ends unless crLf is false: then as it is) to a hidden
    sibling, then renames it over the file, so a write cut short never leaves a half-written
    file in place of a good one. */
bool writeTextFileSafely (const juce::File& file, const juce::String& text, bool crLf = true);

/** writeTextFileSafely, and on failure an entry in the save-failure list for the notices.
    An empty phrase takes what is lost from settingsFileLoss. */
bool saveSettingsFile (const juce::File& file, const juce::String& text, const juce::String& whatIsLost = {},
                       bool plural = false);

/** Puts the file in the save-failure list for the notices (once per path, with the reason of
    its latest failure) and logs it once. */
void noteSaveFailure (const juce::File& file, const juce::String& whatIsLost = {}, bool plural = false,
                      bool full = false);

void clearSaveFailure (const juce::File& file);

/** What is lost with a file of this name; a ".unreadable-..." suffix is ignored. */
FileLoss settingsFileLoss (const juce::String& fileName);

/** The files that failed to save in this run, one entry per full path. */
std::vector<SaveFailure> saveFailures();

/** The names of the files set aside in this run, without duplicates. */
juce::StringArray setAsideFiles();
void clearSetAsideFiles();

/** Whether a file name is a temporary a safe write leaves when it is killed half-way: the
    hidden sibling of writeTextFileSafely and the crash record (".<stem>_temp<hex>[.<ext>]"), or
    the registry stand-in's (".<name>.json.<six letters or digits>"). */
bool isLeftoverWriteTemporary (const juce::String& fileName);

/** At a start while no other copy runs: removes such temporaries from the folder (with
    subfolders, for the registry stand-in's key folders) that are older than a minute, so a
    write under way elsewhere keeps its own. Returns how many went. */
int removeLeftoverWriteTemporaries (const juce::File& folder, bool withSubfolders);

} // namespace quorlin::tolven
