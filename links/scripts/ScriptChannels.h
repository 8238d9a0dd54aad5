#pragma once

#include "links/scripts/ScriptDawLink.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

namespace quorlin::tolven
{

// The ways to the REAPER and Bitwig Studio scripts: two files in an exchange folder under
// REAPER's resource folder, and OSC messages of one JSON text each over loopback UDP. The
// channels themselves are private to the script link's code; these makers hand them out.
// Message thread (the link's), except the pure functions.

/** The user's application-data folder / "REAPER". */
juce::File reaperResourceFolder();
/** reaperResourceFolder() / "Scripts" / "Quorlin" / "tolven-link". */
juce::File reaperLinkFolder();

/** Exchanges "hello.json" (written) and "reaper.json" (read) in the folder; empty while
    scriptEndpointsBlocked is on and the folder is reaperLinkFolder(). */
std::unique_ptr<ScriptDawLink::Channel> makeFileChannel (const juce::File& folder);
/** Listens on 127.0.0.1 at listenPort and sends to sendPort there; empty while
    scriptEndpointsBlocked is on and a port is one of the Bitwig Studio script's own. */
std::unique_ptr<ScriptDawLink::Channel> makeOscChannel (int listenPort, int sendPort);

/** The Bitwig Studio script's ports: it sends to the first and listens on the second. */
inline constexpr int bitwigScriptSendsTo = 47258;
inline constexpr int bitwigScriptListensOn = 47257;

/** The largest "reaper.json" the file channel reads. */
inline constexpr juce::int64 maxReaperFileBytes = 4194304;

/** The OSC message "/tolven" with the one string argument json. */
juce::MemoryBlock oscPacket (const juce::String& json);
/** The string of an OSC message "/tolven" whose tag starts ",s", also inside (nested) bundles,
    where the first such message wins; nothing for anything else. */
std::optional<juce::String> oscStrings (const uint8_t* data, size_t size);

} // namespace quorlin::tolven
