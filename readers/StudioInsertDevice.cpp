/*
 * Turns one insert element of a mixer channel into a ChainDevice. studioInsertDevice gathers the
 * names, then settles the kind from the first part of the sub-category, or from the preset type
 * when no sub-category is written. The kind decides how the class text is parsed and which reader
 * gets the preset's bytes, which come from the song's zip through StudioSongState::readEntry.
 * Trouble with an insert goes into device.note instead of failing the song, and a note set while
 * the plug-in is identified keeps its settings from being loaded.
 */
#include "readers/StudioProSongReader.h"
#include "readers/VstPresetReader.h"
#include "readers/stockstates/StockStateReaders.h"

namespace quorlin::tolven
{
namespace
{
    // readEntry compares these limits with the unpacked size the zip states before it unpacks
    // anything, so they bound the memory one preset can take.
    constexpr juce::int64 maxOwnPresetBytes = (juce::int64)4 * 1024 * 1024;
    constexpr juce::int64 maxPluginPresetBytes = (juce::int64)512 * 1024 * 1024;

    // Accepts the null that childWithId gives for a missing child, so look-ups can be nested
    // without a test. A missing element and a missing attribute both read as empty text.
    juce::String attributeOf (const juce::XmlElement* element, const char* name)
    {
        return element != nullptr ? element->getStringAttribute (name) : juce::String();
    }

    // Needs device.kind to be settled, since it decides how the bytes are read. Each early return
    // leaves a note and does not set hasStates.
    void takePluginSettings (StudioSongState& state, const juce::String& presetPath, ChainDevice& device)
    {
        juce::MemoryBlock bytes;
        juce::String error;

        // With an empty path readEntry is not called, so error stays empty and the note ends in a
        // plain full stop. A failed read adds its reason, as in "(it is too large)".
        if (presetPath.isEmpty() || !state.readEntry (presetPath, maxPluginPresetBytes, bytes, error))
        {
            device.note =
                "The song holds no settings for this plug-in" + (error.isNotEmpty() ? " (" + error + ")." : ".");
            return;
        }

        // An Audio Unit's entry is kept whole as the processor state: it has no container to take
        // apart and no separate controller state.
        if (device.kind == kindAudioUnit)
        {
            if (bytes.isEmpty())
            {
                device.note = "The song's settings file for this Audio Unit is empty.";
                return;
            }

            device.processorState = std::move (bytes);
            device.hasStates = true;
            return;
        }

        VstPresetData preset;

        // The last argument asks for the chunks themselves to be copied into preset, not just for
        // word of whether they are there.
        if (!readVstPreset (bytes.getData(), bytes.getSize(), preset, error, true))
        {
            device.note = "The song's settings for this plug-in can't be read (" + error + ").";
            return;
        }

        // The ids are compared only when both are known, which also guards the dereference of
        // classId.
        if (preset.classIdValid && device.classId && preset.classId != *device.classId)
        {
            device.note = "The song's settings file belongs to another plug-in.";
            return;
        }

        // Moved, not copied: the preset is a local about to go, and its states can run to hundreds
        // of megabytes.
        device.processorState = std::move (preset.componentState);
        device.controllerState = std::move (preset.controllerState);
        device.hasStates = true;
    }
} // namespace

ChainDevice studioInsertDevice (StudioSongState& state, const juce::XmlElement& insert, bool readInFull)
{
    ChainDevice device;
    device.kindTag = "Insert";
    // Stays unknown unless a branch below recognises the insert, so the last branch only has to
    // add its note.
    device.kind = kindUnknownPlugIn;
    device.bypassedInDaw = insert.getStringAttribute ("bypass") == "1";

    const auto classText = attributeOf (childWithId (insert, "UID", "deviceClassID"), "uid");
    const auto deviceName = attributeOf (childWithId (insert, "Attributes", "deviceData"), "name");
    // The class description lies two levels down, in "classInfo" inside "ghostData". childWithId
    // takes a reference, so ghost has to be tested before it is searched.
    const auto* ghost = childWithId (insert, "Attributes", "ghostData");
    const auto* classInfo = ghost != nullptr ? childWithId (*ghost, "Attributes", "classInfo") : nullptr;
    const auto className = attributeOf (classInfo, "name");
    const auto subCategory = attributeOf (classInfo, "subCategory");
    const auto presetPath = attributeOf (childWithId (insert, "String", "presetPath"), "text");

    auto presetType = attributeOf (ghost, "presetType");
    // The path's extension stands in for a missing type: "a/b.FXPRESET" gives "fxpreset". Only
    // this fallback is lower-cased; a written type is compared as it is.
    if (presetType.isEmpty())
        presetType = presetPath.fromLastOccurrenceOf (".", false, false).toLowerCase();

    device.name = className.isNotEmpty()    ? className
                  : deviceName.isNotEmpty() ? deviceName
                                            : insert.getStringAttribute ("name");
    // The user's name is kept only when it adds something: class name "Comp" with device name
    // "Drums" gives name "Comp" and userName "Drums".
    if (deviceName != device.name)
        device.userName = deviceName;

    // "VST3/Dynamics" gives "VST3"; text without a slash is kept whole.
    const auto category = subCategory.upToFirstOccurrenceOf ("/", false, false);

    // The preset type counts only while the category is empty, so a written category wins over it
    // here and in the branches below.
    if (category == "(Native)" || (category.isEmpty() && (presetType == "dsppreset" || presetType == "fxpreset")))
    {
        device.kind = kindDawDevice;
        device.kindTag = "StudioProDevice";

        juce::MemoryBlock bytes;
        juce::String error;

        // Studio One's own effects keep their values in a preset of their own; none is no fault.
        if (readInFull && presetPath.isNotEmpty() && state.readEntry (presetPath, maxOwnPresetBytes, bytes, error))
            device.stockParams = readAudioEffectPreset (bytes.getData(), bytes.getSize());

        return device;
    }

    if (category == "VST3" || (category.isEmpty() && presetType == "vstpreset"))
    {
        device.kind = kindVst3;
        device.classId = classIdFromHex (normalizedClassHex (classText));

        if (!device.classId)
            device.note = "The song gives no class for this plug-in.";
    }
    else if (category == "AudioUnit" || (category.isEmpty() && presetType == "aupreset"))
    {
        device.kind = kindAudioUnit;

        if (!auCodesOfSongClassId (classText, device.auType, device.auSubType, device.auManufacturer))
            device.note = "The song gives no codes for this Audio Unit.";
    }
    else
    {
        device.note = subCategory.isNotEmpty() ? "A kind of plug-in HALVERIN doesn't know (" + subCategory + ")."
                                               : "The song doesn't say what kind of plug-in this is.";
        return device;
    }

    // An empty note means that identification worked. Without a class id or codes the settings are
    // not even looked for.
    if (readInFull && device.note.isEmpty())
        takePluginSettings (state, presetPath, device);

    return device;
}

juce::String normalizedClassHex (const juce::String& classText)
{
    // "{01234567-89AB-...}" loses its braces and dashes first. The length test also turns away
    // empty text, which containsOnly alone would pass.
    const auto hex = classText.removeCharacters ("{}- \t").toUpperCase();
    return hex.length() == 32 && hex.containsOnly ("0123456789ABCDEF") ? hex : juce::String();
}

bool auCodesOfSongClassId (const juce::String& classText, juce::String& type, juce::String& subtype,
                           juce::String& manufacturer)
{
    const auto hex = normalizedClassHex (classText);

    if (hex.isEmpty())
        return false;

    // Two digits make one byte: hex beginning "61756678" gives 61 75 66 78, the letters "aufx".
    // The 32 digits checked above fill all 16 places.
    std::uint8_t bytes[16];
    for (int i = 0; i < 16; ++i)
        bytes[i] = (std::uint8_t)hex.substring (i * 2, i * 2 + 2).getHexValue32();

    // Tested before anything is written, so a false return leaves the three output texts as they
    // were.
    if (bytes[12] != 0x42 || bytes[13] != 0x41 || bytes[14] != 0x4C || bytes[15] != 0x4B)
        return false;

    const auto codeOf = [&bytes] (std::initializer_list<int> order)
    {
        juce::String code;
        for (const auto at : order)
            code += juce::String::charToString ((juce::juce_wchar)bytes[at]);
        return code;
    };

    // The codes are stored in different byte orders: the type straight, the subtype with its
    // halves swapped, the manufacturer backwards. Bytes 4 to 7 holding "CDAB" give "ABCD", and
    // bytes 8 to 11 holding "ZYXW" give "WXYZ".
    type = codeOf ({0, 1, 2, 3});
    subtype = codeOf ({6, 7, 4, 5});
    manufacturer = codeOf ({11, 10, 9, 8});
    return true;
}

} // namespace quorlin::tolven
