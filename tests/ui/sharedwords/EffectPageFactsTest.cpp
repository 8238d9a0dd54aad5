#include "ui/sharedwords/EffectPageFacts.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quorlin::tolven;

namespace
{
// The two UTF-8 bytes of a no-break space. It is a literal of its own because a hex escape takes
// in every hex digit after it: written directly before DAW, the escape would swallow the D and the
// A.
#define NBSP "\xc2\xa0"

// Each id doubles as the setting's name, and the settings keep the order of the ids.
EffectPageFacts pageFor (OwnEffectKind kind, const juce::StringArray& ids)
{
    EffectPageFacts facts;
    facts.standIn.kind = kind;
    for (const auto& id : ids)
    {
        OwnSetting setting;
        setting.id = id;
        setting.name = id;
        facts.settings.push_back (setting);
    }
    return facts;
}

// Place 0 is an effect standing in for a DAW's device. The expected sentences show the others: 1
// is in a preset, 2 after a track's plug-ins, 3 a send. Vox serves as the preset's name or the
// track's.
EffectPageFacts standingIn (int place = 0)
{
    EffectPageFacts facts;
    facts.dawName = "Live";
    facts.ownName = "Reverb";
    facts.deviceName = "Hybrid Reverb";
    facts.placeName = "Vox";
    facts.place = place;
    return facts;
}
} // namespace

TEST (EffectPageFacts, RatesThatCantDrawCountAs48000)
{
    LiveDeviceStandIn standIn;
    standIn.kind = OwnEffectKind::reverb;
    standIn.name = "Hybrid Reverb";
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Being positive and finite isn't enough, as 1000 is replaced too. NaN is in the list because
    // every ordered comparison with it is false, so a range test can let it through depending on
    // how it is written.
    for (double rate : {1000.0, 0.0, -1.0, nan, inf, -inf})
        EXPECT_EQ (effectPageFacts (standIn, "Reverb", "Live", false, rate).sampleRate, 48000.0) << rate;
    const auto facts = effectPageFacts (standIn, "Reverb", "Live", true, 44100.0);
    EXPECT_EQ (facts.sampleRate, 44100.0);
    EXPECT_EQ (facts.deviceName, "Hybrid Reverb");
    EXPECT_TRUE (facts.changedHere);
    EXPECT_FALSE (facts.settings.empty());
    EXPECT_EQ (facts.settings.size(), ownSettingsOf (standIn).size());
}

TEST (EffectPageFacts, TheExplainerInCaseOrder)
{
    const juce::String closing = " Nothing changes in Live or in your takes.";
    struct Case
    {
        const char* what;
        int place;
        bool changedHere, settingsUnread, knobsNotTold, followsSaves, unmeasured;
        juce::String sentence;
    };
    // The place comes first: the second row sets three flags, yet only its place shows in the
    // sentence. At place 0 a change made here beats unread settings, and unread settings beat
    // untold knobs. The unmeasured flag doesn't pick a case but adds the remark that it may not
    // sound exactly alike.
    const Case cases[] = {
        {"in a preset, changed here", 1, true, false, false, false, false,
         "HALVERIN's Reverb is part of the preset Vox and plays only in what you hear. What you set here is kept in "
         "the preset." +
             closing},
        {"after a track's plug-ins", 2, true, true, true, false, false,
         "HALVERIN's Reverb plays after Vox's own plug-ins, only in what you hear. What you set here is kept for Vox." +
             closing},
        {"an own send", 3, false, false, false, false, false,
         "HALVERIN's Reverb is a send of your own, only in your headphones. What you set here is kept with the send." +
             closing},
        {"unread defaults beat untold knobs", 0, false, true, true, false, true,
         "HALVERIN's Reverb plays in place of Live's Hybrid Reverb, only in what you hear, at Hybrid Reverb's "
         "defaults, "
         "because HALVERIN couldn't read its settings from Live. Set it here to sound like yours. It may not sound "
         "exactly like Hybrid Reverb yet." +
             closing},
        {"untold knobs", 0, false, false, true, false, false,
         "HALVERIN's Reverb plays in place of Live's Hybrid Reverb, only in what you hear. Live doesn't tell HALVERIN "
         "the knobs of Hybrid Reverb here (their names aren't the ones HALVERIN knows, as in Live in another "
         "language), so it plays the settings saved in the project. Save in Live to bring them here." +
             closing},
        {"unread but changed here plays your settings", 0, true, true, true, false, false,
         "HALVERIN's Reverb plays your settings in place of Live's Hybrid Reverb, only in what you hear. Live's knobs "
         "don't change it now." +
             closing},
        {"follows saves", 0, false, false, false, true, false,
         "HALVERIN's Reverb plays in place of Live's Hybrid Reverb, only in what you hear. It follows Live each time "
         "you save the project there, until you change a setting here." +
             closing},
        {"follows the knobs", 0, false, false, false, false, false,
         "HALVERIN's Reverb plays in place of Live's Hybrid Reverb, only in what you hear. It follows Live until you "
         "change a setting here." +
             closing},
    };
    for (const auto& c : cases)
    {
        auto facts = standingIn (c.place);
        facts.changedHere = c.changedHere;
        facts.settingsUnread = c.settingsUnread;
        facts.knobsNotTold = c.knobsNotTold;
        facts.followsSaves = c.followsSaves;
        facts.standIn.unmeasured = c.unmeasured;
        EXPECT_EQ (effectExplainer (facts), c.sentence) << c.what;
    }
}

TEST (EffectPageFacts, RowsOfThePage)
{
    // Without settings the page is a single foldable note that holds the explainer's sentence.
    auto facts = standingIn();
    facts.explainTip = true;
    auto rows = effectPageRows (facts);
    ASSERT_EQ (rows.size(), 1u);
    EXPECT_EQ (rows[0].kind, 7);
    EXPECT_EQ (rows[0].noteStyle, 1);
    EXPECT_TRUE (rows[0].foldable);
    EXPECT_EQ (rows[0].title, effectExplainer (facts));

    facts.dawName = "Pro Tools";
    facts.changedHere = true;
    facts.settings = pageFor (OwnEffectKind::reverb, {"size", "decay"}).settings;
    facts.settings[1].text = "2.0 s";
    rows = effectPageRows (facts);
    // One note, one button and two settings. The button appears now that changedHere is set, and
    // it comes before the settings.
    ASSERT_EQ (rows.size(), 4u);
    EXPECT_EQ (rows[1].kind, 4);
    EXPECT_EQ (rows[1].title, "Use Pro Tools' settings");
    EXPECT_EQ (rows[1].index, -2);
    EXPECT_EQ (rows[1].action, 16);
    EXPECT_EQ (rows[3].kind, 5);
    EXPECT_EQ (rows[3].title, "decay");
    EXPECT_EQ (rows[3].key, "2.0 s");
    // Counts within the settings, not the rows: row 3 follows the note and the button, so it is
    // setting 1. The button's -2 lies outside that range.
    EXPECT_EQ (rows[3].index, 1);
    EXPECT_EQ (useSettingsText ("Live"), "Use Live's settings");
}

TEST (EffectPageFacts, Folding)
{
    // Seven settings of a reverb with one folded, then two.
    EXPECT_FALSE (foldsMoreSettings (pageFor (OwnEffectKind::reverb, {"a", "b", "c", "d", "e", "f", "damping"})));
    EXPECT_TRUE (foldsMoreSettings (pageFor (OwnEffectKind::reverb, {"a", "b", "c", "d", "e", "lowcut", "damping"})));
    // Six folded settings of six are too few to fold.
    EXPECT_FALSE (foldsMoreSettings (
        pageFor (OwnEffectKind::utility, {"channels", "invertleft", "invertright", "bassmono", "bassfreq", "dc"})));

    // Seven settings with tap1 and tap2 among the folded ones pass the same bar as the reverb page
    // above.
    const auto delay = pageFor (OwnEffectKind::delay, {"time", "feedback", "mix", "tap1", "tap2", "sync", "dry"});
    EXPECT_TRUE (isFoldedSetting (delay, "tap1"));
    EXPECT_TRUE (isFoldedSetting (delay, "tap2"));
    EXPECT_TRUE (foldsMoreSettings (delay));
    // A kind prefix decides over the page's kind.
    EXPECT_TRUE (isFoldedSetting (delay, "reverb.damping"));
    // The prefix is followed even when it unfolds: tap1 is folded on a delay, but a reverb has no
    // such folded setting.
    EXPECT_FALSE (isFoldedSetting (delay, "reverb.tap1"));
    EXPECT_FALSE (isFoldedSetting (delay, "band1.type"));

    // An EQ folds its unused bands instead of its further settings, so even eight settings don't
    // count. With eq3 set it folds neither.
    auto eq = pageFor (OwnEffectKind::eq, {"a", "b", "c", "d", "e", "f", "g", "h"});
    EXPECT_FALSE (foldsMoreSettings (eq));
    EXPECT_TRUE (foldsOffBands (eq));
    eq.standIn.eq.eq3 = true;
    EXPECT_FALSE (foldsMoreSettings (eq));
    EXPECT_FALSE (foldsOffBands (eq));

    // A forwarding page is judged by the kind it forwards to, and it needs no settings of its own
    // for that.
    auto forwarded = pageFor (OwnEffectKind::forwarding, {});
    forwarded.standIn.forwardedKind = OwnEffectKind::eq;
    EXPECT_TRUE (foldsOffBands (forwarded));
}

// Ids count bands from 1 and the result counts from 0, so band3 gives 2 and -1 is free to mean no
// band. An id without a field stands for the band's type. The field pointer may be left out.
TEST (EffectPageFacts, BandIds)
{
    juce::String field;
    EXPECT_EQ (parseBandSettingId ("band3.gain", &field), 2);
    EXPECT_EQ (field, "gain");
    EXPECT_EQ (parseBandSettingId ("band3", &field), 2);
    EXPECT_EQ (field, "type");
    EXPECT_EQ (parseBandSettingId ("band1.hz"), 0);
    EXPECT_EQ (parseBandSettingId ("band8.q"), 7);
    for (const char* bad : {"band.3.gain", "bandx.q", "band3.width", "band", "band-1.q", "Band3.q", "gain"})
    {
        // Set again before each call, so that a rejected id which still wrote to the field would
        // be noticed.
        field = "kept";
        EXPECT_EQ (parseBandSettingId (bad, &field), -1) << bad;
        EXPECT_EQ (field, "kept") << bad;
    }
}

TEST (EffectPageFacts, KindWords)
{
    EXPECT_EQ (ownEffectKindId (2), "reverb");
    EXPECT_EQ (ownEffectKindId (12), "deesser");
    EXPECT_EQ (ownEffectKindLabel (12), "de-esser");
    EXPECT_EQ (ownEffectKindLabel (5), "EQ");
    EXPECT_EQ (ownEffectKindId (5), "eq");
    EXPECT_EQ (ownEffectKindId (16), "multiband");
    // Kinds 1 and 17 lie just outside the numbers that have an id, and both must give empty text.
    EXPECT_TRUE (ownEffectKindId (1).isEmpty() && ownEffectKindId (17).isEmpty() && ownEffectKindLabel (0).isEmpty());
}

TEST (EffectPageFacts, SharedSentences)
{
    // The DAW's name opens the sentence here, so its first letter is raised: live becomes Live.
    EXPECT_EQ (recordsDryText ("live", true), "Live records each track dry.");
    EXPECT_EQ (recordsDryText ("", false), "Your DAW records your input dry.");
    EXPECT_EQ (ownVersionText ("", "Glue", false, "Live"),
               "HALVERIN's own version of Glue, measured against Live at these settings.");
    // When the first name is given, the second isn't used: the x appears nowhere in the text.
    EXPECT_EQ (ownVersionText ("Glue", "x", false, "your DAW"),
               "HALVERIN's own version of Glue. Close to it, not exact.");
    EXPECT_EQ (ownVersionText ("Glue", "x", true, "Live"), "HALVERIN's own version of Glue. Close to it, not exact.");

    // Compared as bytes, so that a plain space in place of a no-break one fails. The flag chooses
    // between "isn't open", which is also held together by a no-break space, and "isn't
    // answering", which has a plain space before it.
    EXPECT_EQ (dawNotOpenText ("Studio One", true).toStdString(), "Studio" NBSP "One isn't" NBSP "open");
    EXPECT_EQ (dawNotOpenText ("your DAW", true).toStdString(), "Your" NBSP "DAW isn't" NBSP "open");
    EXPECT_EQ (dawNotOpenText ("", false).toStdString(), "Your" NBSP "DAW isn't answering");
    EXPECT_EQ (dawNotOpenText ("reaper", false).toStdString(), "Reaper isn't answering");
}
