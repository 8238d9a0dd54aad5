/*
 * Turns an effect's settings into JSON and back. Both forms start from the same object with kind,
 * parts and values; the whole form adds the block images, name and flags under "whole", so the
 * values reader accepts either. Reading a whole form goes from the kind word to fresh defaults,
 * then parts, then values, and last the images, which override the values. An image replaces its
 * block only after its tag, length and sum match and its bytes have been mended.
 */
#include "effects/OwnEffectSettingsFormat.h"

#include "app/base/JsonParser.h"
#include "app/base/JsonWriter.h"
#include "effects/OwnEffectWords.h"
#include "effects/OwnParameterTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quorlin::tolven
{
namespace
{
    // The `eq3` flag is part of the word, so text saved from one EQ form is refused by settings of
    // the other. The word is empty for kinds that do not play.
    juce::String kindWordOf (const LiveDeviceStandIn& settings)
    {
        return ownEffectKindWord (effectiveKind (settings), settings.eq.eq3);
    }

    juce::var valuesObject (const LiveDeviceStandIn& settings)
    {
        auto* object = new juce::DynamicObject();
        // The var holds the counted reference from here on and frees the object; nothing else
        // deletes it.
        juce::var result (object);
        object->setProperty ("kind", kindWordOf (settings));
        // Written for chains only; the reader takes a missing list to mean a single effect.
        if (settings.parts.size() >= 2)
        {
            juce::Array<juce::var> words;
            for (const auto part : settings.parts)
                words.add (ownEffectKindWord (part, settings.eq.eq3));
            object->setProperty ("parts", words);
            if (settings.word.isNotEmpty())
                object->setProperty ("word", settings.word);
        }

        auto* values = new juce::DynamicObject();
        for (const auto& spec : specsOfStandIn (settings))
            values->setProperty (spec.id, spec.get (settings));
        object->setProperty ("values", juce::var (values));
        return result;
    }

    int eqBandsFrom (const juce::var& value)
    {
        // Missing means 8, because settingsToJson leaves the number out when it is 8.
        if (value.isVoid() || value.isUndefined())
            return 8;
        const auto number = value.isString() ? value.toString().getDoubleValue() : static_cast<double> (value);
        if (std::isnan (number))
            return 8;
        // Clamped before the cast, since converting a double beyond the int range is undefined.
        // 12.7 gives 8, 0 gives 1 and 3.9 gives 3; NaN would pass through the clamp, so it is
        // caught above.
        return static_cast<int> (std::clamp (number, 1.0, 8.0));
    }
} // namespace

juce::String settingsToValuesJson (const LiveDeviceStandIn& settings)
{
    return JsonWriter::compact (valuesObject (settings));
}

bool settingsFromValuesJson (LiveDeviceStandIn& settings, const juce::String& text)
{
    const auto json = parseJson (text);
    const auto values = json.getProperty ("values", {});
    if (values.getDynamicObject() == nullptr)
        return false;

    const auto word = kindWordOf (settings);
    // An empty word has to be refused by itself, or it would match a text that has no "kind" at
    // all.
    if (word.isEmpty() || json.getProperty ("kind", {}).toString() != word)
        return false;

    const auto parts = partsFromJson (json.getProperty ("parts", {}));
    // A chain needs the same parts in the same order; a single effect needs a text that names
    // none.
    if (settings.parts.size() >= 2 ? parts != settings.parts : !parts.empty())
        return false;

    // Twice, because a value can change which parameters there are and what they mean (the
    // EQ bands' menus, the tremolo's mode before its phase). A kept value may lie beyond the
    // page's range where a DAW's row played it so: it comes back as it was.
    for (int pass = 0; pass < 2; ++pass)
    {
        // The list is asked for again in each pass, so a parameter that appears through the first
        // pass's values gets its own value in the second.
        for (const auto& spec : specsOfStandIn (settings))
        {
            const auto value = values.getProperty (spec.id, {});
            // Strings, booleans and missing entries are skipped, and the parameter keeps what it
            // had.
            if (!(value.isInt() || value.isInt64() || value.isDouble()))
                continue;
            const auto number = static_cast<double> (value);
            if (std::isnan (number))
                continue;
            spec.set (settings, limitToStored (spec, number));
        }
    }
    return true;
}

juce::String settingsToJson (const LiveDeviceStandIn& settings)
{
    auto object = valuesObject (settings);

    auto* fields = new juce::DynamicObject();
    juce::var fieldsVar (fields);
    for (const auto& block : settingsBlockImages())
        blockToJson (block, settings, *fields);

    auto* whole = new juce::DynamicObject();
    juce::var wholeVar (whole);
    whole->setProperty ("device", settings.name);
    if (settings.unmeasured)
        whole->setProperty ("unmeasured", true);
    if (settings.eqBands != 8)
        whole->setProperty ("eqBands", settings.eqBands);
    if (!settings.ignored.isEmpty())
    {
        juce::Array<juce::var> ignored;
        for (const auto& feature : settings.ignored)
            ignored.add (feature);
        whole->setProperty ("ignored", ignored);
    }
    whole->setProperty ("fields", fieldsVar);

    // Hung into the values object itself, so "kind", "parts" and "values" stay at the top level
    // where settingsFromValuesJson looks for them.
    object.getDynamicObject()->setProperty ("whole", wholeVar);
    return JsonWriter::compact (object);
}

std::optional<LiveDeviceStandIn> settingsFromJson (const juce::String& text)
{
    const auto json = parseJson (text);
    auto made = newStandInOfWord (json.getProperty ("kind", {}).toString());
    if (!made)
        return std::nullopt;
    auto& settings = *made;

    const auto parts = partsFromJson (json.getProperty ("parts", {}));
    // A list that lacks the main kind is not taken over, and settingsFromValuesJson then refuses
    // the text, because it names parts that the settings do not have. A list of one ends the same
    // way.
    if (!parts.empty() && std::find (parts.begin(), parts.end(), settings.kind) != parts.end())
    {
        settings.parts = parts;
        settings.word = json.getProperty ("word", {}).toString();
    }

    // A text whose kind is "chorus" gets as far as this and is refused: the settings made from it
    // answer to "modulation", the word the writer uses.
    if (!settingsFromValuesJson (settings, text))
        return std::nullopt;
    // Named after the values are in, since the name can depend on a mode field. A saved device
    // name replaces it below.
    settings.name = ownEffectDisplayName (settings);

    const auto whole = json.getProperty ("whole", {});
    if (whole.getDynamicObject() != nullptr)
        fieldsFromJson (settings, whole);
    return made;
}

void fieldsFromJson (LiveDeviceStandIn& settings, const juce::var& whole)
{
    if (whole.getDynamicObject() == nullptr)
        return;

    // Blocks are taken one by one: a refused image leaves its block as the values made it, and the
    // others still go in.
    const auto fields = whole.getProperty ("fields", {});
    if (fields.getDynamicObject() != nullptr)
        for (const auto& block : settingsBlockImages())
            blockFromJson (block, settings, fields.getProperty (block.name, {}));
    // Has to follow the images, which bypass the limits that settingsFromValuesJson puts on single
    // values.
    clampChoiceFields (settings);

    const auto device = whole.getProperty ("device", {}).toString();
    if (device.isNotEmpty())
        settings.name = device;
    settings.unmeasured = static_cast<bool> (whole.getProperty ("unmeasured", false));
    settings.eqBands = eqBandsFrom (whole.getProperty ("eqBands", {}));

    // The saved list replaces the old one; without a list in the text it ends up empty.
    settings.ignored.clear();
    if (const auto* ignored = whole.getProperty ("ignored", {}).getArray())
        for (const auto& feature : *ignored)
            settings.ignored.add (feature.toString());
}

void blockToJson (const SettingsBlockImage& block, const LiveDeviceStandIn& settings, juce::DynamicObject& fields)
{
    const auto* bytes = block.constBytesOf (settings);
    auto* entry = new juce::DynamicObject();
    entry->setProperty ("layout", block.layoutTag);
    entry->setProperty ("bytes", juce::Base64::toBase64 (bytes, block.size));
    entry->setProperty ("sum", hashText (fnv1a64 (bytes, block.size)));
    fields.setProperty (block.name, juce::var (entry));
}

bool blockFromJson (const SettingsBlockImage& block, LiveDeviceStandIn& settings, const juce::var& entry)
{
    const auto layout = entry.getProperty ("layout", {}).toString();
    // The tag decides how many bytes to expect: the present layout's size, the larger size of the
    // grown layout, or 0 for an unknown tag, which is refused.
    const auto saved = layout == block.layoutTag                               ? block.size
                       : block.grownSize > 0 && layout == block.grownLayoutTag ? block.grownSize
                                                                               : std::size_t (0);
    if (saved == 0)
        return false;

    // Padded Base64 of the block has one length; anything else is not this block, however long.
    const auto text = entry.getProperty ("bytes", {}).toString();
    // Checked before decoding, so an overlong text costs no memory. Four characters stand for
    // three bytes, rounded up: 10 bytes need 16 characters.
    if (static_cast<std::size_t> (text.length()) != (saved + 2) / 3 * 4)
        return false;
    juce::MemoryOutputStream decoded;
    if (!juce::Base64::convertFromBase64 (decoded, text) || decoded.getDataSize() != saved)
        return false;
    const auto* bytes = static_cast<const std::uint8_t*> (decoded.getData());
    if (hashText (fnv1a64 (bytes, saved)) != entry.getProperty ("sum", {}).toString())
        return false;

    // A grown image gives its first bytes; the fields that have gone since drop away.
    auto image = block.defaultImage;
    // Copies `block.size` bytes even from a grown image, so `grownSize` must never be less than
    // `size`.
    std::memcpy (image.data(), bytes, block.size);

    // A sum proves the bytes whole, not harmless: a hand-made file could carry values that
    // must never reach the audio.
    mendBlockImage (block, image.data());
    // The settings are first written here, so a refusal at any step above leaves the block
    // untouched.
    std::memcpy (block.bytesOf (settings), image.data(), block.size);
    return true;
}

std::vector<OwnEffectKind> partsFromJson (const juce::var& words)
{
    std::vector<OwnEffectKind> parts;
    const auto* array = words.getArray();
    if (array == nullptr)
        return parts;

    for (const auto& element : *array)
    {
        const auto word = element.toString();
        // Both EQ spellings are tried, so "eq" and "eq3" name the same kind. ["eq3", "delay",
        // "eq"] gives EQ and delay: unknown words and repeats drop out, and the order of first
        // appearance stays, which the comparison in settingsFromValuesJson relies on.
        for (int number = firstOwnEffectKind; number <= lastOwnEffectKind; ++number)
        {
            const auto kind = ownEffectKindOf (number);
            if (word != ownEffectKindWord (kind, false) && word != ownEffectKindWord (kind, true))
                continue;
            if (std::find (parts.begin(), parts.end(), kind) == parts.end())
                parts.push_back (kind);
            break;
        }
    }
    return parts;
}

} // namespace quorlin::tolven
