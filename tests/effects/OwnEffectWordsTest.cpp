#include "effects/OwnEffectWords.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

TEST (OwnEffectWords, KindWordsAndNames)
{
    struct Case
    {
        int kind;
        const char* word;
        const char* name;
    };
    // Numbers at both ends of the table, 0, 1, 17 and -1, must give empty text rather than fail.
    // Kind 7 is the row where word and name differ most: the word stays "modulation" while the
    // name follows the mode, which gives "Chorus" by default.
    const Case cases[] = {
        {0, "", ""},
        {1, "", ""},
        {2, "reverb", "Reverb"},
        {3, "delay", "Delay"},
        {4, "compressor", "Compressor"},
        {5, "eq", "EQ"},
        {6, "saturator", "Saturator"},
        {7, "modulation", "Chorus"},
        {8, "utility", "Utility"},
        {9, "limiter", "Track Limiter"},
        {10, "gate", "Gate"},
        {11, "filter", "Filter"},
        {12, "deesser", "De-esser"},
        {13, "tremolo", "Tremolo"},
        {14, "bitcrusher", "Bitcrusher"},
        {15, "transient", "Transient Shaper"},
        {16, "multiband", "Multiband Dynamics"},
        {17, "", ""},
        {-1, "", ""},
    };
    const LiveDeviceStandIn defaults;
    for (const auto& c : cases)
    {
        // The raw number passes through ownEffectKindOf first, so an out-of-range number must come
        // out as a kind whose word is empty.
        EXPECT_EQ (ownEffectKindWord (ownEffectKindOf (c.kind), false), c.word) << c.kind;
        EXPECT_EQ (ownEffectKindName (c.kind, defaults), c.name) << c.kind;
        EXPECT_EQ (partKindName (c.kind, defaults), c.name) << c.kind;
    }
    // The flag matters to the EQ, whose word becomes "eq3"; a compressor keeps its word with the
    // flag set.
    EXPECT_EQ (ownEffectKindWord (OwnEffectKind::eq, true), "eq3");
    EXPECT_EQ (ownEffectKindWord (OwnEffectKind::compressor, true), "compressor");

    LiveDeviceStandIn s;
    s.modulation.mode = 1;
    s.tremolo.mode = 1;
    EXPECT_EQ (ownEffectKindName (7, s), "Flanger");
    EXPECT_EQ (ownEffectKindName (13, s), "Auto-pan");
    s.modulation.mode = 2;
    EXPECT_EQ (ownEffectKindName (7, s), "Phaser");
}

TEST (OwnEffectWords, FreshSettingsFromAWord)
{
    struct Case
    {
        const char* word;
        OwnEffectKind kind;
        const char* name;
        // False for words that newStandInOfWord accepts but standInForWord refuses: "eq3" and
        // "modulation".
        bool offeredToUsers;
    };
    const Case cases[] = {
        {"eq", OwnEffectKind::eq, "HALVERIN's EQ", true},
        {"eq3", OwnEffectKind::eq, "HALVERIN's EQ", false},
        {"compressor", OwnEffectKind::compressor, "HALVERIN's Compressor", true},
        {"saturator", OwnEffectKind::saturator, "HALVERIN's Saturator", true},
        {"delay", OwnEffectKind::delay, "HALVERIN's Delay", true},
        {"reverb", OwnEffectKind::reverb, "HALVERIN's Reverb", true},
        {"modulation", OwnEffectKind::modulation, "HALVERIN's Chorus", false},
        {"chorus", OwnEffectKind::modulation, "HALVERIN's Chorus", true},
        {"flanger", OwnEffectKind::modulation, "HALVERIN's Flanger", true},
        {"phaser", OwnEffectKind::modulation, "HALVERIN's Phaser", true},
        {"filter", OwnEffectKind::filter, "HALVERIN's Filter", true},
        {"gate", OwnEffectKind::gate, "HALVERIN's Gate", true},
        {"limiter", OwnEffectKind::limiter, "HALVERIN's Track Limiter", true},
        {"utility", OwnEffectKind::utility, "HALVERIN's Utility", true},
        {"deesser", OwnEffectKind::deEsser, "HALVERIN's De-esser", true},
        {"tremolo", OwnEffectKind::tremolo, "HALVERIN's Tremolo", true},
        {"autopan", OwnEffectKind::tremolo, "HALVERIN's Auto-pan", true},
        {"bitcrusher", OwnEffectKind::bitcrusher, "HALVERIN's Bitcrusher", true},
        {"transient", OwnEffectKind::transient, "HALVERIN's Transient Shaper", true},
        {"multiband", OwnEffectKind::multiband, "HALVERIN's Multiband Dynamics", true},
    };
    for (const auto& c : cases)
    {
        const auto made = newStandInOfWord (c.word);
        // Must stop the test here, because the lines below dereference the optional.
        ASSERT_TRUE (made.has_value()) << c.word;
        EXPECT_EQ (made->kind, c.kind) << c.word;
        EXPECT_EQ (made->name, c.name) << c.word;
        EXPECT_TRUE (made->fromTable) << c.word;
        EXPECT_EQ (standInForWord (c.word).has_value(), c.offeredToUsers) << c.word;
    }

    // Both words give the same kind and name, so this flag is what tells the two EQs apart.
    EXPECT_TRUE (newStandInOfWord ("eq3")->eq.eq3);
    EXPECT_FALSE (newStandInOfWord ("eq")->eq.eq3);
    EXPECT_EQ (newStandInOfWord ("phaser")->modulation.mode, 2);
    EXPECT_EQ (newStandInOfWord ("autopan")->tremolo.mode, 1);
    // Auto-pan is the tremolo kind with mode 1 and a phase of 180, where plain tremolo starts at
    // 0.
    EXPECT_EQ (newStandInOfWord ("autopan")->tremolo.phase, 180.0f);
    EXPECT_EQ (newStandInOfWord ("tremolo")->tremolo.phase, 0.0f);

    // Words match exactly: a capital letter, a trailing space or an empty word finds nothing in
    // either lookup.
    for (const char* word : {"Reverb", "", "chorus ", "eq4", "none"})
    {
        EXPECT_FALSE (newStandInOfWord (word).has_value()) << word;
        EXPECT_FALSE (standInForWord (word).has_value()) << word;
    }
}

TEST (OwnEffectWords, TheListUsersAddFromAndItsMenuOrder)
{
    const auto& words = ownEffectWords();
    // The 20 words in the test above, less the two not offered to users, leave 18.
    ASSERT_EQ (words.size(), 18u);
    juce::StringArray list;
    for (const auto& [word, name] : words)
    {
        list.add (word);
        EXPECT_EQ (standInForWord (word)->name, name) << word;
    }
    EXPECT_EQ (list.joinIntoString (","), "eq,compressor,saturator,delay,reverb,chorus,flanger,phaser,filter,gate,"
                                          "limiter,utility,deesser,tremolo,autopan,bitcrusher,transient,multiband");

    // Read as positions in the list above, 4 and 3 put reverb and delay first, and the rest keep
    // their order.
    EXPECT_EQ (ownEffectMenuOrder (true),
               (std::vector<int>{4, 3, 0, 1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}));
    EXPECT_EQ (ownEffectMenuOrder (false),
               (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}));
}

TEST (OwnEffectWords, NamesOfChainsOfParts)
{
    auto s = *newStandInOfWord ("compressor");
    s.parts = {OwnEffectKind::compressor, OwnEffectKind::eq, OwnEffectKind::gate};
    EXPECT_EQ (ownEffectDisplayName (s), "HALVERIN's Compressor with EQ and Gate");

    s.parts = {OwnEffectKind::eq, OwnEffectKind::compressor, OwnEffectKind::saturator, OwnEffectKind::reverb};
    EXPECT_EQ (standInKindName (s), "Compressor with EQ, Saturator and Reverb");

    s.parts = {OwnEffectKind::compressor, OwnEffectKind::modulation};
    // A part's name also reads the settings, so mode 2 turns the modulation part into "Phaser".
    s.modulation.mode = 2;
    EXPECT_EQ (standInKindName (s), "Compressor with Phaser");

    s.word = "Vocal Strip";
    EXPECT_EQ (ownEffectDisplayName (s), "HALVERIN's Vocal Strip");

    // One part is the one effect; a chain of the kind alone names nothing after "with".
    s.word = {};
    // The single part is an EQ while the kind is still compressor, and the name follows the kind.
    s.parts = {OwnEffectKind::eq};
    EXPECT_EQ (standInKindName (s), "Compressor");
    s.parts = {OwnEffectKind::compressor, OwnEffectKind::compressor};
    EXPECT_EQ (standInKindName (s), "Compressor with ");

    // With no kind to name, the result is empty, without even the prefix.
    EXPECT_EQ (ownEffectDisplayName (LiveDeviceStandIn()), "");

    LiveDeviceStandIn forwarding;
    forwarding.kind = OwnEffectKind::forwarding;
    forwarding.forwardedKind = OwnEffectKind::delay;
    EXPECT_EQ (ownEffectDisplayName (forwarding), "HALVERIN's Delay");
    EXPECT_EQ (partsOf (forwarding), (std::vector{OwnEffectKind::delay}));

    LiveDeviceStandIn forwardingNowhere;
    forwardingNowhere.kind = OwnEffectKind::forwarding;
    // Forwarding to forwarding leads to no effect, so it yields no parts.
    forwardingNowhere.forwardedKind = OwnEffectKind::forwarding;
    EXPECT_TRUE (partsOf (forwardingNowhere).empty());
    EXPECT_TRUE (partsOf (LiveDeviceStandIn()).empty());

    s.parts = {OwnEffectKind::compressor, OwnEffectKind::gate};
    // A chain comes back whole and in order, its own kind included, unlike in the composed names.
    EXPECT_EQ (partsOf (s), s.parts);
}
