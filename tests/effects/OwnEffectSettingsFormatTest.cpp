/*
 * Checks that effect settings written as JSON read back as they should, and that damaged, foreign
 * or out-of-range text is refused or limited. Two forms are covered: the values form, holding the
 * kind and its parameter values, and the whole form, which adds a byte image of every settings
 * block under "whole". The tests build settings, write them, and either read the text straight
 * back or first parse it, alter one entry and write it again with JsonWriter. Blocks are then
 * compared byte by byte through the table from settingsBlockImages(), which also drives the random
 * filling. settingsFromJson makes new settings or gives nothing, while settingsFromValuesJson
 * writes into existing ones and returns whether it took the text.
 */
#include "app/base/JsonWriter.h"
#include "effects/OwnEffectSettingsFormat.h"
#include "effects/OwnEffectWords.h"
#include "effects/OwnParameterTable.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace quorlin::tolven;

namespace
{
// juce::String's plain const char* constructor expects ASCII, so text with multi-byte characters
// has to go through CharPointer_UTF8 to arrive intact.
juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

juce::File testData (const char* name)
{
    // The environment variable wins when set. Otherwise the folder is found from this source's own
    // path: the parent is tests/effects, its sibling is tests/data, and the file is looked up in
    // tests/data/effects.
    const char* root = std::getenv ("HALVERIN_TEST_DATA");
    const auto data = root != nullptr ? juce::File (juce::String (root))
                                      : juce::File (__FILE__).getParentDirectory().getSiblingFile ("data");
    return data.getChildFile ("effects").getChildFile (name);
}

// Returns a reference into the block table, without a copy. An unknown name throws, so a misspelt
// block ends the test at once and can't be compared as something else.
const SettingsBlockImage& imageNamed (const char* name)
{
    for (const auto& image : settingsBlockImages())
        if (std::strcmp (image.name, name) == 0)
            return image;
    throw std::runtime_error (std::string ("no block ") + name);
}

// Settings whose every field of every block differs from its default, choices in range.
LiveDeviceStandIn variedSettings (OwnEffectKind kind, int seed)
{
    LiveDeviceStandIn s;
    s.kind = kind;
    // The generator is seeded by the caller, so the same seed gives the same settings on every run
    // and a failure can be repeated.
    juce::Random random (seed);
    for (const auto& image : settingsBlockImages())
    {
        auto* bytes = image.bytesOf (s);
        for (const auto& field : image.fields)
        {
            // Fields are reached by byte offset from the table, not by member name, so a field
            // added to the table is filled here without a change. Writing with memcpy avoids
            // treating raw bytes as a typed object.
            auto* at = bytes + field.offset;
            switch (field.type)
            {
            case BlockFieldType::float32:
            {
                // nextFloat gives 0 up to but not including 1, so values run from -1000 to just
                // under 1000; 0.75 gives 500. Many lie outside what a parameter would allow, which
                // a byte image has to preserve all the same.
                const float value = random.nextFloat() * 2000.0f - 1000.0f;
                std::memcpy (at, &value, 4);
                break;
            }
            case BlockFieldType::int32:
            {
                // Gives -3 to 36, so a field that is a choice can land outside its list.
                // clampChoiceFields below brings those back.
                const std::int32_t value = random.nextInt (40) - 3;
                std::memcpy (at, &value, 4);
                break;
            }
            case BlockFieldType::raw:
            {
                const std::uint32_t value = static_cast<std::uint32_t> (random.nextInt());
                std::memcpy (at, &value, 4);
                break;
            }
            // A flag is one byte and must hold 0 or 1, since any other pattern is not a valid bool
            // to read later.
            case BlockFieldType::flag:
                *at = random.nextBool() ? 1 : 0;
                break;
            // Padding keeps what construction left there. It still counts, because
            // expectBlocksEqual compares whole images, gaps included.
            case BlockFieldType::padding:
                break;
            }
        }
    }
    // Has to come after the filling loop, which writes integers without regard to their choices.
    // Unclamped values would be limited on reading and the round trip would then differ.
    clampChoiceFields (s);
    // This flag decides whether an equaliser is written as "eq" or "eq3" and so which parameters
    // go with it. Holding it false keeps the random flag from switching that between seeds.
    s.eq.eq3 = false;
    return s;
}

// Compares raw bytes, so it is stricter than comparing floats: 0.0f and -0.0f differ, and padding
// must match too. One block can be left out by name. EXPECT is used so that each differing block
// is reported, not just the first.
void expectBlocksEqual (const LiveDeviceStandIn& a, const LiveDeviceStandIn& b, const char* except = "")
{
    for (const auto& image : settingsBlockImages())
    {
        if (std::strcmp (image.name, except) != 0)
        {
            EXPECT_EQ (std::memcmp (image.constBytesOf (a), image.constBytesOf (b), image.size), 0) << image.name;
        }
    }
}

// Text that is no JSON gives a void var and no exception, so later lookups on it come out void and
// the checks on them fail.
juce::var parsed (const juce::String& text)
{
    return juce::JSON::parse (text);
}

// Keys come out in the order they were inserted, because a DynamicObject keeps that order. That is
// what lets the tests check the order of the written text. Anything that is not an object gives an
// empty list.
juce::StringArray keysOf (const juce::var& object)
{
    juce::StringArray keys;
    if (auto* o = object.getDynamicObject())
        for (const auto& property : o->getProperties())
            keys.add (property.name.toString());
    return keys;
}

// The whole form of the settings, with one block's entry changed by `change`.
juce::String withEntry (const LiveDeviceStandIn& s, const char* block, const std::function<void (juce::var&)>& change)
{
    auto form = parsed (settingsToJson (s));
    // A var holding an object shares it by reference count, so `entry` and `form` refer to the
    // same object. A change must therefore go through getDynamicObject(); assigning a new var to
    // the argument would leave the form as it was.
    auto entry = form["whole"]["fields"][block];
    change (entry);
    return JsonWriter::compact (form);
}

std::vector<std::uint8_t> bytesOf (const juce::var& entry)
{
    juce::MemoryOutputStream out;
    juce::Base64::convertFromBase64 (out, entry["bytes"].toString());
    return {static_cast<const std::uint8_t*> (out.getData()),
            static_cast<const std::uint8_t*> (out.getData()) + out.getDataSize()};
}

// Replaces the bytes and computes their sum afresh, so the altered block gets past the sum check
// and the test reaches the check it is after. The layout tag is left alone.
void setBytes (juce::var& entry, const std::vector<std::uint8_t>& bytes)
{
    entry.getDynamicObject()->setProperty ("bytes", juce::Base64::toBase64 (bytes.data(), bytes.size()));
    entry.getDynamicObject()->setProperty ("sum", hashText (fnv1a64 (bytes.data(), bytes.size())));
}
} // namespace

TEST (OwnEffectSettingsFormat, ValuesFormHoldsKindAndEveryParameterInOrder)
{
    auto s = *newStandInOfWord ("reverb");
    s.reverb.decay = 3.25f;
    const auto text = settingsToValuesJson (s);
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    const auto form = parsed (text);
    EXPECT_EQ (keysOf (form).joinIntoString (","), "kind,values");
    EXPECT_EQ (form["kind"].toString(), "reverb");
    EXPECT_EQ (keysOf (form["values"]).joinIntoString (","), "decay,predelay,room,damping,lowcut,mix");
    EXPECT_EQ (static_cast<double> (form["values"]["decay"]), 3.25);
    // The field is a float, so the number written is 0.3f widened to double, about 0.3000000119,
    // and not 0.3. Comparing with the double 0.3 would fail.
    EXPECT_EQ (static_cast<double> (form["values"]["mix"]), static_cast<double> (0.3f));
    EXPECT_NEAR (static_cast<double> (form["values"]["room"]), 100.0, 1e-9);

    // Hidden parameters are written too, and every part under its word.
    auto strip = *newStandInOfWord ("compressor");
    strip.parts = {OwnEffectKind::compressor, OwnEffectKind::eq, OwnEffectKind::gate};
    strip.word = "Strip";
    // Makes the eq part appear as "eq3" in the parts and in its value keys, although the parts
    // list holds OwnEffectKind::eq.
    strip.eq.eq3 = true;
    const auto stripForm = parsed (settingsToValuesJson (strip));
    EXPECT_EQ (keysOf (stripForm).joinIntoString (","), "kind,parts,word,values");
    EXPECT_EQ (juce::JSON::toString (stripForm["parts"], true), "[\"compressor\", \"eq3\", \"gate\"]");
    EXPECT_EQ (stripForm["word"].toString(), "Strip");
    // The counts of the three parts are added, 21 in all. Keys such as eq3.lowfreq and gate.flip
    // carry the part's word before a dot, which keeps equal parameter names in different parts
    // apart.
    EXPECT_EQ (keysOf (stripForm["values"]).size(), 8 + 5 + 8);
    EXPECT_TRUE (stripForm["values"].hasProperty ("eq3.lowfreq"));
    EXPECT_TRUE (stripForm["values"].hasProperty ("gate.flip"));

    // One part is no chain and writes no parts; nor is a word written without parts.
    strip.parts = {OwnEffectKind::eq};
    EXPECT_EQ (keysOf (parsed (settingsToValuesJson (strip))).joinIntoString (","), "kind,values");

    EXPECT_EQ (parsed (settingsToValuesJson ({}))["kind"].toString(), "");
}

TEST (OwnEffectSettingsFormat, WholeFormRoundTripsEveryBlockExactly)
{
    auto s = variedSettings (OwnEffectKind::compressor, 7);
    // Holds a three-byte character, quotes and a four-byte emoji, so both escaping and characters
    // beyond the 16-bit range are exercised.
    s.name = utf8 ("Bus \xe2\x88\x92 Vox \"lead\" \xf0\x9f\x8e\xa4");
    s.parts = {OwnEffectKind::compressor, OwnEffectKind::eq, OwnEffectKind::gate};
    s.word = "Channel Strip";
    s.unmeasured = true;
    s.eqBands = 5;
    // Tab, a control character, line break and backslash all need escaping in JSON. The second
    // literal is split after \x01 because a hex escape takes every hex digit that follows, and the
    // c of "control" is one.
    s.ignored = {"its side-chain",
                 utf8 ("tab\tand\x01"
                       "control"),
                 "line\nbreak", "back\\slash"};
    // The forwarded kind and the noted DAW value are set so that their absence can be checked:
    // reading gives none and an empty list, as neither travels in the saved form.
    s.forwardedKind = OwnEffectKind::delay;
    s.noteDawValue ("threshold", -20, "Thr");

    const auto text = settingsToJson (s);
    const auto back = settingsFromJson (text);
    ASSERT_TRUE (back.has_value());
    expectBlocksEqual (s, *back);
    EXPECT_EQ (back->kind, OwnEffectKind::compressor);
    EXPECT_EQ (back->parts, s.parts);
    EXPECT_EQ (back->word, s.word);
    EXPECT_TRUE (back->unmeasured);
    EXPECT_EQ (back->eqBands, 5);
    EXPECT_EQ (back->ignored, s.ignored);
    EXPECT_EQ (back->name, s.name);
    EXPECT_TRUE (back->fromTable);
    EXPECT_EQ (back->forwardedKind, OwnEffectKind::none);
    EXPECT_TRUE (back->dawValues.empty());

    // Written again, the form is the same text.
    EXPECT_EQ (settingsToJson (*back), text);

    // Every kind, with its own blocks varied.
    for (int kind = firstOwnEffectKind; kind <= lastOwnEffectKind; ++kind)
    {
        // Using the kind as seed gives every kind its own set of values. No name is set here, so
        // the one that comes back must be the display name derived from the settings.
        const auto one = variedSettings (ownEffectKindOf (kind), kind);
        const auto again = settingsFromJson (settingsToJson (one));
        ASSERT_TRUE (again.has_value()) << kind;
        expectBlocksEqual (one, *again);
        EXPECT_EQ (again->name, ownEffectDisplayName (one)) << kind;
    }
}

TEST (OwnEffectSettingsFormat, WholeFormAsAnIndependentReaderSeesIt)
{
    auto s = variedSettings (OwnEffectKind::delay, 3);
    s.name = utf8 ("Caf\xc3\xa9 \x02 \xf0\x9f\x8e\xb8");
    s.ignored = {"a \"quoted\" feature", utf8 ("\x1f")};
    s.eqBands = 2;
    s.unmeasured = true;

    const test::TemporaryHome home;
    const auto file = home.home().getChildFile ("form.json");
    // The last three arguments ask for UTF-8, no byte order mark and no conversion of line ends,
    // so the file holds exactly the text the writer made. Otherwise the one-line check could be
    // judging the file writer.
    ASSERT_TRUE (file.replaceWithText (settingsToJson (s), false, false, nullptr));

    // Python's reading doesn't depend on JUCE's parser, so a mistake shared by the writer and that
    // parser, or one it tolerates, can still show. The script answers in JSON on its output, and
    // that output is printed if it exits with an error.
    const auto [code, output] =
        test::runToEnd (juce::File ("/usr/bin/python3"),
                        {testData ("read_whole_form.py").getFullPathName(), file.getFullPathName()}, {});
    ASSERT_EQ (code, 0) << output;
    const auto seen = parsed (output);
    EXPECT_TRUE (static_cast<bool> (seen["oneLine"]));
    EXPECT_EQ (juce::JSON::toString (seen["keys"], true), "[\"kind\", \"values\", \"whole\"]");
    EXPECT_EQ (juce::JSON::toString (seen["wholeKeys"], true),
               "[\"device\", \"unmeasured\", \"eqBands\", \"ignored\", \"fields\"]");
    EXPECT_EQ (seen["device"].toString(), s.name);
    ASSERT_EQ (seen["ignored"].size(), 2);
    EXPECT_EQ (seen["ignored"][0].toString(), s.ignored[0]);
    EXPECT_EQ (seen["ignored"][1].toString(), s.ignored[1]);
    EXPECT_EQ (static_cast<int> (seen["eqBands"]), 2);
    // eqBands must be written as 2 and not 2.0, which a reader that tells integers from floats
    // would treat as another type.
    EXPECT_TRUE (static_cast<bool> (seen["eqBandsIsInt"]));
    EXPECT_TRUE (static_cast<bool> (seen["unmeasured"]));
    EXPECT_EQ (static_cast<int> (seen["valueCount"]), 20);
    EXPECT_TRUE (static_cast<bool> (seen["valuesAreNumbers"]));

    juce::StringArray order;
    for (const auto& image : settingsBlockImages())
        order.add (image.name);
    // Pins the table's order, which is also the order of the entries in the text. Reordering the
    // table changes the written form.
    EXPECT_EQ (order.joinIntoString (","),
               "reverb,delay,compressor,eq,saturator,modulation,utility,limiter,gate,filter,deEsser,tremolo,"
               "bitcrusher,transient,multiband");
    // An ASSERT, because the loop below indexes 15 entries.
    ASSERT_EQ (seen["blockOrder"].size(), 15);
    for (int i = 0; i < 15; ++i)
    {
        const auto& image = settingsBlockImages()[(size_t)i];
        EXPECT_EQ (seen["blockOrder"][i].toString(), image.name);
        const auto block = seen["blocks"][image.name];
        SCOPED_TRACE (image.name);
        EXPECT_EQ (juce::JSON::toString (block["keys"], true), "[\"layout\", \"bytes\", \"sum\"]");
        // A layout tag has three parts split by dots: version, image size and a sum of 16 digits.
        // In "1.204.77b3eb49004ea900" those are version 1, 204 bytes and the digits after the
        // second dot.
        EXPECT_EQ (block["tagVersion"].toString(), "1");
        EXPECT_EQ (static_cast<int> (block["tagSize"]), static_cast<int> (image.size));
        EXPECT_EQ (static_cast<int> (block["tagSumDigits"]), 16);
        EXPECT_TRUE (static_cast<bool> (block["decoded"]));
        EXPECT_EQ (static_cast<int> (block["size"]), static_cast<int> (image.size));
        EXPECT_TRUE (static_cast<bool> (block["sumMatches"]));
    }
}

TEST (OwnEffectSettingsFormat, AValuesFormGivesTheParameterValuesOnly)
{
    auto s = *newStandInOfWord ("delay");
    s.delay.left = 123.5f;
    s.delay.taps = 3;
    s.delay.tap4.time = 900.0f; // hidden with three taps, still saved
    s.delay.duckRelease = 9.0f; // no parameter

    const auto back = settingsFromJson (settingsToValuesJson (s));
    ASSERT_TRUE (back.has_value());
    EXPECT_EQ (back->delay.left, 123.5f);
    EXPECT_EQ (back->delay.taps, 3);
    EXPECT_EQ (back->delay.tap4.time, 900.0f);
    // The 9.0 set above is gone: duckRelease is no parameter, so the values form has no place for
    // it and the default of 72 comes back.
    EXPECT_EQ (back->delay.duckRelease, 72.0f);
    EXPECT_EQ (back->name, "HALVERIN's Delay");

    // An auto-pan is a tremolo with mode 1. The mode has to survive in the values form, or the
    // settings would come back without the mode asked for.
    auto autoPan = *newStandInOfWord ("autopan");
    autoPan.tremolo.phase = 90.0f;
    const auto pan = settingsFromJson (settingsToValuesJson (autoPan));
    ASSERT_TRUE (pan.has_value());
    EXPECT_EQ (pan->tremolo.mode, 1);
    EXPECT_EQ (pan->tremolo.phase, 90.0f);
    EXPECT_EQ (pan->name, "HALVERIN's Auto-pan");
}

TEST (OwnEffectSettingsFormat, ADamagedBlockComesBackFromItsValuesAlone)
{
    auto s = variedSettings (OwnEffectKind::delay, 5);
    // Left and feedback get known values that their parameters accept, so they must return exactly
    // from the values. The 9.0 in duckRelease shows which path was taken: the block would bring
    // back 9, the values alone leave the default 72.
    s.delay.left = 123.5f;
    s.delay.feedback = 0.5f;
    s.delay.duckRelease = 9.0f;

    const auto checkDelayFromValues = [&s] (const juce::String& text, const char* what)
    {
        SCOPED_TRACE (what);
        const auto back = settingsFromJson (text);
        ASSERT_TRUE (back.has_value());
        // Damage stays local: every other block must still be taken from its bytes, although the
        // delay block was refused.
        expectBlocksEqual (s, *back, "delay");
        EXPECT_EQ (back->delay.left, 123.5f);
        EXPECT_EQ (back->delay.feedback, 0.5f);
        EXPECT_EQ (back->delay.duckRelease, 72.0f);
        EXPECT_EQ (back->delay.mod2Depth, 0.0f);
        EXPECT_EQ (back->delay.crossFeed, -1.0f);
    };

    const auto altered = [] (juce::var& entry)
    {
        auto sum = entry["sum"].toString();
        // Keeps the first 15 of the 16 digits and changes the last: a 0 becomes 1, anything else
        // becomes 0. The result is therefore certain to differ.
        sum = sum.substring (0, 15) + (sum.getLastCharacter() == '0' ? "1" : "0");
        entry.getDynamicObject()->setProperty ("sum", sum);
    };
    checkDelayFromValues (withEntry (s, "delay", altered), "altered sum");
    // The sum is compared as exact text, so the same number in capitals doesn't count as a match.
    checkDelayFromValues (withEntry (s, "delay",
                                     [] (juce::var& e)
                                     { e.getDynamicObject()->setProperty ("sum", e["sum"].toString().toUpperCase()); }),
                          "sum in upper case");
    // Bytes and sum are untouched here, so this shows that the tag alone can refuse a block when
    // its last part is not the expected one.
    checkDelayFromValues (withEntry (s, "delay",
                                     [] (juce::var& e)
                                     { e.getDynamicObject()->setProperty ("layout", "1.192.0000000000000000"); }),
                          "other defaults");
    checkDelayFromValues (withEntry (s, "delay",
                                     [] (juce::var& e)
                                     {
                                         auto bytes = bytesOf (e);
                                         // setBytes makes the sum fit the shortened data, which
                                         // leaves the length as the one thing wrong.
                                         bytes.pop_back();
                                         setBytes (e, bytes);
                                     }),
                          "one byte short");
    checkDelayFromValues (withEntry (s, "delay",
                                     [] (juce::var& e)
                                     {
                                         const auto bytes = e["bytes"].toString();
                                         // Some Base64 readers skip line breaks. Here the bytes
                                         // would be the same after skipping, yet the entry is to
                                         // be refused, so the decoding is strict.
                                         e.getDynamicObject()->setProperty ("bytes", bytes.substring (0, 76) + "\n" +
                                                                                         bytes.substring (76));
                                     }),
                          "bytes with a line break");
    checkDelayFromValues (
        withEntry (s, "delay", [] (juce::var& e) { e.getDynamicObject()->setProperty ("bytes", "not base64!"); }),
        "bytes that are no Base64");
    auto form = parsed (settingsToJson (s));
    form["whole"]["fields"].getDynamicObject()->removeProperty ("delay");
    checkDelayFromValues (JsonWriter::compact (form), "entry missing");

    // Without "fields" no block is taken; the values still are.
    form = parsed (settingsToJson (s));
    form["whole"].getDynamicObject()->removeProperty ("fields");
    const auto noFields = settingsFromJson (JsonWriter::compact (form));
    ASSERT_TRUE (noFields.has_value());
    EXPECT_EQ (noFields->delay.left, 123.5f);
    // The varied reverb width is lost and its default of 1 stands, because a delay's values say
    // nothing about the reverb block.
    EXPECT_EQ (noFields->reverb.width, 1.0f);
}

TEST (OwnEffectSettingsFormat, AHostileBlockNeverCarriesUnplayableValues)
{
    auto s = *newStandInOfWord ("delay");
    s.delay.left = 210.0f;
    const auto text = withEntry (s, "delay",
                                 [] (juce::var& e)
                                 {
                                     // The numbers used below are fixed byte offsets into the
                                     // delay image. If a field of that block moves, they have to
                                     // move with it, or the test alters other fields than its
                                     // comments say.
                                     auto bytes = bytesOf (e);
                                     const float notFinite[] = {std::numeric_limits<float>::quiet_NaN(),
                                                                -std::numeric_limits<float>::infinity()};
                                     std::memcpy (bytes.data() + 8, &notFinite[0], 4);   // feedback
                                     std::memcpy (bytes.data() + 172, &notFinite[1], 4); // mod2Depth
                                     bytes[20] = 2;                                      // pingpong
                                     bytes[92] = 0xff;                                   // lines
                                     bytes[21] = 9;                                      // alignment
                                     setBytes (e, bytes);                                // a sum that matches
                                 });
    const auto back = settingsFromJson (text);
    ASSERT_TRUE (back.has_value());
    // Floats that are not finite go back to their defaults, 0.35 for feedback and 0 for mod2Depth,
    // while the good value in left is kept.
    EXPECT_EQ (back->delay.feedback, 0.35f);
    EXPECT_EQ (back->delay.mod2Depth, 0.0f);
    EXPECT_EQ (back->delay.left, 210.0f);
    // The flags are looked at as bytes, because reading a bool that holds 2 or 255 is undefined
    // behaviour. Both must have become 1, and the alignment byte 0, so that equal settings also
    // have equal images.
    const auto* bytes = imageNamed ("delay").constBytesOf (*back);
    EXPECT_EQ (bytes[20], 1);
    EXPECT_EQ (bytes[92], 1);
    EXPECT_EQ (bytes[21], 0);

    // Choice fields out of range are brought into it.
    const auto choices = withEntry (s, "delay",
                                    [] (juce::var& e)
                                    {
                                        auto bytes = bytesOf (e);
                                        // 99 is a valid integer with a matching sum, so neither
                                        // the sum nor a finite-number check would stop it; the
                                        // limit on the choice brings it to 4.
                                        const std::int32_t taps = 99;
                                        std::memcpy (bytes.data() + 48, &taps, 4);
                                        setBytes (e, bytes);
                                    });
    EXPECT_EQ (settingsFromJson (choices)->delay.taps, 4);
}

TEST (OwnEffectSettingsFormat, WholeMembersAreReadWithTheirLimits)
{
    const auto s = *newStandInOfWord ("eq");
    const auto withWhole = [&s] (const std::function<void (juce::DynamicObject&)>& change)
    {
        auto form = parsed (settingsToJson (s));
        change (*form["whole"].getDynamicObject());
        return settingsFromJson (JsonWriter::compact (form));
    };

    // The band count is held within 1 to 8 and a fraction is cut off, not rounded: 12 gives 8, -40
    // gives 1 and 4.7 gives 4.
    for (const auto& [stored, read] : {std::pair{juce::var (0), 1},
                                       {juce::var (12), 8},
                                       {juce::var (3), 3},
                                       {juce::var (-40), 1},
                                       {juce::var (4.7), 4}})
        EXPECT_EQ (withWhole ([&] (juce::DynamicObject& w) { w.setProperty ("eqBands", stored); })->eqBands, read)
            << stored.toString();
    EXPECT_EQ (withWhole ([] (juce::DynamicObject& w) { w.removeProperty ("eqBands"); })->eqBands, 8);

    // An empty device keeps the shown name; a missing "ignored" empties the list.
    EXPECT_EQ (withWhole ([] (juce::DynamicObject& w) { w.setProperty ("device", ""); })->name, "HALVERIN's EQ");
    EXPECT_EQ (withWhole ([] (juce::DynamicObject& w) { w.setProperty ("device", "Kick EQ"); })->name, "Kick EQ");
    EXPECT_FALSE (withWhole ([] (juce::DynamicObject&) {})->unmeasured);

    LiveDeviceStandIn target = s;
    // fieldsFromJson writes into existing settings, so the list starts filled; an empty one would
    // not show that a missing "ignored" clears it.
    target.ignored = {"old"};
    fieldsFromJson (target, parsed (R"({"device":"x"})"));
    EXPECT_TRUE (target.ignored.isEmpty());
    EXPECT_EQ (target.name, "x");
    // Something that is no object changes nothing, so the name from the call before is still
    // there.
    fieldsFromJson (target, juce::var ("not an object"));
    EXPECT_EQ (target.name, "x");
}

TEST (OwnEffectSettingsFormat, ValuesAreTakenWithinTheirParameters)
{
    auto s = *newStandInOfWord ("tremolo");
    struct Case
    {
        const char* json;
        float sync;
        float depth;
        float rate;
    };
    // sync is stored in the text as a position in a list of choices, while the field holds the
    // entry found there, so 2.5 leads to 8 and -1 to the first entry, 0. Numbers are limited:
    // depth 7 becomes 1 and rate 100 becomes 40, as does 1e999, which overflows. Strings, booleans
    // and null leave the field as it was. Unknown keys and "whole" are passed over, hence the
    // unchanged name.
    const Case cases[] = {
        {R"({"kind":"tremolo","values":{"sync":2.5,"depth":0.25}})", 8.0f, 0.25f, 4.0f},
        {R"({"kind":"tremolo","values":{"sync":3.5,"depth":7}})", 2.0f, 1.0f, 4.0f},
        {R"({"kind":"tremolo","values":{"sync":-1,"depth":-2,"rate":100}})", 0.0f, 0.0f, 40.0f},
        {R"({"kind":"tremolo","values":{"sync":"3","depth":true,"rate":null}})", 0.0f, 0.5f, 4.0f},
        {R"({"kind":"tremolo","values":{"rate":1e999}})", 0.0f, 0.5f, 40.0f},
        {R"({"kind":"tremolo","values":{"rate":2,"unknown":5},"whole":{"device":"ignored"}})", 0.0f, 0.5f, 2.0f},
    };
    for (const auto& c : cases)
    {
        // Works on a copy, so a value left alone in one case shows the starting value and not the
        // result of the case before.
        auto into = s;
        ASSERT_TRUE (settingsFromValuesJson (into, c.json)) << c.json;
        EXPECT_EQ (into.tremolo.sync, c.sync) << c.json;
        EXPECT_EQ (into.tremolo.depth, c.depth) << c.json;
        EXPECT_EQ (into.tremolo.rate, c.rate) << c.json;
        EXPECT_EQ (into.name, s.name);
    }

    // A value that changes the list is followed by the values it opens: band 1 turned on.
    auto eq = *newStandInOfWord ("eq");
    // band1.q belongs to a band that is off at first. Setting band1 to 5 switches the band on with
    // type 4, one less than the value, and q has to be looked up after that to be found.
    ASSERT_TRUE (settingsFromValuesJson (eq, R"({"kind":"eq","values":{"band1":5,"band1.q":2}})"));
    EXPECT_TRUE (eq.eq.bands[0].on);
    EXPECT_EQ (eq.eq.bands[0].type, 4);
    EXPECT_EQ (eq.eq.bands[0].q, 2.0f);
}

TEST (OwnEffectSettingsFormat, TextsOfAnotherKindOrPartsAreRefusedWhole)
{
    auto eq3 = *newStandInOfWord ("eq3");
    auto strip = *newStandInOfWord ("compressor");
    strip.parts = {OwnEffectKind::compressor, OwnEffectKind::eq};
    auto reverb = *newStandInOfWord ("reverb");
    LiveDeviceStandIn none;

    struct Case
    {
        LiveDeviceStandIn* settings;
        const char* json;
    };
    // A refusal can come from the outline (no object, no values object), from the kind, which is
    // matched with its case, or from the parts. Parts must be the same and in the same order, so
    // leaving them out for a chain, or giving them to settings that are no chain, is refused as
    // well.
    const Case cases[] = {
        {&reverb, "not json"},
        {&reverb, "[]"},
        {&reverb, "{}"},
        {&reverb, R"({"kind":"reverb"})"},
        {&reverb, R"({"kind":"reverb","values":[1]})"},
        {&reverb, R"({"kind":"reverb","values":"decay"})"},
        {&reverb, R"({"kind":"Reverb","values":{"decay":5}})"},
        {&reverb, R"({"kind":"delay","values":{"decay":5}})"},
        {&reverb, R"({"values":{"decay":5}})"},
        {&reverb, R"({"kind":"reverb","parts":["reverb"],"values":{"decay":5}})"},
        {&reverb, R"({"kind":"reverb","parts":["reverb","delay"],"values":{"decay":5}})"},
        {&eq3, R"({"kind":"eq","values":{"low":-5}})"},
        {&strip, R"({"kind":"compressor","values":{"threshold":-5}})"},
        {&strip, R"({"kind":"compressor","parts":["compressor","gate"],"values":{"threshold":-5}})"},
        {&strip, R"({"kind":"compressor","parts":["eq","compressor"],"values":{"threshold":-5}})"},
        {&none, R"({"kind":"","values":{}})"},
    };
    for (const auto& c : cases)
    {
        // The copy shows that a refused text has written nothing, so the kind and parts must be
        // checked before the first value is set.
        auto before = *c.settings;
        EXPECT_FALSE (settingsFromValuesJson (*c.settings, c.json)) << c.json;
        expectBlocksEqual (before, *c.settings);
    }

    // The same parts in the same order are taken.
    EXPECT_TRUE (settingsFromValuesJson (
        strip, R"({"kind":"compressor","parts":["compressor","eq","nothing"],"values":{"eq.band1.hz":440}})"));
    EXPECT_EQ (strip.eq.bands[0].hz, 440.0f);

    // Reading into new settings is stricter about some words: "autopan" and "chorus" name no kind
    // here, and a parts list with a single entry is refused because one part is no chain.
    for (const char* json : {"not json", R"({"kind":"chorus","values":{}})", R"({"kind":"autopan","values":{}})",
                             R"({"kind":"","values":{}})", R"({"values":{}})", R"({"kind":"reverb","values":5})",
                             R"({"kind":"reverb","parts":["reverb"],"values":{}})"})
        EXPECT_FALSE (settingsFromJson (json).has_value()) << json;

    // "eq3" is not a kind of its own: it gives the eq kind with its eq3 flag set, and that flag
    // makes "low" one of the parameters.
    const auto threeBand = settingsFromJson (R"({"kind":"eq3","values":{"low":-5}})");
    ASSERT_TRUE (threeBand.has_value());
    EXPECT_TRUE (threeBand->eq.eq3);
    EXPECT_EQ (threeBand->eq.low, -5.0f);

    // Parts are taken only when they hold the kind.
    const auto foreignParts =
        settingsFromJson (R"({"kind":"reverb","parts":["delay","eq"],"word":"W","values":{"decay":5}})");
    EXPECT_FALSE (foreignParts.has_value());
    // The kind may stand anywhere among the parts, here second, and their order is kept. The
    // chain's word replaces the kind's in the shown name.
    const auto chain =
        settingsFromJson (R"({"kind":"reverb","parts":["delay","reverb"],"word":"Space","values":{"decay":5}})");
    ASSERT_TRUE (chain.has_value());
    EXPECT_EQ (chain->parts, (std::vector{OwnEffectKind::delay, OwnEffectKind::reverb}));
    EXPECT_EQ (chain->word, "Space");
    EXPECT_EQ (chain->name, "HALVERIN's Space");
}

TEST (OwnEffectSettingsFormat, PartsAreReadFromKindWords)
{
    struct Case
    {
        const char* json;
        std::vector<OwnEffectKind> parts;
    };
    // The list is read leniently: unknown words, numbers and wrongly capitalised words are
    // skipped. "eq" and "eq3" are the same kind, so the second is dropped as a duplicate, as is
    // the repeated "deesser". Anything but an array gives no parts.
    const Case cases[] = {
        {R"(["compressor","eq3","gate"])", {OwnEffectKind::compressor, OwnEffectKind::eq, OwnEffectKind::gate}},
        {R"(["eq","eq3","chorus","deesser","deesser"])", {OwnEffectKind::eq, OwnEffectKind::deEsser}},
        {R"(["multiband",5,"Reverb","transient"])", {OwnEffectKind::multiband, OwnEffectKind::transient}},
        {R"("reverb")", {}},
        {R"({"0":"reverb"})", {}},
        {"[]", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ (partsFromJson (parsed (c.json)), c.parts) << c.json;
}

TEST (OwnEffectSettingsFormat, TheWriterWritesValidJsonOnOneLine)
{
    auto* object = new juce::DynamicObject();
    // The var takes shared ownership of the raw object, so there is no delete, and `object` may be
    // used as long as `value` lives.
    const juce::var value (object);
    object->setProperty ("text", utf8 ("q\"b\\s/\n\r\t\x01\x1f \xe2\x88\x92\xf0\x9f\x8e\xb5"));
    object->setProperty ("int", 42);
    // The 1 is made 64 bits wide before the shift, since shifting a plain int by 40 is undefined.
    // The result is 1099511627776.
    object->setProperty ("big", juce::int64 (1) << 40);
    object->setProperty ("double", 0.1);
    object->setProperty ("whole", 2.0);
    object->setProperty ("tiny", 1e-7);
    object->setProperty ("float", static_cast<double> (0.3f));
    object->setProperty ("notFinite", std::numeric_limits<double>::quiet_NaN());
    object->setProperty ("yes", true);
    object->setProperty ("nothing", juce::var());
    object->setProperty ("list", juce::Array<juce::var>{1, "two", juce::Array<juce::var>()});
    object->setProperty ("empty", new juce::DynamicObject());

    EXPECT_EQ (JsonWriter::compact (value),
               utf8 ("{\"text\":\"q\\\"b\\\\s/\\n\\r\\t\\u0001\\u001f \xe2\x88\x92\xf0\x9f\x8e\xb5\",\"int\":42,"
                     "\"big\":1099511627776,\"double\":0.1,\"whole\":2.0,\"tiny\":1e-07,"
                     "\"float\":0.30000001192092896,\"notFinite\":null,\"yes\":true,\"nothing\":null,"
                     "\"list\":[1,\"two\",[]],\"empty\":{}}"));

    const auto back = parsed (JsonWriter::compact (value));
    EXPECT_EQ (back["text"].toString(), value["text"].toString());
    EXPECT_EQ (static_cast<double> (back["float"]), static_cast<double> (0.3f));
}

// DAWs' rows play some values beyond the page's range (a Logic circuit's 31.65 dB knee, a
// REAPER knee of 45 dB, an expander at 100:1): kept in the values form, they come back as they
// were, and only what lies beyond what any row plays is limited.
TEST (OwnEffectSettingsFormat, KeptValuesBeyondThePagesRangeComeBack)
{
    struct Case
    {
        const char* word;
        const char* id;
        double stored;
        double read;
    };
    // Rows where `stored` and `read` agree lie inside the wider limits; the others show where
    // those limits end. A knee of 1e6 stops at 45 and a threshold of -1e300 at -80.
    const Case cases[] = {
        {"compressor", "knee", 31.65, 31.65},
        {"compressor", "knee", 45, 45},
        {"compressor", "knee", 1e6, 45},
        {"compressor", "knee", -3, 0},
        {"compressor", "threshold", -80, -80},
        {"compressor", "threshold", -1e300, -80},
        {"compressor", "release", 5000, 5000},
        {"eq", "band2.gain", -24, -24},
        {"eq", "band2.gain", 30, 24},
        {"eq", "band2.q", 40, 40},
        {"modulation", "rate", 0, 0},
        {"gate", "ratio", 100, 100},
        {"gate", "ratio", 1.01, 1.01},
        {"gate", "ratio", 500, 100},
        {"multiband", "lowfreq", 16000, 16000},
        {"multiband", "highfreq", 37.5, 37.5},
        {"tremolo", "depth", 7, 1}, // no row plays beyond the page here
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.word) + " " + c.id + " " + juce::String (c.stored));
        auto s = *newStandInOfWord (c.word);
        if (juce::String (c.word) == "eq")
        {
            // The second band has to be on and of a type with a gain before the text is made, so
            // that band2.gain and band2.q are among its parameters.
            s.eq.bands[1].on = true;
            s.eq.bands[1].type = 2; // a bell, which shows its gain
        }
        auto written = parsed (settingsToValuesJson (s));
        written["values"].getDynamicObject()->setProperty (c.id, c.stored);
        ASSERT_TRUE (settingsFromValuesJson (s, JsonWriter::compact (written)));
        // The list is built from the settings after reading, since which parameters it holds
        // depends on their state.
        const auto specs = specsOfStandIn (s);
        const auto* spec = findSpec (specs, c.id);
        ASSERT_NE (spec, nullptr);
        // The fields are floats, so the expected number is rounded to float first: 31.65 has no
        // exact float and would otherwise not compare equal.
        EXPECT_EQ (spec->get (s), double (float (c.read)));
    }

    // An expander's ratio past 30 stays an expander; 30 itself is the plain gate.
    auto gate = *newStandInOfWord ("gate");
    ASSERT_TRUE (settingsFromValuesJson (gate, R"({"kind":"gate","values":{"ratio":100}})"));
    EXPECT_EQ (gate.gate.ratio, 100.0f);
    ASSERT_TRUE (settingsFromValuesJson (gate, R"({"kind":"gate","values":{"ratio":30}})"));
    // A ratio of 30 is stored as 0, the field's value for the plain gate, whereas 100 is stored as
    // it is.
    EXPECT_EQ (gate.gate.ratio, 0.0f);

    // The whole form and the page keep to their own rules: the page's range for a knob turned.
    auto knee = *newStandInOfWord ("compressor");
    // Writing the field directly goes round the page's limit, which setOwnParameter applies
    // further down: there 40 becomes 18, though the values form would have kept it.
    knee.compressor.knee = 31.65f;
    EXPECT_EQ (settingsFromJson (settingsToValuesJson (knee))->compressor.knee, 31.65f);
    knee.setOwnParameter ("knee", 40);
    EXPECT_EQ (knee.compressor.knee, 18.0f);
}

TEST (OwnEffectSettingsFormat, AFormSavedWhileTwoBlocksCarriedFurtherFieldsStillReads)
{
    // Saved when the modulation block was 212 bytes and the tremolo block 56, four values at
    // their ends that nothing played.
    const struct
    {
        const char* block;
        std::size_t size, grownSize;
        const char* tag;
        const char* grownTag;
    } cases[] = {
        {"modulation", 204, 212, "1.204.77b3eb49004ea900", "1.212.2581bb898dfdc900"},
        {"tremolo", 48, 56, "1.48.879878d71c32227e", "1.56.2f2232764010de3e"},
    };
    const auto text = testData ("grown-blocks-whole-form.json").loadFileAsString();
    const auto form = parsed (text);
    const auto back = settingsFromJson (text);
    ASSERT_TRUE (back.has_value());
    EXPECT_EQ (back->name, "Phaser-Flanger");

    // The sizes and tags are spelled out here so that a change to either layout fails the test.
    // Each block was 8 bytes longer, 212 against 204 and 56 against 48, which is room for two
    // four-byte values.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.block);
        const auto& image = imageNamed (c.block);
        EXPECT_EQ (image.size, c.size);
        EXPECT_EQ (image.layoutTag, c.tag);
        EXPECT_EQ (image.grownSize, c.grownSize);
        EXPECT_EQ (image.grownLayoutTag, c.grownTag);
        EXPECT_EQ (form["whole"]["fields"][c.block]["layout"].toString(), c.grownTag);
    }

    // Every block comes back as saved, the grown two without their ends.
    for (const auto& image : settingsBlockImages())
    {
        SCOPED_TRACE (image.name);
        auto saved = bytesOf (form["whole"]["fields"][image.name]);
        // Without this check a saved image that is too short would be filled up with zeros by
        // resize and compared as if it were whole.
        ASSERT_GE (saved.size(), image.size);
        // Cutting off the end is enough because the further values lay last, so the offsets of the
        // remaining fields are the same in both layouts.
        saved.resize (image.size);
        // The saved bytes get the same mending as blocks being read, so that the comparison is
        // with what the reader should produce and not with the raw file.
        mendBlockImage (image, saved.data());
        EXPECT_EQ (std::memcmp (image.constBytesOf (*back), saved.data(), image.size), 0);
    }

    // Written again, the two blocks carry the current tags, and a grown image under the current
    // tag, or a current one under the grown tag, is no block.
    const auto again = parsed (settingsToJson (*back));
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.block);
        EXPECT_EQ (again["whole"]["fields"][c.block]["layout"].toString(), c.tag);
        const auto grownUnderCurrent = [&c, &form] (juce::var& e)
        {
            // Puts the longer image under the shorter layout's tag, with a sum that fits. Size and
            // tag have to agree, so a valid sum must not be enough.
            setBytes (e, bytesOf (form["whole"]["fields"][c.block]));
            e.getDynamicObject()->setProperty ("layout", c.tag);
        };
        const auto currentUnderGrown = [&c] (juce::var& e)
        { e.getDynamicObject()->setProperty ("layout", c.grownTag); };
        const auto& image = imageNamed (c.block);
        // The two lambdas have different types, and a braced list needs one, hence the wrapping in
        // std::function.
        for (const auto& change : {std::function<void (juce::var&)> (grownUnderCurrent),
                                   std::function<void (juce::var&)> (currentUnderGrown)})
        {
            const auto refused = settingsFromJson (withEntry (*back, c.block, change));
            ASSERT_TRUE (refused.has_value());
            // A refused entry doesn't make the reading fail; the block is left to its values. It
            // must then differ from the saved one, which works because this file's blocks hold
            // something that the values alone don't bring back.
            EXPECT_NE (std::memcmp (image.constBytesOf (*refused), image.constBytesOf (*back), image.size), 0);
        }
    }
}
