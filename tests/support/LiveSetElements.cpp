/*
 * Builds Live device elements for tests, from path and value pairs or from a device as a Set
 * stores it. The other builders start from a bare element with the class as its tag and grow it
 * through childOf, which reuses a child that is there, so a path given twice keeps the last value.
 * completeLiveDeviceElement also runs the real translation and lets its notes of missing
 * parameters say what to add.
 */
#include "tests/support/LiveSetElements.h"

#include "stockdevices/live/LiveSetTranslation.h"

namespace quorlin::tolven::test
{
namespace
{
    juce::XmlElement& childOf (juce::XmlElement& parent, const juce::String& name)
    {
        if (auto* child = parent.getChildByName (name))
            return *child;
        return *parent.createNewChildElement (name);
    }

    // Depth is the level of the children of `from`, 1 for those directly under the device. A
    // Manual is kept at levels 2 to 4, and nothing below level 4 is visited.
    void copyManuals (const juce::XmlElement& from, juce::XmlElement& to, int depth)
    {
        for (const auto* child : from.getChildIterator())
        {
            if (child->hasTagName ("Manual") && depth >= 2 && depth <= 4)
            {
                // The path down to the Manual's parent is already there: `to` is that parent.
                childOf (to, "Manual").setAttribute ("Value", child->getStringAttribute ("Value"));
                continue;
            }
            if (depth >= 4)
                continue;
            // Collected in a scratch element first, so a branch without a Manual leaves no empty
            // element in the result. The probe owns its children and dies with this pass, hence
            // the copies below.
            juce::XmlElement probe (child->getTagName());
            copyManuals (*child, probe, depth + 1);
            if (probe.getNumChildElements() > 0)
            {
                auto& target = childOf (to, child->getTagName());
                for (auto* grand : probe.getChildIterator())
                    target.addChildElement (new juce::XmlElement (*grand));
            }
        }
    }
} // namespace

void setLiveDeviceValue (juce::XmlElement& device, const juce::String& path, const juce::String& value)
{
    // "Bands.0/ParameterA/Freq" splits at the slashes alone, so the dot stays in the first tag,
    // and the Manual ends up three elements down.
    auto* element = &device;
    for (const auto& part : juce::StringArray::fromTokens (path, "/", ""))
        element = &childOf (*element, part);
    childOf (*element, "Manual").setAttribute ("Value", value);
}

std::unique_ptr<juce::XmlElement> liveDeviceElement (const juce::String& className,
                                                     const std::vector<std::pair<juce::String, juce::String>>& values)
{
    auto device = std::make_unique<juce::XmlElement> (className);
    for (const auto& [path, value] : values)
        setLiveDeviceValue (*device, path, value);
    return device;
}

std::unique_ptr<juce::XmlElement> liveDeviceElementFromSet (const juce::XmlElement& setDevice)
{
    auto device = std::make_unique<juce::XmlElement> (setDevice.getTagName());
    copyManuals (setDevice, *device, 1);
    // These hold their Value themselves, directly under the device, where copyManuals looks only
    // for Manuals further down.
    for (const char* name : {"LegacyMode", "MidSideBalanceOn"})
        if (const auto* own = setDevice.getChildByName (name); own != nullptr && own->hasAttribute ("Value"))
            childOf (*device, name).setAttribute ("Value", own->getStringAttribute ("Value"));
    return device;
}

std::unique_ptr<juce::XmlElement>
completeLiveDeviceElement (const juce::String& className,
                           const std::vector<std::pair<juce::String, juce::String>>& values)
{
    auto device = liveDeviceElement (className, values);
    // Set before the loop, which would otherwise fill a missing "On" with "0".
    if (device->getChildByName ("On") == nullptr)
        setLiveDeviceValue (*device, "On", "true");
    // Values decide which further parameters are read (a synced time reads its division), so
    // fill what was missing until nothing is.
    for (int round = 0; round < 8; ++round)
    {
        LiveSetReadNotes notes;
        // Only the notes matter here; the translation's result is dropped. After eight rounds the
        // element is returned as it stands.
        standInFromLiveSetDevice (*device, 120.0, &notes);
        if (notes.missing.isEmpty())
            break;
        for (const auto& path : notes.missing)
            setLiveDeviceValue (*device, path, "0");
    }
    return device;
}

} // namespace quorlin::tolven::test
