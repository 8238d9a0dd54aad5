/*
 * Gives the follower a first report of a Live device, then tells it a change, a tempo or a rearm,
 * and compares the settings its own effect plays with what they should be. Where values change,
 * the expected settings come from running the same rows through translateLiveDevice directly.
 * Where the device is armed again, they are a copy taken just before. Each test puts a chain of
 * one device, asks, answers, and needs playing() to give a processor before it goes on.
 */
#include "tests/follow/FollowerRig.h"

#include "effects/OwnEffectSettingsFormat.h"
#include "stockdevices/DawDeviceTable.h"
#include "stockdevices/live/ReportedDevices.h"
#include "tests/support/LiveSetElements.h"

using namespace quorlin::tolven;

namespace
{
/** A Live device answered with one report, then told a change (or a new tempo) that leaves
    out or changes what governed a setting of the first. */
struct LaterLiveReport
{
    const char* what;
    // Used for the device put on the track, for vst3Class in each answer and change, and for the
    // expected translation, so all three speak of the same class.
    const char* className;
    const char* device;
    bool offInLive;
    std::vector<LiveParamRow> first;
    std::vector<LiveParamRow> later; // empty: the tempo changes instead
    const char* setting;             // shown when the settings differ
    // Picks the one setting the case is about. It is compared ahead of the whole settings, so a
    // failure names it through the text above.
    float (*read) (const LiveDeviceStandIn&);
};

// The row's other fields keep their defaults. For example, told ("Type", 1, 2, "Distortion") is
// value 1 of at most 2, shown in Live as Distortion.
LiveParamRow told (const char* name, double value, double max, const char* text)
{
    LiveParamRow row;
    row.name = name;
    row.value = value;
    row.max = max;
    row.text = text;
    return row;
}

// Must stay above laterLiveReports, which copies these rows: globals of one source file are
// initialised from top to bottom, so a table placed earlier would copy an empty vector.
const std::vector<LiveParamRow> multibandFirst{
    told ("Low-Mid Crossover", 0.3, 1.0, "120 Hz"), told ("Mid-High Crossover", 0.6, 1.0, "2.50 kHz"),
    told ("Above Threshold (Mid)", 0.7, 1.0, "-20.0 dB"), told ("Input Gain (Mid)", 0.55, 1.0, "3.00 dB")};

const std::vector<LiveParamRow> pedalFirst{told ("Type", 0, 2, "Overdrive"), told ("Drive", 0.5, 1.0, "50 %"),
                                           told ("Output", 0.5, 1.0, "0.0 dB"), told ("Dry/Wet", 1.0, 1.0, "100 %")};

// A told change carries only the row that moved. The pedal goes from Type 0 to 1 with drive,
// output and mix left out, and the multiband's threshold goes from -20 to -24 dB with crossovers
// and input gain left out; those must still count from the first report.
const LaterLiveReport laterLiveReports[] = {
    {"a pedal turned from overdrive to distortion",
     "Pedal",
     "Pedal",
     false,
     pedalFirst,
     {told ("Type", 1, 2, "Distortion")},
     "the tone",
     [] (const LiveDeviceStandIn& s) { return s.saturator.tone; }},
    {"a pedal off in Live turned from overdrive to distortion",
     "Pedal",
     "Pedal",
     true,
     pedalFirst,
     {told ("Type", 1, 2, "Distortion")},
     "the clean share",
     [] (const LiveDeviceStandIn& s) { return s.saturator.cleanAdd; }},
    {"a multiband told another threshold",
     "MultibandDynamics",
     "Multiband Dynamics",
     false,
     multibandFirst,
     {told ("Above Threshold (Mid)", 0.6, 1.0, "-24.0 dB")},
     "the mid band's gain",
     [] (const LiveDeviceStandIn& s) { return s.multiband.mid.gain; }},
    {"a multiband whose song changes tempo",
     "MultibandDynamics",
     "Multiband Dynamics",
     false,
     multibandFirst,
     {},
     "the mid band's gain",
     [] (const LiveDeviceStandIn& s) { return s.multiband.mid.gain; }},
};

// GoogleTest finds this by argument-dependent lookup, so it has to share the struct's namespace;
// otherwise a failing case is printed as raw bytes.
void PrintTo (const LaterLiveReport& c, std::ostream* out)
{
    *out << c.what;
}

class LaterLiveReportsRearm : public test::FollowerRig
{
protected:
    // Null when the track has no entry, no row or no loaded effect, or when the effect's processor
    // is of another type. The tests call it anew after each step instead of keeping the pointer.
    const OwnEffectProcessor* playing()
    {
        const auto* entry = chains->entryFor (track());
        if (entry == nullptr || entry->rows.empty() || entry->rows[0].ownEffect == nullptr)
            return nullptr;
        return dynamic_cast<const OwnEffectProcessor*> (&entry->rows[0].ownEffect->getProcessor());
    }
};

class LaterLiveReports : public LaterLiveReportsRearm, public ::testing::WithParamInterface<LaterLiveReport>
{
};
} // namespace

TEST_P (LaterLiveReports, PlayWhatTheToldValuesGiveTheDevicesStart)
{
    const auto& c = GetParam();
    auto device = dawDevice (c.className, c.device);
    if (c.offInLive)
        device.isOn = false;
    // One blank row for the one device: no copy of it is loaded yet, so its settings have to come
    // from Live.
    put (track(), {device}, std::vector<ChainRow> (1));
    askInto();
    ASSERT_EQ (asks.size(), 1u);

    auto answer = answerOf (track(), c.device, 0, 0, c.first);
    answer.vst3Class = c.className;
    follower->takeParamAnswer (answer);
    ASSERT_NE (playing(), nullptr) << log.lines.joinIntoString ("\n");

    // Told twice, so that a setting laid over the one before would show.
    for (const double tempo : {100.0, 90.0})
    {
        // Tempo cases go to 100 and then 90, while the others send the same rows twice and never
        // set a tempo.
        if (c.later.empty())
            follower->setTempo (tempo);
        else
        {
            auto change = changeOf (track(), c.device, c.later);
            change.devices[0].vst3Class = c.className;
            follower->takeParamChanges ({change});
        }
    }

    // Everything told so far, the later values over the first's, on the device's start.
    const double tempo = c.later.empty() ? 90.0 : 120.0;
    NativeParamMemory memory;
    translateLiveDevice (c.className, standInForLiveClass (c.className, nullptr, tempo), memory, c.first, tempo);
    auto fresh =
        translateLiveDevice (c.className, standInForLiveClass (c.className, nullptr, tempo), memory, c.later, tempo)
            .standIn;
    if (c.offInLive)
    {
        // The real kind has to be saved before the next line overwrites it.
        fresh.forwardedKind = fresh.kind;
        fresh.kind = OwnEffectKind::forwarding;
    }

    const auto& now = playing()->currentSettings();
    EXPECT_EQ (now.kind, c.offInLive ? OwnEffectKind::forwarding : effectiveKind (fresh));
    // Exact equality holds because both sides come from the same rows at the same tempo.
    EXPECT_EQ (c.read (now), c.read (fresh)) << c.setting;
    EXPECT_FALSE (settingsDiffer (now, fresh)) << settingsToValuesJson (now) << "\n" << settingsToValuesJson (fresh);
}

// The index keeps names unique where a class comes twice, as in 0_Pedal and 1_Pedal. The class
// name is used since test names can't hold the space in "Multiband Dynamics".
INSTANTIATE_TEST_SUITE_P (LiveToldChanges, LaterLiveReports, ::testing::ValuesIn (laterLiveReports),
                          [] (const ::testing::TestParamInfo<LaterLiveReport>& info)
                          { return (juce::String (info.index) + "_" + info.param.className).toStdString(); });

TEST_F (LaterLiveReportsRearm, AnUnsavedLiveDeviceKeepsWhatPlaysUntilLiveAnswersAgain)
{
    put (track(), {dawDevice ("Pedal", "Pedal")}, std::vector<ChainRow> (1));
    askInto();
    auto answer = answerOf (track(), "Pedal", 0, 0, pedalFirst);
    answer.vst3Class = "Pedal";
    follower->takeParamAnswer (answer);
    ASSERT_NE (playing(), nullptr) << log.lines.joinIntoString ("\n");
    // A copy, not a reference: the effect's settings would otherwise be compared with themselves
    // after the rearm.
    const auto before = playing()->currentSettings();

    // Armed again: what Live told is asked afresh, and nothing else describes the device.
    follower->rearm();
    const auto& now = playing()->currentSettings();
    EXPECT_EQ (now.saturator.drive, before.saturator.drive);
    EXPECT_FALSE (settingsDiffer (now, before)) << settingsToValuesJson (now) << "\n" << settingsToValuesJson (before);
}

namespace
{
/** What reaches an unsaved Live device after it was armed again and before Live answers anew:
    nothing that tells all its main settings. */
struct RearmedReport
{
    const char* what;
    bool asAnswer; // else a told change
    std::vector<LiveParamRow> rows;
};

void PrintTo (const RearmedReport& c, std::ostream* out)
{
    *out << c.what;
}

class RearmedLiveReports : public LaterLiveReportsRearm, public ::testing::WithParamInterface<RearmedReport>
{
};

// No case tells Drive. The last two do tell followed knobs with values unlike those playing, so
// taking them up too early would show.
const RearmedReport rearmedReports[] = {
    {"a knob the translation does not follow", false, {told ("Bass", 0.3, 1.0, "3.0 dB")}},
    {"a knob the table does not know", false, {told ("Sparkle", 0.3, 1.0, "30 %")}},
    {"an answer of knobs it does not follow", true, {told ("Bass", 0.3, 1.0, "3.0 dB"), told ("Sub", 1, 1, "On")}},
    {"a knob it follows, its drive still untold", false, {told ("Dry/Wet", 0.3, 1.0, "30 %")}},
    {"an answer without its drive", true, {told ("Type", 0, 2, "Overdrive"), told ("Dry/Wet", 0.3, 1.0, "30 %")}},
};
} // namespace

TEST_P (RearmedLiveReports, LeaveWhatPlaysAsItIs)
{
    const auto& c = GetParam();
    put (track(), {dawDevice ("Pedal", "Pedal")}, std::vector<ChainRow> (1));
    askInto();
    // Chosen to differ from the rearmed rows: this plays Distortion at 50 % wet, while the last
    // case tells Overdrive at 30 %.
    auto answer = answerOf (track(), "Pedal", 0, 0,
                            {told ("Type", 1, 2, "Distortion"), told ("Drive", 0.8, 1.0, "80 %"),
                             told ("Output", 0.5, 1.0, "-6.0 dB"), told ("Dry/Wet", 0.5, 1.0, "50 %")});
    answer.vst3Class = "Pedal";
    follower->takeParamAnswer (answer);
    ASSERT_NE (playing(), nullptr) << log.lines.joinIntoString ("\n");
    const auto before = playing()->currentSettings();

    follower->rearm();
    if (c.asAnswer)
    {
        // Handed over directly, without waiting for the follower to ask again.
        auto again = answerOf (track(), "Pedal", 0, 0, c.rows);
        again.vst3Class = "Pedal";
        follower->takeParamAnswer (again);
    }
    else
    {
        auto change = changeOf (track(), "Pedal", c.rows);
        change.devices[0].vst3Class = "Pedal";
        follower->takeParamChanges ({change});
    }

    // Its main settings aren't all told again yet: it goes on as Live last had it.
    const auto& now = playing()->currentSettings();
    EXPECT_EQ (now.saturator.drive, before.saturator.drive);
    EXPECT_FALSE (settingsDiffer (now, before)) << settingsToValuesJson (now) << "\n" << settingsToValuesJson (before);
}

INSTANTIATE_TEST_SUITE_P (LiveToldChanges, RearmedLiveReports, ::testing::ValuesIn (rearmedReports),
                          [] (const ::testing::TestParamInfo<RearmedReport>& info)
                          { return juce::String (info.index).toStdString(); });

TEST_F (LaterLiveReportsRearm, ALiveDeviceItsSetLeftShortKeepsWhatLiveToldWhenArmedAgain)
{
    // An Echo whose Set lacks its feedback waits for Live, then plays what Live told.
    auto set = test::completeLiveDeviceElement ("Echo", {{"Feedback", "0.2"}});
    // The element is made complete and then loses this child, which is deleted too, so the 0.2
    // never reaches the device.
    set->removeChildElement (set->getChildByName ("Feedback"), true);
    auto device = dawDevice ("Echo", "Echo");
    device.stockParamsXml = std::move (set);
    put (track(), {device}, std::vector<ChainRow> (1));
    askInto();
    // Shows that nothing played from the Set, so the feedback of 70 % heard later can only be
    // Live's.
    ASSERT_EQ (playing(), nullptr) << "the Set's settings don't suffice";
    auto answer = answerOf (track(), "Echo", 0, 0,
                            {told ("L Sync", 0, 1, "Off"), told ("L Time", 0.3, 1.0, "300 ms"),
                             told ("Feedback", 0.7, 1.0, "70 %"), told ("Dry Wet", 0.5, 1.0, "50 %")});
    answer.vst3Class = "Echo";
    follower->takeParamAnswer (answer);
    ASSERT_NE (playing(), nullptr) << log.lines.joinIntoString ("\n");
    const auto before = playing()->currentSettings();

    // Armed again, and a knob told before Live answers anew: the Set's gap never plays.
    follower->rearm();
    EXPECT_EQ (playing()->currentSettings().delay.feedback, before.delay.feedback) << "at the rearm";
    // The mix moves from 50 % to 40 %, yet the settings must stay as before: one knob isn't enough
    // to translate the device anew, and filling up from the Set would lack the feedback.
    auto change = changeOf (track(), "Echo", {told ("Dry Wet", 0.4, 1.0, "40 %")});
    change.devices[0].vst3Class = "Echo";
    follower->takeParamChanges ({change});
    const auto& now = playing()->currentSettings();
    EXPECT_EQ (now.delay.feedback, before.delay.feedback) << "after a told knob";
    EXPECT_FALSE (settingsDiffer (now, before)) << settingsToValuesJson (now) << "\n" << settingsToValuesJson (before);
}
