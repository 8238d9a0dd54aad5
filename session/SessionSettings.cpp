/*
 * Turns the stored JSON of the settings into a SessionSettings value and back. fromJson starts
 * from the struct's defaults and reads the keys through Reader, which falls back where a key is
 * missing; numbers are then limited, snapped or rounded before they are kept. toJson writes the
 * fields under the same keys, so a key renamed in one must be renamed in the other. No state is
 * shared between calls, and no file is opened here.
 */
#include "session/SessionSettings.h"

#include "app/base/KeyedObject.h"
#include "follow/DawTable.h"

#include <cmath>
#include <limits>

namespace quorlin::tolven
{

namespace
{
    // Only a stored boolean false turns these off.
    bool onUnlessFalse (const juce::var& value)
    {
        // A missing key reads as void, which is no boolean, so it counts as on; so does a stored
        // number 0 or the text "false".
        return !(value.isBool() && !static_cast<bool> (value));
    }

    // The JSON library's conversion, but a number beyond the int range is limited first:
    // converting it as it stands has no defined result.
    int intOf (const juce::var& value)
    {
        constexpr double lowest = std::numeric_limits<int>::min();
        constexpr double highest = std::numeric_limits<int>::max();

        if (value.isDouble())
        {
            // NaN compares false with both limits, so jlimit would hand it on to the cast; it
            // becomes 0 instead. A stored 1e12 becomes 2147483647.
            const double number = value;
            return std::isnan (number) ? 0 : static_cast<int> (juce::jlimit (lowest, highest, number));
        }

        // Whole numbers too big for an int arrive as int64 and would wrap in a plain cast:
        // 5000000000 becomes 2147483647 here.
        if (value.isInt64())
            return static_cast<int> (juce::jlimit<juce::int64> ((juce::int64)lowest, (juce::int64)highest,
                                                                static_cast<juce::int64> (value)));

        return static_cast<int> (value);
    }

    // Typed reads from one parsed object. It holds a reference, so it must not outlive the var it
    // was made from. A key that is there but holds null counts as stored: integer then gives 0,
    // not the fallback.
    struct Reader
    {
        const juce::var& object;

        bool has (const char* key) const { return object.hasProperty (key); }
        const juce::var& at (const char* key) const { return object[key]; }

        int integer (const char* key, int fallback) const { return has (key) ? intOf (at (key)) : fallback; }
        // The limits apply after the fallback is chosen, so a fallback outside them would be moved
        // too. A stored "buffer" of 1000 with the limits 64 and 256 gives 256.
        int clamped (const char* key, int fallback, int lowest, int highest) const
        {
            return juce::jlimit (lowest, highest, integer (key, fallback));
        }
        bool flag (const char* key, bool fallback) const { return has (key) ? static_cast<bool> (at (key)) : fallback; }
        juce::String text (const char* key) const { return has (key) ? at (key).toString() : juce::String(); }
        juce::var held (const char* key) const { return has (key) ? at (key) : juce::var(); }
    };
} // namespace

int SessionSettings::snapLimiterDb (int db)
{
    static constexpr int steps[] = {-1, -3, -6, -9, -12, -18};
    int best = steps[0];

    // The steps run from high to low and only a strictly nearer one replaces the best, which is
    // what sends a tie upwards: -2 is 1 away from both -1 and -3 and stays at -1. The subtraction
    // is done in 64 bits because the highest int minus -18 would overflow.
    for (const int step : steps)
        if (std::abs ((juce::int64)db - step) < std::abs ((juce::int64)db - best))
            best = step;

    return best;
}

juce::String SessionSettings::chainModeName (ChainMode mode)
{
    switch (mode)
    {
    case ChainMode::smart:
        return "smart";
    case ChainMode::preset:
        return "preset";
    case ChainMode::track:
        break;
    }
    return "track";
}

// Matches exactly, case included. Missing or unknown names give track, so every name that
// chainModeName returns reads back as its own mode.
ChainMode SessionSettings::chainModeFromName (const juce::String& name)
{
    if (name == "smart")
        return ChainMode::smart;
    if (name == "preset")
        return ChainMode::preset;
    return ChainMode::track;
}

juce::String SessionSettings::knownDawLink (const juce::String& id)
{
    return id == "none" || findControllerDaw (id) != nullptr ? id : juce::String ("live");
}

int SessionSettings::dawBufferOf (int samples)
{
    // Limited first, so the rounding starts from at most 4096, itself a power of two, and can't
    // leave the range. 1000 gives 1024, 1025 gives 2048, and 0 gives 128.
    return juce::nextPowerOfTwo (juce::jlimit (128, 4096, samples));
}

SessionSettings SessionSettings::fromJson (const juce::var& stored, const ReadRules& rules)
{
    SessionSettings s;
    // Set before the early return, so that a missing or broken file follows the rules as well.
    s.followArmedTrack = rules.followDefault || rules.followAlways;

    if (stored.getDynamicObject() == nullptr)
        return s;

    const Reader r{stored};
    s.audio.interface = r.text ("interface");
    s.audio.inputDevice = r.text ("inputDevice");
    s.separateDevices = r.flag ("separateDevices", false);

    // An input device equal to the interface is held as empty. Both names must have been read by
    // now.
    if (s.audio.inputDevice == s.audio.interface)
        s.audio.inputDevice = {};

    // Channel numbers have a lower limit only; the number of channels a device has isn't known
    // here.
    s.audio.input = juce::jmax (0, r.integer ("input", 0));
    s.audio.stereoInput = r.flag ("stereoInput", false);
    s.audio.output = juce::jmax (0, r.integer ("output", 0));
    s.audio.buffer = r.clamped ("buffer", 64, 64, 256);
    s.audio.queueBlocks = r.clamped ("queueBlocks", 1, 1, 4);
    s.audio.dawBuffer = dawBufferOf (r.integer ("dawBuffer", 1024));
    s.levelDb = r.clamped ("levelDb", 0, -60, 0);

    // followAlways wins over the file, and toJson then writes that true. Otherwise a stored value
    // counts only when it is a real boolean: a stored 1 gives followDefault.
    if (rules.followAlways)
        s.followArmedTrack = true;
    else if (r.at ("followArmedTrack").isBool())
        s.followArmedTrack = r.at ("followArmedTrack");
    else
        s.followArmedTrack = rules.followDefault;

    s.interfaceAutomatic = onUnlessFalse (r.at ("interfaceAutomatic"));
    s.outputAutomatic = onUnlessFalse (r.at ("outputAutomatic"));
    s.followTrackPlugins = onUnlessFalse (r.at ("followTrackPlugins"));
    s.chainMode = chainModeFromName (r.text ("chainMode"));
    s.chainPreset = r.text ("chainPreset");
    s.dawLink = knownDawLink (r.text ("dawLink"));
    s.controllerUnits = r.clamped ("controllerUnits", 2, 1, 4);
    // Held as read, whatever the type; toJson decides which of these go back into the file.
    s.controllerNameRows = r.held ("controllerNameRows");
    s.controllerMutesTracks = r.held ("controllerMutesTracks");
    s.strictProjectPick = r.held ("strictProjectPick");
    s.trackInputs = KeyedObject::keyedOf (r.held ("trackInputs"));
    s.recentSwaps = r.held ("recentSwaps");
    s.projects = r.held ("projects");
    s.moreMeDb = r.clamped ("moreMeDb", 0, moreMeLowestDb, moreMeHighestDb);
    s.muted = r.flag ("muted", false);
    s.reverbPercent = r.clamped ("reverbPercent", 0, 0, 100);
    s.builtInReverbMoved = r.flag ("builtInReverbMoved", false);
    s.tuner = r.flag ("tuner", false);
    s.limiterDb = snapLimiterDb (r.integer ("limiterDb", -1));
    s.tunerReferenceHz = r.clamped ("tunerReferenceHz", 440, tunerLowestHz, tunerHighestHz);
    s.printsIntoTakes = onUnlessFalse (r.at ("printsIntoTakes"));
    // With inputEffectsBuilt off this is false whatever is stored, and toJson writes that false.
    s.inputEffects = rules.inputEffectsBuilt && r.flag ("inputEffects", false);
    s.playInstrumentTracks = r.flag ("playInstrumentTracks", false);
    return s;
}

juce::var SessionSettings::toJson() const
{
    auto* object = new juce::DynamicObject();
    // The var takes ownership of the counted object at once; the raw pointer in put is good for as
    // long as result lives.
    juce::var result (object);
    const auto put = [object] (const char* key, const juce::var& value) { object->setProperty (key, value); };

    put ("interface", audio.interface);
    put ("inputDevice", audio.inputDevice);
    put ("separateDevices", separateDevices);
    put ("input", audio.input);
    put ("stereoInput", audio.stereoInput);
    put ("output", audio.output);
    put ("buffer", audio.buffer);
    put ("queueBlocks", audio.queueBlocks);
    put ("dawBuffer", audio.dawBuffer);
    put ("levelDb", levelDb);
    put ("moreMeDb", moreMeDb);
    put ("muted", muted);
    put ("reverbPercent", reverbPercent);

    // Left out while false, which fromJson reads back as false. An empty chainPreset is left out
    // below in the same way.
    if (builtInReverbMoved)
        put ("builtInReverbMoved", true);

    put ("tuner", tuner);
    put ("limiterDb", limiterDb);
    put ("tunerReferenceHz", tunerReferenceHz);
    put ("followArmedTrack", followArmedTrack);
    put ("interfaceAutomatic", interfaceAutomatic);
    put ("outputAutomatic", outputAutomatic);
    put ("followTrackPlugins", followTrackPlugins);
    put ("printsIntoTakes", printsIntoTakes);
    put ("inputEffects", inputEffects);
    put ("playInstrumentTracks", playInstrumentTracks);
    put ("chainMode", chainModeName (chainMode));

    if (chainPreset.isNotEmpty())
        put ("chainPreset", chainPreset);

    put ("dawLink", dawLink);
    put ("controllerUnits", controllerUnits);

    // Whatever else was stored under these keys is kept in memory but not written back; a
    // list counts as an object to juce::var, so the object itself is asked for.
    const std::pair<const char*, const juce::var*> nested[] = {{"controllerNameRows", &controllerNameRows},
                                                               {"controllerMutesTracks", &controllerMutesTracks},
                                                               {"strictProjectPick", &strictProjectPick},
                                                               {"trackInputs", &trackInputs},
                                                               {"recentSwaps", &recentSwaps},
                                                               {"projects", &projects}};

    for (const auto& [key, value] : nested)
        if (value->getDynamicObject() != nullptr || KeyedObject::of (*value) != nullptr)
            put (key, *value);

    return result;
}

} // namespace quorlin::tolven
