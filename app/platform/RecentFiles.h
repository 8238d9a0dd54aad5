#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::platform
{

/** The files the system lists as recently opened that end with the extension (".cpr", with
    its dot; a case-insensitive match) and were opened after `since`, newest first. Here the
    list is the desktop's own, "recently-used.xbel" in the XDG data folder ($XDG_DATA_HOME when
    it is absolute, else ~/.local/share): only local "file:" entries whose file or package
    folder exists now count. Empty when there is no list, it can't be read or it is larger than
    16 MiB. Any thread; reads the list each time. */
juce::Array<juce::File> recentFilesWithExtension (const juce::String& extension, juce::Time since = {});

} // namespace quorlin::platform
