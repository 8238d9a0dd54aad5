#pragma once

#include "model/records/InstalledVst3Module.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace Steinberg
{
class IPluginFactory;
} // namespace Steinberg

namespace quorlin::tolven
{

// Loading VST3 modules into the calling process and listing their audio classes. The probe
// lists a module's classes, one module per process, so a module that crashes takes only the
// probe down; the main program only loads modules and gives them the host context before it
// creates a plug-in. A module once loaded stays loaded until the process ends.

/** The module's plug-in factory, holding the one reference that "GetPluginFactory" gave, or
    null with `error` set. A ".vst3" bundle's code is Contents/x86_64-linux/<name>.so. */
Steinberg::IPluginFactory* loadVst3Module (const juce::File& module, juce::String& error);

/** Clears `classes`, loads the module, gives its factory the host context and appends its
    audio classes in factory order. False (error set, no classes) when the module can't be
    loaded; true otherwise, also when it offers no audio class. */
bool listModuleClasses (const juce::File& module, std::vector<InstalledVst3Class>& classes, juce::String& error);

/** Makes sure the module is loaded and its factory has the host context, once per module path
    (exact text) per process. A failed load is not remembered. Message thread only. */
bool setModuleHostContext (const juce::File& module, juce::String& error);

/** What the host context answers to getName for a program of that name: the buffer cleared,
    then at most 126 UTF-16 units of the name, so it always ends in a zero. */
void fillHostName (const juce::String& programName, char16_t (&buffer)[128]);

/** A text field of a factory record: up to its first zero, at most size - 1 bytes, through the
    checked UTF-8 decode (the bytes are the module's), trimmed. */
juce::String factoryFieldText (const char* field, size_t size);

template <size_t size>
juce::String factoryFieldText (const char (&field)[size])
{
    return factoryFieldText (field, size);
}

} // namespace quorlin::tolven
