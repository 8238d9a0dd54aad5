#include "links/controller/MuteLedger.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

using namespace quorlin::tolven;

namespace
{
const juce::String vocal = "mc:vocal", bass = "mc:bass";
const juce::String songA = "/music/Song.song", songB = "/music/Song v2.song", other = "/music/Other.song";
constexpr juce::int64 wallStart = 1'700'000'000'000;

struct Press
{
    int strip;
    juce::String name;
    bool mute;
    bool operator== (const Press& o) const { return strip == o.strip && name == o.name && mute == o.mute; }
};

/** A ledger over two strips, "Vocal" on strip 0 and "Bass" on strip 1, with its presses and lines. */
struct LedgerRig
{
    explicit LedgerRig (MuteLedgerSettings settings = {}) : ledger (settings)
    {
        ledger.pressMute = [this] (int strip, const juce::String& name, bool mute) {
            presses.push_back ({strip, name, mute});
        };
        ledger.expectAnswer = [this] (int strip, const juce::String& name, bool mute) {
            expected.push_back ({strip, name, mute});
        };
        ledger.log = [this] (const juce::String& text) { lines.add (text); };
        ledger.clock = [this] { return wall; };
        ledger.setProject (songA, wallStart - 60000);
    }

    StripsLook look (bool vocalLit, bool vocalArmed = true, bool bassLit = false, bool bassArmed = false) const
    {
        StripsLook l;
        l.keys = {vocal, bass};
        l.muteLit = {vocalLit, bassLit};
        l.armed = {vocalArmed, bassArmed};
        l.armEventAt = {0, 0};
        return l;
    }

    void want (bool vocalWanted, bool bassWanted = false)
    {
        std::vector<LinkTrack> tracks;

        if (vocalWanted)
            tracks.push_back ({0, "Vocal", vocal, false});

        if (bassWanted)
            tracks.push_back ({1, "Bass", bass, false});

        ledger.takeStrips (tracks);
    }

    bool logged (const juce::String& part) const
    {
        for (auto& line : lines)
            if (line.contains (part))
                return true;

        return false;
    }

    MuteLedger ledger;
    std::vector<Press> presses, expected;
    juce::StringArray lines;
    juce::int64 wall = wallStart;
};

std::string stateOf (const MuteLedger& ledger, const juce::String& key)
{
    if (ledger.isTripped())
        return ledger.isTripRecoverable() ? "tripped" : "tripped for good";

    auto it = ledger.entryMap().find (key);

    if (it == ledger.entryMap().end())
        return "none";

    auto& e = it->second;

    if (e.letGo)
        return "let go";
    if (e.repressPending)
        return "second press";
    if (e.givingBack)
        return "giving back";
    if (e.awaitingAnswer)
        return "pressing";
    if (e.otherPick)
        return "other pick";
    if (e.held())
        return e.savedMuted ? "held, saved" : "held";
    if (e.mutedBefore)
        return "muted before";
    return "known unmuted";
}

struct Step
{
    juce::uint32 at;
    bool lit, armed, wanted;
    const char* project; // nullptr: unchanged
    juce::int64 fileTime;
    size_t pressesSoFar;
    const char* state;
};

struct Story
{
    const char* name;
    std::vector<Step> steps;
    const char* logPart;
};
} // namespace

TEST (MuteLedger, StatesOverTime)
{
    const juce::int64 saveTime = wallStart + 1000;
    const std::vector<Story> stories{
        {"re-press taken",
         {{10, false, true, true, nullptr, 0, 1, "pressing"},
          {1300, false, true, true, nullptr, 0, 1, "second press"},
          {2000, false, true, true, nullptr, 0, 1, "second press"},
          {2100, false, true, true, nullptr, 0, 2, "pressing"},
          {2200, true, true, true, nullptr, 0, 2, "held"}},
         "HALVERIN presses it once more when its names stand still"},
        {"first press taken late",
         {{10, false, true, true, nullptr, 0, 1, "pressing"},
          {1300, false, true, true, nullptr, 0, 1, "second press"},
          {1500, true, true, true, nullptr, 0, 1, "held"}},
         "once more"},
        {"second mute press unanswered trips",
         {{10, false, true, true, nullptr, 0, 1, "pressing"},
          {1300, false, true, true, nullptr, 0, 1, "second press"},
          {2100, false, true, true, nullptr, 0, 2, "pressing"},
          {3200, false, true, true, nullptr, 0, 2, "tripped"},
          {3300, false, true, true, nullptr, 0, 2, "tripped"}},
         "once more"},
        {"unanswered give-back trips at once",
         {{10, false, true, true, nullptr, 0, 1, "pressing"},
          {20, true, true, true, nullptr, 0, 1, "held"},
          {30, true, false, false, nullptr, 0, 2, "giving back"},
          {1100, true, false, false, nullptr, 0, 2, "tripped"}},
         nullptr},
        {"the person unmutes: let go, nothing given back",
         {{10, false, true, true, nullptr, 0, 1, "pressing"},
          {20, true, true, true, nullptr, 0, 1, "held"},
          {100, false, true, true, nullptr, 0, 1, "held"},
          {400, false, true, true, nullptr, 0, 1, "let go"},
          {500, false, false, false, nullptr, 0, 1, "none"}},
         nullptr},
        {"saved as another file: held goes on, given back",
         {{10, false, true, true, nullptr, 0, 1, "pressing"},
          {20, true, true, true, nullptr, 0, 1, "held"},
          {30, true, true, true, "/music/Song v2.song", saveTime, 1, "held, saved"},
          {40, true, false, false, nullptr, 0, 2, "giving back"},
          {50, false, false, false, nullptr, 0, 2, "none"}},
         "Vocal stays muted by HALVERIN: the open project saved as Song v2.song"},
        {"other pick: never pressed, the person is asked",
         {{10, false, true, true, nullptr, 0, 1, "pressing"},
          {20, true, true, true, nullptr, 0, 1, "held"},
          {30, true, true, true, "/music/Other.song", 0, 1, "other pick"},
          {40, true, false, false, nullptr, 0, 1, "none"}},
         "Vocal is muted after HALVERIN stopped playing it; it can't tell this strip is the one it muted (strip 1)"},
    };

    for (auto& story : stories)
    {
        SCOPED_TRACE (story.name);
        LedgerRig rig;
        const char* project = "/music/Song.song";
        juce::int64 fileTime = wallStart - 60000;

        for (auto& step : story.steps)
        {
            SCOPED_TRACE (step.at);

            if (step.project != nullptr)
            {
                project = step.project;
                fileTime = step.fileTime;
            }

            rig.ledger.setProject (project, fileTime);
            rig.want (step.wanted);
            rig.ledger.review (rig.look (step.lit, step.armed), step.at);
            EXPECT_EQ (rig.presses.size(), step.pressesSoFar);
            EXPECT_EQ (stateOf (rig.ledger, vocal), step.state);
            // The window names the track as muted from the press on, also while a second press
            // waits: the first may still land.
            const juce::String state = step.state;
            const bool named = state == "pressing" || state == "second press" || state.startsWith ("held") ||
                               state == "other pick";
            EXPECT_EQ (rig.ledger.facts().heldNames.contains ("Vocal"), named) << "the window's muted tracks";
        }

        if (story.logPart != nullptr)
        {
            EXPECT_TRUE (rig.logged (story.logPart)) << rig.lines.joinIntoString ("\n");
        }
    }
}

TEST (MuteLedger, PressesFollowTheWantedState)
{
    struct Case
    {
        const char* name;
        bool litBefore, compare;
        std::vector<Press> presses;
        const char* state;
    };

    const std::vector<Case> cases{
        {"unmuted strip is pressed to mute", false, false, {{0, "Vocal", true}}, "pressing"},
        {"muted strip before: nothing pressed", true, false, {}, "muted before"},
        {"compare with an unmuted strip: nothing pressed", false, true, {}, "known unmuted"},
        {"compare with a muted strip: nothing pressed", true, true, {}, "muted before"},
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LedgerRig rig;
        rig.ledger.compare = c.compare;
        rig.want (true);
        rig.ledger.review (rig.look (c.litBefore), 10);
        EXPECT_EQ (rig.presses, c.presses);
        EXPECT_EQ (stateOf (rig.ledger, vocal), c.state);
    }
}

TEST (MuteLedger, CompareOnAndOffPressesBothWays)
{
    LedgerRig rig;
    rig.want (true);
    rig.ledger.review (rig.look (false), 10);
    rig.ledger.review (rig.look (true), 20);
    ASSERT_EQ (stateOf (rig.ledger, vocal), "held");

    rig.ledger.compare = true;
    rig.ledger.review (rig.look (true), 30);
    rig.ledger.review (rig.look (false), 40);
    rig.ledger.compare = false;
    rig.ledger.review (rig.look (false), 50);

    EXPECT_EQ (rig.presses, (std::vector<Press>{{0, "Vocal", true}, {0, "Vocal", false}, {0, "Vocal", true}}));
}

TEST (MuteLedger, MutedBeforeGivesNothingBackAtDisarm)
{
    LedgerRig rig;
    rig.want (true);
    rig.ledger.review (rig.look (true), 10);
    rig.want (false);
    rig.ledger.review (rig.look (true, false), 20);
    EXPECT_TRUE (rig.presses.empty());
    EXPECT_EQ (stateOf (rig.ledger, vocal), "none");
    EXPECT_TRUE (rig.ledger.keptToSave().empty());
}

TEST (MuteLedger, UnplacedTracksAreNeverPressed)
{
    LedgerRig rig;
    rig.ledger.takeStrips ({{0, "Vocal", vocal, false}, {5, "Keys", "mc:keys", false}});
    rig.ledger.review (rig.look (false, false), 10);
    EXPECT_TRUE (rig.presses.empty());
    EXPECT_EQ (rig.ledger.facts().unplacedNames, (juce::StringArray{"Vocal", "Keys"}));

    rig.ledger.mutesTracks = false;
    rig.ledger.review (rig.look (false, true), 20);
    EXPECT_TRUE (rig.presses.empty());
    EXPECT_TRUE (rig.ledger.facts().unplacedNames.isEmpty());
}

// An unmute press that goes unanswered trips at once; the strip showing unmuted soon after is the
// press taken late, and the trip ends, the notice dismissed or not. Much later it is the person's
// hand, and the ledger stays tripped until the host connects again.
TEST (MuteLedger, LateUnmuteAnswerClearsTheTrip)
{
    const struct
    {
        const char* name;
        bool dismissed;
        juce::uint32 unmutedAt;
        bool stillTripped;
        const char* said;
    } cases[] = {
        {"notice up", false, 1500, false,
         "Vocal's MUTE went off 800 ms after HALVERIN stopped waiting for it: the press was taken late; presses go on"},
        {"notice dismissed", true, 1500, false,
         "Vocal's MUTE went off 800 ms after HALVERIN stopped waiting for it: the press was taken late; presses go on"},
        {"unmuted by hand much later", true, 7000, true, "Vocal shows unmuted now: not named at Quit any more"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LedgerRig rig;
        rig.want (true);
        rig.ledger.review (rig.look (false), 10);
        rig.ledger.review (rig.look (true), 20);
        rig.want (false);
        rig.ledger.review (rig.look (true, false), 30);
        ASSERT_EQ (rig.presses.size(), 2u);
        rig.ledger.review (rig.look (true, false), 1100);
        ASSERT_EQ (stateOf (rig.ledger, vocal), "tripped");
        EXPECT_EQ (rig.ledger.facts().tripStrip, "Vocal");
        EXPECT_TRUE (rig.ledger.facts().tripStripUnmute);

        if (c.dismissed)
        {
            rig.ledger.clearNotices();
            EXPECT_TRUE (rig.ledger.facts().tripStrip.isEmpty());
            EXPECT_TRUE (rig.ledger.isTripped());
        }

        rig.ledger.review (rig.look (false, false), c.unmutedAt);
        rig.ledger.review (rig.look (false, false), c.unmutedAt + 400);
        EXPECT_EQ (rig.ledger.isTripped(), c.stillTripped);
        EXPECT_TRUE (rig.logged (c.said)) << rig.lines.joinIntoString ("\n");
        EXPECT_TRUE (rig.ledger.leftMutedList().empty());

        // Presses go on only once the trip is over.
        rig.want (true);
        rig.ledger.review (rig.look (false), c.unmutedAt + 500);
        EXPECT_EQ (rig.presses.size(), c.stillTripped ? 2u : 3u);
    }
}

TEST (MuteLedger, ArmChangeRightAfterAPressTripsForGood)
{
    MuteLedgerSettings settings;
    settings.armTimesKept = true;
    LedgerRig rig (settings);
    rig.want (true);
    rig.ledger.review (rig.look (false), 100);
    auto look = rig.look (true, false);
    look.armEventAt[0] = 200;
    rig.ledger.review (look, 220);
    EXPECT_EQ (stateOf (rig.ledger, vocal), "tripped for good");
    EXPECT_EQ (rig.ledger.facts().tripTrack, "Vocal");
    EXPECT_TRUE (rig.ledger.facts().tripArmChanged);
    EXPECT_FALSE (rig.ledger.clearRecoverableTrip());
    EXPECT_EQ (rig.ledger.leftMutedList().size(), 1u);
}

TEST (MuteLedger, RecoverableTripClearsWhenTheHostConnectsAgain)
{
    LedgerRig rig;
    rig.want (true);
    rig.ledger.review (rig.look (false), 10);
    rig.ledger.review (rig.look (false), 1100);
    rig.ledger.review (rig.look (false), 3200);
    rig.ledger.review (rig.look (false), 4300);
    ASSERT_TRUE (rig.ledger.isTripped());
    const auto pressed = rig.presses.size();
    rig.ledger.review (rig.look (false), 5000);
    EXPECT_EQ (rig.presses.size(), pressed);

    EXPECT_TRUE (rig.ledger.clearRecoverableTrip());
    rig.ledger.review (rig.look (false), 6000);
    EXPECT_EQ (rig.presses.size(), pressed + 1);
}

TEST (MuteLedger, RenameMovesTheEntry)
{
    LedgerRig rig;
    rig.want (true);
    rig.ledger.review (rig.look (false), 10);
    rig.ledger.review (rig.look (true), 20);
    EXPECT_TRUE (rig.ledger.renameTrack (vocal, "mc:lead", "Lead"));
    EXPECT_FALSE (rig.ledger.renameTrack (vocal, "mc:lead", "Lead"));
    EXPECT_EQ (rig.ledger.facts().heldNames, juce::StringArray{"Lead"});
    EXPECT_EQ (rig.ledger.stateOf ("mc:lead"), std::optional<bool> (false));
}

TEST (MuteLedger, SharingSettleDefersPresses)
{
    MuteLedgerSettings settings;
    settings.sharingSettleMs = 500;
    LedgerRig rig (settings);
    rig.want (true);
    auto look = rig.look (false);
    look.hostEventAt = 100;
    rig.ledger.review (look, 300);
    EXPECT_TRUE (rig.presses.empty());
    EXPECT_TRUE (rig.ledger.busy());
    rig.ledger.review (look, 600);
    EXPECT_EQ (rig.presses.size(), 1u);
}
