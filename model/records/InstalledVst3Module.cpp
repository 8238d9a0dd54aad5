/*
 * Turns one VST3 class into the plug-in description JUCE needs, and a whole module record into a
 * JSON object and back. Writing and reading must use the same keys, as a key changed on one side
 * reads as missing on the other. A class's module path isn't written with the class; reading takes
 * it from the module's "path" again.
 */
#include "model/records/InstalledVst3Module.h"

#include <cmath>

namespace quorlin::tolven
{

// Each step multiplies what came before, so the order of the words counts: 1, 0, 0, 2 gives 1, 31,
// 961 and then 29793. The arithmetic is unsigned because signed overflow is undefined in C++.
int uniqueIdOfClass (const Vst3ClassId& classId)
{
    std::uint32_t h = 0;

    for (const auto word : classId.words)
        h = h * 31u + word;

    return (int)h;
}

void describeInstalledClass (const InstalledVst3Class& installedClass, juce::PluginDescription& out)
{
    // Replaced as a whole first, so a reused description carries nothing over from an earlier
    // plug-in.
    out = juce::PluginDescription();
    out.lastFileModTime = {};
    out.lastInfoUpdateTime = {};
    out.numInputChannels = 0;
    out.numOutputChannels = 0;
    out.hasSharedContainer = false;
    out.hasARAExtension = false;

    out.name = installedClass.name;
    out.descriptiveName = installedClass.name;
    out.pluginFormatName = "VST3";
    out.fileOrIdentifier = installedClass.module;
    out.manufacturerName = installedClass.vendor;
    out.version = installedClass.version;
    out.category = installedClass.subCategories;
    out.deprecatedUid = 0;
    out.uniqueId = uniqueIdOfClass (installedClass.classId);
    out.isInstrument = installedClass.subCategories.contains ("Instrument");
}

juce::var installedModuleToJson (const InstalledVst3Module& module)
{
    juce::Array<juce::var> classes;

    for (const auto& c : module.classes)
    {
        // The var made from it below owns it by reference count, so nothing here deletes it.
        auto* object = new juce::DynamicObject();
        object->setProperty ("cid", classIdToHex (c.classId));
        object->setProperty ("name", c.name);
        object->setProperty ("vendor", c.vendor);
        object->setProperty ("version", c.version);
        object->setProperty ("subCategories", c.subCategories);
        classes.add (juce::var (object));
    }

    auto* object = new juce::DynamicObject();
    object->setProperty ("path", module.path);
    object->setProperty ("modified", module.modified);
    object->setProperty ("examined", module.examined);
    object->setProperty ("error", module.error);
    object->setProperty ("classes", classes);
    return juce::var (object);
}

namespace
{
    juce::String textOf (const juce::var& object, const char* key)
    {
        const auto& value = object[key];
        return value.isVoid() ? juce::String() : value.toString();
    }

    juce::int64 wholeNumberOf (const juce::var& value)
    {
        if (value.isInt() || value.isInt64() || value.isBool())
            return (juce::int64)value;

        if (value.isDouble())
        {
            // Converting a double outside the 64-bit range is undefined in C++; the limit lies
            // just below 2^63, about 9.223e18.
            const auto d = (double)value;
            // A fraction is cut off; a value no 64-bit count can hold reads as none.
            if (std::isfinite (d) && std::abs (d) < 9.2e18)
                return (juce::int64)std::trunc (d);
        }

        return 0;
    }
} // namespace

bool installedModuleFromJson (const juce::var& json, InstalledVst3Module& out)
{
    if (json.getDynamicObject() == nullptr)
        return false;

    // From here on `out` is overwritten, even when an empty path makes the result false.
    out = InstalledVst3Module();
    out.path = textOf (json, "path");
    out.error = textOf (json, "error");
    out.modified = wholeNumberOf (json["modified"]);
    // A JSON true counts; the number 1 or the text "true" reads as false.
    out.examined = json["examined"].isBool() ? (bool)json["examined"] : false;

    if (const auto* classes = json["classes"].getArray())
    {
        for (const auto& element : *classes)
        {
            const auto classId = classIdFromHex (textOf (element, "cid"));

            if (!classId.has_value())
                continue;

            InstalledVst3Class c;
            c.classId = *classId;
            c.name = textOf (element, "name");
            c.vendor = textOf (element, "vendor");
            c.version = textOf (element, "version");
            c.subCategories = textOf (element, "subCategories");
            c.module = out.path;
            out.classes.push_back (std::move (c));
        }
    }

    return out.path.isNotEmpty();
}

} // namespace quorlin::tolven
