// What the window says at the next start of a track FL Studio's script held muted for HALVERIN:
// given back, or still muted when the script doesn't unmute it. Made by its cause: FL Studio's script talking on fake ports to
// a real controller over a real session on the simulated interface, quit and started again over
// the same home.

#include "tests/ui/controller/StudioOneSurfaceRig.h"

#include "app/base/JsonParser.h"
#include "links/scripts/FlScriptSysEx.h"
#include "tests/ui/controller/ShownNotices.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::test
{
namespace
{
/** FL Studio with HALVERIN's script, talking on the surface's ports. */
struct FlStudio
{
    StudioOneMutes& daw;
    int id = 0;

    void says (const juce::String& json)
    {
        const auto run = daw.link().scriptState()->runId;
        const auto addressed = json.replace ("{\"t\"", "{\"to\":\"" + run + "\",\"t\"");
        for (const auto& part : packJsonSysEx (parseJson (addressed), ++id, flSysExUnit))
            ASSERT_TRUE (daw.ports->receive (0, part));
        daw.link().takeQueuedMessages();
        daw.controller->refresh();
    }

    void hello() { says (R"({"t":"hello","v":"tolven-fl-0.3.6"})"); }

    /** The project, saved (changed 0) or not, at its nth load. */
    void project (int changed, int loads)
    {
        says (R"({"t":"project","prog":"My Song - FL Studio 21","changed":)" + juce::String (changed) +
              R"(,"count":127,"loads":)" + juce::String (loads) + "}");
    }

    /** Vocal on mixer track 3, armed or not, muted or not, held so by the script or not. */
    void vocal (bool armed, bool muted, bool held, int serial)
    {
        says (R"({"t":"tracks","serial":)" + juce::String (serial) +
              R"(,"count":6,"sel":3,"tracks":[{"i":0,"name":"Master","sel":false,"db":"0.0"},)" +
              R"({"i":3,"name":"Vocal","arm":)" + (armed ? "true" : "false") + R"(,"mute":)" +
              (muted ? "true" : "false") + R"(,"held":)" + (held ? "true" : "false") +
              R"(,"sel":true,"vol":0.7,"db":"-3.1","pan":0}]})");
    }
};
} // namespace

// FL Studio's script holds Vocal muted while HALVERIN plays it. HALVERIN quits and starts again; FL Studio still shows Vocal muted, no longer held: HALVERIN asks
// the script to unmute it. Unmuted, the window says it was given back; left muted past the wait,
// the window says HALVERIN couldn't unmute it and the musician must.
TEST (FlHeldMuteFacts, AMuteTheScriptHeldIsGivenBackAtTheNextStartOrToldStillMuted)
{
    const struct
    {
        const char* what;
        bool scriptUnmutes;
        int id;
        const char* notice;
    } cases[] = {
        {"the script unmutes it", true, 29, "Vocal in FL Studio was still muted from the last time HALVERIN played it. "
                                        "HALVERIN unmuted it. Save the project to keep it unmuted."},
        {"it stays muted", false, 28, "Vocal in FL Studio is still muted from the last time HALVERIN played it, and "
                                  "HALVERIN couldn't unmute it. Unmute Vocal in FL Studio."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        StudioOneMutes daw;
        daw.dawId = "fl-studio";
        daw.start();
        ASSERT_FALSE (::testing::Test::HasFatalFailure());
        FlStudio fl{daw};
        fl.hello();
        fl.project (0, 1);
        fl.vocal (true, true, true, 1);
        ASSERT_TRUE (daw.refreshedUntil ([&] { return !daw.controller->windowFacts().mutedWhilePlaying.isEmpty(); }))
            << daw.noticeList();

        daw.restartFollowing();
        fl.id = 0;
        fl.hello();
        fl.project (0, 1);
        fl.vocal (false, true, false, 1);
        ASSERT_GE (daw.rig.linesContaining ("Vocal was still muted from the last time HALVERIN played it: asking the "
                                            "script to unmute it"),
                   1);
        const auto& facts = daw.controller->windowFacts();
        EXPECT_TRUE (facts.stillMutedFromLastTime.isEmpty()) << "not before the script had its time";
        // The script's answer, or the wait running out without one.
        daw.timePasses (c.scriptUnmutes ? 500 : 3500);
        fl.vocal (false, !c.scriptUnmutes, false, 2);
        ASSERT_TRUE (daw.refreshedUntil ([&] { return shownNoticeOf (*daw.controller, c.id) != nullptr; }, 5000))
            << daw.noticeList();
        EXPECT_EQ (facts.stillMutedFromLastTime, c.scriptUnmutes ? juce::StringArray() : juce::StringArray ("Vocal"));
        EXPECT_EQ (shownNoticeOf (*daw.controller, c.id)->text, c.notice);
        EXPECT_EQ (facts.unmutedFromLastTime, c.scriptUnmutes ? juce::StringArray ("Vocal") : juce::StringArray());
    }
}

} // namespace quorlin::tolven::test
