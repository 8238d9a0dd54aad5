#pragma once

#include "app/base/JsonParser.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace quorlin::tolven
{

/** How a store of the program's own sits on disk: the most bytes its file may hold, and its
    objects keyed by outside text (read as KeyedObject, so their members take no limit but the
    bytes). Whatever the store writes within its byte limit, its next read takes. */
struct OwnStoreForm
{
    juce::int64 byteLimit = 0;
    KeyedPaths keyedPaths;
};

/** The stores of the program's own that grow for years with the tracks and projects they are
    keyed by: the one place that says which limits each takes. */
struct OwnStores
{
    static constexpr juce::int64 chainSourcesBytes = 4194304;
    static constexpr juce::int64 standInTableBytes = 67108864;
    static constexpr juce::int64 settingsBytes = 4194304;

    /** "tolven-chain-sources.json": one key per track. */
    static OwnStoreForm chainSources() { return {chainSourcesBytes, {juce::StringArray()}}; }

    /** The stand-in tables: one key per project, and in each one per entry. */
    static OwnStoreForm standInTable() { return {standInTableBytes, {juce::StringArray(), juce::StringArray ("*")}}; }

    /** "tolven-settings.json": the inputs kept for tracks under "trackInputs", one key per track. */
    static OwnStoreForm settings() { return {settingsBytes, {juce::StringArray ("trackInputs")}}; }

    /** The keyed objects of the store with this file name, for a reader of every data file (the
        support report); none for a file of another kind. */
    static KeyedPaths keyedPathsOfFile (const juce::String& fileName);
};

/** The store's file read through the settings-file store in its form: void for a missing or
    empty file; an unreadable one (over the byte limit, not JSON, not an object) is void and set
    aside first when asked. */
juce::var readOwnStore (const juce::File& file, const OwnStoreForm& form, bool setAsideWhenUnreadable);

/** Queues the root's write as indented JSON through the settings-file store on the stores' one
    writer (OwnStoreWriter) when the file stays within the form's byte limit, which is measured
    without writing the root out; past it, makeRoom (when given) is asked to drop what may go and
    returns how many entries went, which is logged. A store still past its limit is not written
    (the next read would refuse it whole): that is logged and shown as the file's failed save,
    and the change stays in memory. True when the write was queued; a failed write is reported
    by the settings-file store. */
bool saveOwnStore (const juce::File& file, const juce::var& root, const OwnStoreForm& form,
                   const std::function<int()>& makeRoom = {});

/** Whether a store's entries of the project may go when it is full: the path is a full one and
    names nothing on disk (a project may be a file or a package folder), while the folder it lies
    in is there (a missing folder may be a drive that is unplugged). */
bool isGoneProject (const juce::String& projectPath);

/** The bytes the settings-file store writes for the text: UTF-8, each "\n" as "\r\n". */
juce::int64 savedSizeOf (const juce::String& text);

} // namespace quorlin::tolven
