#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::updates
{

/** The rules for texts and addresses that come from outside (the manifest), shared by the
    checker and the installer. Lengths count characters, not bytes. Pure functions: any thread. */

/** At most maxLength characters, none below 32 and none equal to 127. */
bool isPlainText (const juce::String& text, int maxLength);

/** At most 2048 characters, none of blank, tab, CR, LF, double quote, "<" and ">". */
bool isSafeAddressText (const juce::String& text);

/** "https://" (exactly so), a host without blank, "@" or backslash, and a safe address text. */
bool isHttpsUrl (const juce::String& text);

/** A safe address on this machine: "file:/", or "http://" whose host is exactly 127.0.0.1 or
    localhost (with at most a port of digits). */
bool isLocalTestAddress (const juce::String& text);

/** Exactly 64 lower-case hex digits. */
bool isSha256Hex (const juce::String& text);

/** 1 to 6 decimal digits. */
bool isShortNumber (const juce::String& text);

/** The member's text when the member is a JSON string, else the empty string. */
juce::String stringMember (const juce::var& object, const juce::Identifier& name);

} // namespace quorlin::updates
