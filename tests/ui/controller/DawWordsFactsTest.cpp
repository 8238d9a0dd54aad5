// Whether a track's source menu offers the track its own input: where the DAW tells its tracks by
// their strips (Bitwig Studio's script), HALVERIN can't read the track's input from the DAW, so
// the menu lets the musician pick it; REAPER's script tells the input, and the menu has none.
// Made by their cause: the DAW's script answering on its channel with one armed track, a real
// session on the simulated interface and a real controller over it.

#include "follow/TolvenFollow.h"
#include "links/scripts/ScriptDawLink.h"
#include "session/TolvenSession.h"
#include "tests/links/scripts/TellingScript.h"
#include "tests/session/SessionRig.h"
#include "tests/support/MessageLoop.h"
#include "tests/ui/controller/ShownNotices.h"
#include "ui/controller/TolvenController.h"
#include "ui/windowtexts/PresetRows.h"
#include "ui/windowtexts/WindowFactsCollect.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::test
{
namespace
{
    // The simulated "Duo" with two inputs, and the settings following this DAW's armed track.
    void followsDaw (SessionRig& rig, const juce::String& daw)
    {
        auto duo = device ("Duo");
        duo.inputNames = {"In 1", "In 2"};
        *rig.list = {duo};
        rig.folder.getChildFile (TolvenSession::settingsFileName)
            .replaceWithText (R"({"dawLink": ")" + daw + R"(", "followArmedTrack": true})");
    }

    // A REAPER project saved on disk, with Vox and no plug-ins.
    juce::File savedSong (SessionRig& rig)
    {
        const auto song = rig.home.home().getChildFile ("Songs/Song.RPP");
        song.getParentDirectory().createDirectory();
        song.replaceWithText ("<REAPER_PROJECT 0.1 \"7.0\" 1700000000\n  <TRACK\n    NAME Vox\n  >\n>\n");
        return song;
    }

    // The follower on the stored DAW, its script answering on this channel, no folders to look in.
    TolvenFollow::Options scriptFollowOptions (std::shared_ptr<TellingScript> script)
    {
        TolvenFollow::Options options;
        options.useStoredDaw = true;
        options.projectLookMs = 0;
        options.projectFoldersHook = [] (const juce::String&) { return juce::Array<juce::File>(); };
        options.bitwigSettingsHook = [] (const juce::String&) { return juce::Array<juce::File>(); };
        options.scriptChannelMaker = [script] (const juce::String&)
        { return std::make_unique<TellingScriptChannel> (script); };
        return options;
    }
} // namespace

// Vox armed in the DAW plays through HALVERIN; its source menu has an Input entry only where the
// DAW's tracks are told by their strips.
TEST (DawWordsFacts, TheSourceMenuOffersAnInputWhereTheDawDoesntTellIt)
{
    const struct
    {
        const char* daw;
        const char* version;
        bool namesByStrip;
    } cases[] = {{"bitwig", scriptVersions::bitwig, true}, {"reaper", scriptVersions::reaper, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.daw);
        SessionRig rig;
        followsDaw (rig, c.daw);
        const auto windowFile = rig.folder.getChildFile ("tolven-window.json");
        windowFile.replaceWithText (R"({"setUpDone": true, "linksSeen": [")" + juce::String (c.daw) + R"("]})");
        TolvenSession session (rig.sourceSetup());
        session.refreshInterfaces();

        const auto song = savedSong (rig);
        ASSERT_TRUE (song.existsAsFile());
        // The script answers the hello, then tells Vox armed.
        auto script = std::make_shared<TellingScript>();
        script->say = [version = juce::String (c.version),
                       project = juce::String (c.daw) == "reaper" ? song.getFullPathName() : juce::String()] (
                          juce::DynamicObject& state, int)
        {
            state.setProperty ("version", version);
            state.setProperty ("armed_count", 1);
            state.setProperty ("set", project);
            state.setProperty ("tracks", juce::JSON::parse (R"([{"index":0,"name":"Vox","armed":true,)"
                                                            R"("in_cat":"external","in_type":"Ext. In","in_ch":"1",)"
                                                            R"("monitor":"off"}])"));
        };
        TolvenFollow follow (session, scriptFollowOptions (script));
        follow.appStarted();
        ASSERT_NE (follow.scriptDawLink(), nullptr);

        ui::TolvenController::Setup setup;
        setup.windowSettingsFile = windowFile;
        setup.realProgram = false;
        setup.tryItWithoutWindow = true;
        ui::TolvenController controller (session, follow, setup);
        const auto& facts = controller.windowFacts();
        ASSERT_TRUE (runMessageLoopUntil (
            [&]
            {
                follow.scriptDawLink()->tick();
                controller.refresh();
                return !facts.lanes.empty() && facts.lanes[0].label == "Vox";
            },
            20000))
            << noticeListOf (controller) << "\n" << rig.logLines().joinIntoString ("\n");
        EXPECT_EQ (facts.dawWordsFlag, c.namesByStrip);
        EXPECT_FALSE (facts.hasControllerLink);

        juce::StringArray menu;
        const SourceMenuRow* input = nullptr;
        const auto rows = chainSourceRows (facts, 0);
        for (const auto& row : rows)
        {
            menu.add (row.text);
            if (row.kind == 7 && row.text == "Input")
                input = &row;
        }
        if (!c.namesByStrip)
        {
            EXPECT_EQ (input, nullptr) << menu.joinIntoString (" | ");
            continue;
        }
        ASSERT_NE (input, nullptr) << menu.joinIntoString (" | ");
        juce::StringArray inputs;
        for (const auto& child : input->children)
            inputs.add (child.text + (child.ticked ? " (ticked)" : ""));
        EXPECT_EQ (inputs.joinIntoString (" | "), "The default input, 1 (ticked) | Input 1 | Input 2 | Inputs 1 + 2 (stereo)");
    }
}

// Vox plays through HALVERIN while the DAW's script holds it: the sentence under the ring says what
// that script does there. REAPER's turns the track's record monitoring off; Bitwig Studio's mutes it.
TEST (DawWordsFacts, TheFollowSentenceSaysHowTheScriptHoldsThePlayedTrack)
{
    const struct
    {
        const char* daw;
        const char* version;
        const char* was;
        const char* sentence;
    } cases[] = {{"reaper", scriptVersions::reaper, "in",
                  "Monitoring Vox from input 1. Its monitoring in REAPER is Off meanwhile and goes back when you "
                  "disarm the track."},
                 {"bitwig", scriptVersions::bitwig, "unmuted",
                  "Monitoring Vox from input 1. Bitwig Studio mutes the track meanwhile and unmutes it when you "
                  "disarm it."}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.daw);
        SessionRig rig;
        followsDaw (rig, c.daw);
        TolvenSession session (rig.sourceSetup());
        session.refreshInterfaces();

        const auto song = savedSong (rig);
        ASSERT_TRUE (song.existsAsFile());
        // The script tells Vox armed and held for HALVERIN, as it was before.
        auto script = std::make_shared<TellingScript>();
        script->say = [c, project = juce::String (c.daw) == "reaper" ? song.getFullPathName() : juce::String()] (
                          juce::DynamicObject& state, int)
        {
            state.setProperty ("version", juce::String (c.version));
            state.setProperty ("armed_count", 1);
            state.setProperty ("set", project);
            state.setProperty ("tracks", juce::JSON::parse (R"([{"index":0,"name":"Vox","armed":true,)"
                                                            R"("in_cat":"external","in_type":"Ext. In","in_ch":"1",)"
                                                            R"("monitor":"off"}])"));
            state.setProperty ("held", juce::JSON::parse (R"([{"index":0,"name":"Vox","was":")" +
                                                          juce::String (c.was) + R"("}])"));
        };
        TolvenFollow follow (session, scriptFollowOptions (script));
        follow.appStarted();
        ASSERT_NE (follow.scriptDawLink(), nullptr);

        ASSERT_TRUE (runMessageLoopUntil (
            [&]
            {
                follow.scriptDawLink()->tick();
                return follow.followSentence().startsWith ("Monitoring Vox");
            },
            20000))
            << follow.followSentence() << "\n" << rig.logLines().joinIntoString ("\n");
        EXPECT_EQ (follow.followSentence(), juce::String (c.sentence));
    }
}

} // namespace quorlin::tolven::test
