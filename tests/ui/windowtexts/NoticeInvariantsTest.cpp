/*
 * Feeds windowNotice with up to 10000 random sets of facts and checks rules that must hold
 * whatever the facts are. FactsDraw fills the facts from one seeded generator, problemIn judges
 * each notice, and the distinct strings go into a temporary file for two spelling programs. The
 * order of the draws is part of the test: one that is added or moved changes what the same seed
 * gives after it. HALVERIN_TEST_DATA must be set, and both programs must be installed.
 */
#include "tests/ui/windowtexts/NoticeFixtures.h"

#include <random>
#include <set>

using namespace quorlin::tolven;
using namespace quorlin::tolven::testing;

namespace
{

/** Facts drawn over every field the notice list reads, from one seed. */
class FactsDraw
{
public:
    // The seed fixes the whole run, but how the standard distributions turn random bits into
    // values is left to the library, so another standard library can give other facts.
    explicit FactsDraw (uint32_t seed) : random (seed) {}

    // The order isn't free: drawSession reads the DAW name that drawDaw sets. Swapping calls would
    // also change what each seed gives.
    TolvenWindowFacts next()
    {
        TolvenWindowFacts f;
        drawDaw (f);
        drawLink (f);
        drawSession (f);
        drawLanes (f);
        drawLater (f);
        drawProject (f);
        drawNews (f);
        return f;
    }

private:
    std::mt19937 random;

    // True with probability p; the number drawn is at least 0 and below 1.
    bool coin (double p = 0.5) { return std::uniform_real_distribution<double> (0.0, 1.0) (random) < p; }
    // n is included: upTo (3) gives 0, 1, 2 or 3.
    int upTo (int n) { return std::uniform_int_distribution<int> (0, n) (random); }

    template <typename T>
    const T& pick (const std::vector<T>& v)
    {
        // The vector must not be empty, or the range would run from 0 to -1. The result refers
        // into the vector, so with a temporary one it has to be copied within the same statement,
        // as the callers below do.
        return v[(size_t)upTo ((int)v.size() - 1)];
    }

    juce::String name() { return pick (names); }
    // The text is worked out before the coin is tossed, so a pick in the argument uses up a random
    // number even when the result is empty. sentence picks only after its coin.
    juce::String sometimes (double p, const juce::String& text) { return coin (p) ? text : juce::String(); }
    juce::String sentence (double p = 0.3) { return coin (p) ? pick (sentences) : juce::String(); }

    juce::StringArray someNames (double p = 0.2)
    {
        juce::StringArray out;

        // One to four names are tried and repeats are dropped, so the list can be shorter than n
        // but not empty.
        if (coin (p))
            for (int i = 0, n = 1 + upTo (3); i < n; ++i)
                out.addIfNotAlreadyThere (name());

        return out;
    }

    const std::vector<juce::String> names{"Vocal", "Lead Vox",  "Bass",  "Guitar 2", "Keys",
                                          "Drums", "Synth Pad", "Choir", "Piano",    "Strings"};
    const std::vector<juce::String> plugIns{"Pro-Q 3", "Pro-C 2", "Decapitator",   "Saturn",   "ReaComp",
                                            "Kontakt", "Serum",   "Valhalla Room", "EQ Eight", "Glue Compressor"};
    // A notice can show one of these as it stands, so each has to pass problemIn by itself: a
    // capital first and a full stop last. Their words reach the spelling programs too.
    const std::vector<juce::String> sentences{
        "Your interface stopped.",
        "Both run at 48 kHz when you press Use 48 kHz.",
        "Live reports no armed track.",
        "Arm a track in your DAW to hear it here.",
        "Vocal listens to input 9, which your interface doesn't have.",
        "HALVERIN couldn't read the plug-ins of this track.",
        "The track is frozen.",
        "HALVERIN mutes the track meanwhile.",
        "The script folder isn't ready yet.",
        "HALVERIN put its scripts into REAPER.",
    };

    struct Daw
    {
        const char *id, *name, *shown, *project;
        bool live;
    };

    // The first is Live, and the last has no name at all. Texts have to read well without one; a
    // gap such as " in ." is what problemIn looks for.
    const std::vector<Daw> daws{
        {"live", "Live", "Live", "Set", true},
        {"reaper", "REAPER", "REAPER", "project", false},
        {"bitwig", "Bitwig Studio", "Bitwig Studio", "project", false},
        {"cubase", "Cubase", "Cubase", "project", false},
        {"logic", "Logic Pro", "Logic Pro", "project", false},
        {"studio-one", "Studio One", "Studio One", "song", false},
        {"pro-tools", "Pro Tools", "Pro Tools", "session", false},
        {"fl-studio", "FL Studio", "FL Studio", "project", false},
        {"mackie", "", "", "project", false},
    };

    void drawDaw (TolvenWindowFacts& f)
    {
        const auto& d = pick (daws);
        f.dawId = d.id;
        f.dawName = d.name;
        f.dawNameShown = d.shown;
        f.projectWord = d.project;
        f.saveWord = d.project;
        f.isLive = d.live;
        f.noDaw = coin (0.1);
        f.onWindows = true;
    }

    void drawLink (TolvenWindowFacts& f)
    {
        f.linkState = upTo (5);
        f.otherCopyName = sometimes (0.5, "HALVERIN (2)");
        f.dawStarting = coin (0.1);
        f.dawJustStarted = coin (0.1);
        f.dawClosing = coin (0.1);
        f.linkWasAnswering = coin (0.1);
        f.dawMayBeClosing = coin (0.1);
        f.dawRunning = coin (0.6);
        // Both flags can be false, which leaves open whether the DAW runs: about 60 % running, 20
        // % not running and 20 % neither. They are never both true.
        f.dawNotRunning = !f.dawRunning && coin (0.5);
        f.dawUsedDriverLately = coin (0.5);
        f.processNote = sometimes (0.1, "REAPER");
        f.processDawId = sometimes (0.1, "bitwig");
        // A process name comes only with an id, but an id may come without a name.
        f.processDawName = f.processDawId.isNotEmpty() && coin() ? "Bitwig Studio" : "";
        f.liveLinkFailed = coin (0.05);
        f.hasControllerLink = coin (0.4);
        f.hasScriptLink = coin (0.4);
        f.controllerKind = "a Mackie Control";
        f.midiPortsProblem = sometimes (0.1, "ports");
        f.scriptOldMarker = coin();
        f.cubaseScriptOld = coin (0.1);
        f.cubaseScriptFlag = coin (0.1);
        f.dawUnansweredTooLong = coin (0.1);
        f.controllerShowsValues = coin (0.1);
        f.controllerShowsNames = coin (0.1);
        f.logicDisplayText = sentence (0.05);
        f.logicSetUpText = sometimes (0.1, "MainStage");
        f.logicSetUpDawId = sometimes (0.5, "mainstage");
        f.logicSetUpFlag = coin();
        f.logicSetUpNames = someNames();
        f.reportNote = sentence (0.1);
        f.flNoArmedTrackText = sentence (0.1);
        f.compareEnd = upTo (2);
        f.compareTrack = name();
        f.ability17 = coin();
        f.ability6 = coin();
        f.comparing = coin (0.2);
        f.compareHintDone = coin();
        f.monitoringHintDone = coin();
        f.hearTwiceTracks = someNames();
        f.hearTwiceAdvice = sometimes (0.3, "turn off Software Monitoring");
        f.mutedTrackNote = sentence (0.2);
        f.otherDawIds.clear();
        f.otherDawNames.clear();

        // Ids and names are parallel lists, so each pass adds to both. The two picks are separate,
        // so a name may not belong to its id, and some names are empty.
        for (int i = 0, n = coin (0.2) ? 1 + upTo (2) : 0; i < n; ++i)
        {
            f.otherDawIds.add (pick (daws).id);
            f.otherDawNames.add (coin (0.8) ? juce::String (pick (daws).name) : juce::String());
        }
    }

    void drawSession (TolvenWindowFacts& f)
    {
        f.quitHeldTracks = someNames (0.1);
        f.quitHeldDaw = coin() ? f.dawName : juce::String();
        // Gives 0 to 8, and 2 less in one draw out of twenty, so the list meets negative kinds as
        // well.
        f.problemKind = upTo (8) - (coin (0.05) ? 2 : 0);
        f.sessionNotice = sentence (0.7);
        f.noInterfaceFound = coin (0.05);
        f.interfaceName = sometimes (0.8, "Scarlett 2i2");
        f.inputDeviceName = sometimes (0.2, "iRig");
        f.chosenDeviceLacksChannels = coin (0.05);
        f.anyDeviceBothWays = coin (0.8);
        f.resumesWhenBack = coin();
        f.sampleRateButton = sometimes (0.5, "Use 48 kHz");
        f.sampleRateText = "Both run at 48 kHz when you press Use 48 kHz.";
        f.deviceBackName = sometimes (0.1, "Scarlett 2i2");
        f.logicDisarmedTrack = sometimes (0.1, name());
        f.viaDriver = coin (0.4);
        f.deviceInUseElsewhere = coin (0.1);
        // About seven draws in ten give 0 at once; the others spread over -1 to 8.
        f.driverProblem = coin (0.3) ? upTo (9) - 1 : 0;
        f.driverDawId = sometimes (0.5, pick (daws).id);
        f.driverDawName = sometimes (0.5, pick (daws).name);
        f.driverTakerName = sometimes (0.5, "Zoom");
        f.driverTakerHolds = coin();
        f.driverHadStarted = coin();
        f.driverLinkFlag = coin (0.1);
        f.oneOutputChannel = coin();
        f.outputChannel = 2 * upTo (4);
        f.clippingTracks = someNames (0.1);
        f.limiterActive = coin (0.1);
        f.dropoutCount = coin (0.2) ? upTo (5) : 0;
        f.suggestedBuffer = upTo (2) == 0 ? 0 : coin() ? 256 : -1;
        f.lowInputName = sometimes (0.1, name());
        // Reaches to both sides of the 5 ms from which the slow interface tip shows.
        f.extraLatencyMs = std::uniform_real_distribution<double> (0.0, 12.0) (random);
    }

    RowFacts drawRow (int index)
    {
        RowFacts r;
        r.name = pick (plugIns);
        r.row = coin (0.1) ? -1 : index;
        r.kind = upTo (7);
        r.loadState = upTo (6);
        r.role = upTo (2);
        r.canReplace = coin();
        r.inCopy = coin();
        r.didNotLoad = coin (0.1);
        r.closedProgram = coin (0.1);
        r.pluginKey = r.name;
        r.settingsAsked = coin (0.2);
        r.settingsStatus = pick (std::vector<juce::String>{"", "not_selected", "unreadable", "no_device", "ok"});
        r.offInDaw = coin (0.1);
        r.bypassedInDaw = coin (0.1);
        r.ownEffectName = sometimes (0.2, "EQ");
        r.userStandIn = sometimes (0.1, "Pro-C 2");
        r.leftOut = coin (0.1);
        r.leftOutByChoice = coin (0.1);
        r.approximate = coin();
        return r;
    }

    void drawLanes (TolvenWindowFacts& f)
    {
        // A quarter of the draws have no lanes, since several notices change or vanish without
        // one.
        for (int i = 0, n = upTo (3); i < n; ++i)
        {
            auto lane = laneNamed (name(), upTo (4));
            // Label and track name differ in about one lane in five, so no text can rely on the
            // two being the same. The id below has the lower-case form that
            // LogicDisarmBeatsDeviceBack matches.
            lane.trackRef.name = coin (0.2) ? "Track " + juce::String (1 + upTo (20)) : lane.label;
            lane.trackRef.id = coin (0.2) ? "mc:" + lane.label.toLowerCase() : juce::String();
            lane.statusText = sentence (0.2);
            lane.pluginsNotReadText = sentence (0.1);
            lane.entryLoaded = coin();
            lane.presetKind = upTo (5);
            lane.presetName = "Clean Vocal";
            lane.midiInput = coin (0.3);
            lane.instrumentNotCopied = coin();
            lane.instrumentName = sometimes (0.5, "Wavetable");
            lane.midiInputChecked = coin();
            lane.midiInputFound = coin();
            lane.midiInputName = pick (std::vector<juce::String>{"", "All Ins", "Keystation 49"});
            lane.goneSinceSave = someNames (0.1);
            lane.goneNotHeard = coin();
            lane.orderChanged = coin (0.1);
            lane.monitorStillOn = coin (0.1);
            lane.copiedFrom = sometimes (0.1, name());
            lane.dawReportsDevices = coin();

            for (int r = 0, rows = upTo (4); r < rows; ++r)
                lane.rows.push_back (drawRow (r));

            f.lanes.push_back (lane);
        }

        f.inputChecks = coin (0.1) ? juce::StringArray (pick (sentences)) : juce::StringArray();
        f.tooManyArmed = coin (0.1);
        f.reportTrackCount = 6;
        f.playLimit = 4;

        if (coin (0.2))
            f.leftOutPlugins.push_back ({coin() ? juce::String ("*") : pick (plugIns), pick (sentences)});
    }

    void drawLater (TolvenWindowFacts& f)
    {
        f.pluginGoneName = sometimes (0.1, pick (plugIns));
        f.standInProblemText =
            coin (0.1) ? pick (std::vector<juce::String>{"Pro-Q 3 isn't ready yet, so Pro-C 2 wasn't added.",
                                                         "Pro-Q 3 isn't ready yet, so Pro-C 2 didn't replace Saturn.",
                                                         "Pro-C 2 didn't open."})
                       : juce::String();
        if (coin (0.1))
            f.chainMessages.push_back ({name(), pick (plugIns), pick (plugIns)});

        f.muteFailedTrack = sometimes (0.1, name());
        f.muteFailedUnmute = coin();
        f.muteFailedNote = coin (0.2)
                               ? pick (std::vector<juce::String>{
                                     "The track is frozen.",
                                     "An old HALVERIN controller is still set up in Logic Pro. Remove it first."})
                               : juce::String();
        f.unsteadyTrack = sometimes (0.1, name());
        f.armChanged = coin();
        // The lists of names are drawn apart from each other and from the lanes. A track can be in
        // several at once, or in no lane, and the texts still have to read as whole sentences.
        f.monitorsNotRestored = someNames (0.05);
        f.notMutedByDaw = someNames (0.05);
        f.notUnmutedByDaw = someNames (0.05);
        f.mutesTracks = coin (0.7);
        f.mutedOutOfSight = someNames (0.1);
        f.unmutedFromLastTime = someNames (0.1);
        f.mutedWhenSaved = coin();
        f.mutedWhileComparing = someNames (0.1);
        f.mutedEarlier = someNames (0.1);
        f.mutedBefore = someNames (0.1);
        f.stillMutedFromLastTime = someNames (0.1);
        f.muteAnswered = someNames (0.1);
        f.headphonesFound = sometimes (0.05, "AirPods");
        f.armedTrackUnseen = sometimes (0.1, name());
        f.mutedArmUntold = coin();
        f.mayPressMutes = coin();
        f.recentStopText = sometimes (0.5, "Scarlett 2i2");
        f.mutedWhilePlaying = someNames (0.1);
        f.muteToldDone = coin();
    }

    void drawProject (TolvenWindowFacts& f)
    {
        f.projectKnown = coin (0.5);
        f.projectFileName = sometimes (0.4, pick (std::vector<juce::String>{"Song.RPP", "Beat.flp", "Album.cpr"}));
        f.chosenFileName = sometimes (0.4, "Old Song.cpr");
        f.projectExists = coin();
        f.projectNotSaved = coin (0.2);
        f.savedAgoShort = "3 days";
        f.savedLongAgo = coin (0.3);
        f.foundFileName = sometimes (0.3, "Song 2.RPP");
        f.foundSavedAgo = "saved 5 minutes ago";
        f.expectedProjectName = sometimes (0.3, "Album");
        f.projectLookStopped = coin (0.2);
        f.lookingForProject = coin();
        f.lookAlikeNames = sometimes (0.2, "Song and Song 2");
        f.oneLookAlike = coin();
        f.sameLookingNames = sometimes (0.2, "Song and Song 2");
        f.noSavedMatch = coin (0.2);
        f.notSavedYet = coin (0.2);
        f.projectReading = coin (0.2);
        f.stillReading = coin();
        f.tracksWhileReading = someNames (0.3);
        f.tracksWithoutPlugins = someNames (0.3);
        f.followTrackPlugins = coin (0.7);
        f.ownNameCount = upTo (4) - 1;
        f.candidateReason = pick (std::vector<int>{0, 2, 4, 5, 8, 17, 19});

        if (coin (0.3))
            for (int i = 0, n = 1 + upTo (5); i < n; ++i)
                f.candidateFiles.add (i == 0 && coin() ? f.chosenFileName : "Take " + juce::String (i + 1) + ".cpr");

        // The first candidate may be chosenFileName, which is empty more often than not. Removing
        // it leaves the list one shorter, or empty if it was the only one.
        f.candidateFiles.removeEmptyStrings();
    }

    void drawNews (TolvenWindowFacts& f)
    {
        f.followsNowName = sometimes (0.1, "REAPER");
        f.scriptsPutText = sometimes (0.1, "HALVERIN put its scripts into REAPER.");
        f.outputNowDevice = sometimes (0.1, "AirPods");
        f.inputBeforeDevice = sometimes (0.5, "Scarlett 2i2");
        f.quitDriverUser = sometimes (0.05, "Zoom");
        f.waitingToOpenText = sentence (0.05);
        f.otherDawsToTell = coin (0.1) ? juce::StringArray ("REAPER", "Bitwig Studio") : juce::StringArray();
        f.unreadableFiles = coin (0.1) ? juce::StringArray ("tolven-window.json") : juce::StringArray();
        f.unsavedWhat = coin (0.1) ? juce::StringArray ("your presets") : juce::StringArray();
        f.unsavedFlag = coin();
        f.instrumentTracks = someNames (0.1);
        f.instrumentTracksFlag = coin();
        f.update.known = coin (0.3);
        f.update.kind = pick (std::vector<int>{0, 4, 6});
        f.update.version = sometimes (0.8, "1.4.0");
        f.update.currentVersion = "1.3.2";
        f.update.failure = (quorlin::updates::FailureKind)upTo (5);
        f.update.installWhenReady = coin();
        f.update.lanePlaying = coin();
        f.update.installWhilePlaying = coin();
        f.update.installerOpening = coin (0.2);

        for (int i = 0, n = coin (0.2) ? 1 + upTo (2) : 0; i < n; ++i)
        {
            WindowTakeFact t;
            t.name = "take-" + juce::String (i);
            t.label = "Take " + juce::String (i + 1);
            t.state = upTo (7);
            // Runs past both ends, from -0.5 to 1.5, because the percent in the text has to stay
            // between 0 and 100.
            t.progress = std::uniform_real_distribution<double> (-0.5, 1.5) (random);
            t.message = sometimes (0.9, "Take " + juce::String (i + 1) + " is printed.");
            t.canUseDry = coin();
            t.canPrintAgain = coin();
            t.canCancel = coin();
            t.canRetry = coin();
            t.shown = coin (0.8);
            f.takes.push_back (t);
        }

        f.newWindow = coin (0.5);
        f.tipsOn = coin (0.8);
        // With the first tip marked as seen, later ones get a turn.
        f.tipsSeen = coin (0.3) ? juce::StringArray ("stand-in") : juce::StringArray();
        f.screenShort = coin (0.1);
        // Matches the first take drawn below or above, which is always named take-0; other takes
        // keep their notices.
        f.putAwayKeys = coin (0.1) ? juce::StringArray ("take:take-0") : juce::StringArray();
    }
};

// Gives the first thing wrong with a notice, or an empty string. It judges form and not meaning,
// so it works for facts without an expected text. The check for an empty text has to come first,
// as later ones look at the first letter.
juce::String problemIn (const Notice& n)
{
    const auto& text = n.text;

    if (text.isEmpty())
        return "no text";
    if (n.title.isEmpty())
        return "no title";
    // Both sides have to be true or both false: action 0 goes with no button, and any other action
    // needs a label.
    if (n.button.isEmpty() != (n.action == 0))
        return "a button without an action, or an action without a button";
    if (text.containsChar ('<') || text.containsChar ('>') || n.title.containsChar ('<'))
        return "a placeholder left";
    // An empty name put into a sentence leaves such marks: two blanks in the middle, or one before
    // the full stop.
    if (text.contains ("  ") || text.contains (" .") || text.contains (" ,") || n.title.contains ("  "))
        return "a blank too many";
    if (text.startsWithChar (' ') || n.title.startsWithChar (' ') || text.endsWithChar (' '))
        return "a blank at an end";
    if (text.containsIgnoreCase ("your your") || text.contains (" in .") || text.contains (", ,"))
        return "a word left out or doubled";

    // A text such as "Printing Take 1" with "12 %" at its end is no sentence, so both sentence
    // rules below are lifted for it.
    const bool progress = n.id == 53 && text.startsWith ("Printing ");

    if (!progress && !(text.endsWithChar ('.') || text.endsWithChar ('?') || text.endsWithChar ('!')))
        return "not a whole sentence";
    // macOS is written with a small letter even at the start, so a text that begins with it is let
    // through.
    if (!progress && !text.startsWith ("macOS") && juce::CharacterFunctions::isLowerCase (text[0]))
        return "a sentence that starts in lower case";

    return {};
}

juce::String runTool (const juce::StringArray& args)
{
    juce::ChildProcess tool;

    // Callers take an empty result to mean no mistakes, so a program that can't start has to
    // return some text, or the check would pass without having run.
    if (!tool.start (args))
        return "didn't start: " + args[0];

    // Reading comes before waiting, because a program whose output pipe is full can't finish until
    // somebody reads it. Error output is collected too. trim takes off the last line break, which
    // would otherwise count as a finding.
    auto out = tool.readAllProcessOutput();
    tool.waitForProcessToFinish (60000);
    return out.trim();
}

} // namespace

TEST (NoticeInvariants, RandomFacts)
{
    auto seed = (uint32_t)20261228;

    // Lets a run be repeated or varied. The value is read as a decimal number, and text that isn't
    // one gives 0.
    if (auto* given = std::getenv ("HALVERIN_NOTICE_SEED"))
        seed = (uint32_t)std::strtoul (given, nullptr, 10);

    SCOPED_TRACE ("seed " + std::to_string (seed));
    FactsDraw draw (seed);
    std::set<juce::String> corpus;
    std::set<int> seenIds;
    int failures = 0;

    // Ten problems end the run, so one bad text doesn't flood the log. The count is looked at
    // between facts, so the last list can take it past ten.
    for (int i = 0; i < 10000 && failures < 10; ++i)
    {
        const auto facts = draw.next();
        const auto list = windowNotice (facts);
        const auto again = windowNotice (facts);

        // Different lengths stop the test, since again is read at the indexes of list below.
        ASSERT_EQ (list.size(), again.size()) << "facts " << i;

        for (size_t k = 0; k < list.size(); ++k)
        {
            const auto& n = list[k];
            EXPECT_EQ (n.text, again[k].text) << "facts " << i;
            seenIds.insert (n.id);

            // More than one quit question would pass, but only as an unbroken run from the start
            // of the list.
            if (n.id == 64)
            {
                EXPECT_TRUE (k == 0 || list[k - 1].id == 64) << "facts " << i;
            }

            const auto problem = problemIn (n);

            if (problem.isNotEmpty())
            {
                ++failures;
                ADD_FAILURE() << "facts " << i << ", notice " << n.id << ": " << problem << ": \"" << n.text
                              << "\" / \"" << n.title << "\" / \"" << n.button << "\"";
            }

            // shortText gets just the spelling check, as problemIn doesn't look at it.
            // Non-breaking blanks become plain ones, so texts that differ in nothing else are one
            // entry. Progress texts are left out.
            for (const auto* part : {&n.text, &n.title, &n.button, &n.shortText})
                if (part->isNotEmpty() && !(n.id == 53 && part->startsWith ("Printing ")))
                    corpus.insert (part->replace (juce::String (juce::CharPointer_UTF8 ("\xc2\xa0")), " "));
        }
    }

    // Guards the draw itself: if its chances changed so that many notices no longer came up, the
    // checks above would pass on too little.
    EXPECT_GE (seenIds.size(), 60u) << "the draw reaches most notices";

    // Spelling of every sentence the draw made, by two independent checkers.
    const auto folder = juce::File::createTempFile ("notices");
    ASSERT_TRUE (folder.createDirectory());
    const auto text = folder.getChildFile ("corpus.txt");
    juce::StringArray lines;

    for (const auto& line : corpus)
        lines.add (line);

    ASSERT_TRUE (text.replaceWithText (lines.joinIntoString ("\n") + "\n"));
    const auto* data = std::getenv ("HALVERIN_TEST_DATA");
    ASSERT_NE (data, nullptr);
    const auto words = juce::File (juce::String (data)).getChildFile ("ui/notices/words.txt");
    ASSERT_TRUE (words.existsAsFile()) << words.getFullPathName();

    // -l makes hunspell print just the words it doesn't know, and -p adds words.txt as a personal
    // word list. A new name or unusual word in a notice has to go in there, or this check fails.
    const auto unknown =
        runTool ({"/usr/bin/hunspell", "-d", "en_US", "-p", words.getFullPathName(), "-l", text.getFullPathName()});
    juce::StringArray unknownWords;
    unknownWords.addLines (unknown);
    unknownWords.removeDuplicates (false);
    unknownWords.removeEmptyStrings();
    EXPECT_TRUE (unknownWords.isEmpty()) << "hunspell: " << unknownWords.joinIntoString (" ");

    // codespell looks for known misspellings rather than unknown words, so it gets no word list
    // here and prints nothing when it finds none.
    const auto typos = runTool ({"/usr/bin/codespell", text.getFullPathName()});
    EXPECT_TRUE (typos.isEmpty()) << "codespell: " << typos;
    folder.deleteRecursively();
}
