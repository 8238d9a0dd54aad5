#pragma once

#include "model/records/ClassIdConversion.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_core/juce_core.h>

#include <vector>

namespace quorlin::tolven
{

/** One audio class of a VST3 module, as the class lister read it from the module's factory.
    A plain value; any thread. */
struct InstalledVst3Class
{
    Vst3ClassId classId;
    juce::String name;
    juce::String vendor;
    juce::String version;
    juce::String subCategories; // the module's own text, categories joined by "|"
    // The full path of the ".vst3" bundle or file named to the lister. Text rather than a file,
    // because an Audio Unit in the same record form names its module "AudioUnit:t/s/m".
    juce::String module;
};

/** One VST3 module with the result of examining it. The probe writes one as its result file;
    the index of installed modules keeps one per module path. A plain value; any thread. */
struct InstalledVst3Module
{
    juce::String path;
    juce::int64 modified = 0; // milliseconds since 1970-01-01 UTC
    bool examined = false;
    juce::String error; // why the module was not examined; empty otherwise
    std::vector<InstalledVst3Class> classes;
};

/** The description from which JUCE's VST3 format creates the class; its uniqueId is the one
    JUCE's format gives the same class. */
void describeInstalledClass (const InstalledVst3Class& installedClass, juce::PluginDescription& out);

/** The hash JUCE's VST3 format uses as a plug-in's uniqueId: h = h * 31 + word over the class
    id's four words, wrapping in 32 bits. */
int uniqueIdOfClass (const Vst3ClassId& classId);

/** {"path", "modified", "examined", "error", "classes": [{"cid", "name", "vendor", "version",
    "subCategories"}, ...]} in that order. */
juce::var installedModuleToJson (const InstalledVst3Module& module);

/** Fills `out` from a module object; true when it gave a non-empty "path". A value that is no
    object leaves `out` as it was; classes whose "cid" is not 32 hexadecimal digits are left
    out. */
bool installedModuleFromJson (const juce::var& json, InstalledVst3Module& out);

} // namespace quorlin::tolven
