#pragma once

#include "model/PresetLibrary.h"
#include "tests/links/scripts/FakeLiveScript.h"
#include "tests/road/RoadFixture.h"
#include "tests/userroad/UserRoadScreen.h"
#include "ui/facepieces/FaceColours.h"

#include <algorithm>
#include <iostream>
#include <optional>
#include <set>
#include <utility>
#include <vector>

/** What the user's road programs share: the sound road's home on a display of the case's own,
    with the test host standing in for Live's program. */
namespace quorlin::tolven::test::userroad
{

/** The pixels of a face rectangle that differ between two grabs. */
inline int differing (const Grab& a, const Grab& b, juce::Rectangle<float> area)
{
    int count = 0;
    for (auto y = area.getY(); y < area.getBottom(); ++y)
        for (auto x = area.getX(); x < area.getRight(); ++x)
            count += near (a.at (x, y), b.at (x, y), 24) ? 0 : 1;
    return count;
}

/** The face rows (y) of the area where the two grabs differ at all, a lit row's faint shade
    included. */
inline std::set<int> rowsLitAgainst (const Grab& lit, const Grab& plain, juce::Rectangle<float> area)
{
    std::set<int> rows;
    for (auto y = area.getY(); y < area.getBottom(); ++y)
    {
        int differing = 0;
        for (auto x = area.getX(); x < area.getRight(); ++x)
            differing += near (lit.at (x, y), plain.at (x, y), 3) ? 0 : 1;
        // Most of the row's width: a row's shade, not a line of text that moved.
        if (differing > area.getWidth() / 2)
            rows.insert ((int)y);
    }
    return rows;
}

/** The pointer away from the window, so no row shows the hover's shade. */
inline void pointerAway (const FaceWindow& window)
{
    const auto place = window.geometry();
    tool ({"xdotool", "mousemove", "--sync", juce::String (place.getRight() + 60), juce::String (place.getY() + 40)});
}

/** The columns of a band of a face grab that hold ink over the dark face's background: the first
    and the last, or (-1, -1). */
inline std::pair<int, int> inkSpan (const Grab& grab, juce::Rectangle<int> band,
                                    juce::Colour background = juce::Colour (0xff060606))
{
    int first = -1, last = -1;
    for (int x = band.getX(); x < band.getRight(); ++x)
        if (grab.pixelsOtherThan ({(float)x, (float)band.getY(), 1.0f, (float)band.getHeight()}, background, 40) > 0)
        {
            first = first < 0 ? x : first;
            last = x;
        }
    return {first, last};
}

/** The dark narrow window while the input plays through the monitor: the meter right of the ring
    shows a level, and the ring reads its delay figure ("3.0"), wider than the lone "0" it reads
    before anything has played. */
inline bool playsWithLevel (const Grab& grab, juce::Colour background = juce::Colour (0xff060606))
{
    const auto [first, last] = inkSpan (grab, {140, 150, 125, 40}, background);
    return grab.pixelsOtherThan ({326, 106, 8, 150}, background, 40) > 40 && first >= 0 && last - first > 40;
}

/** The own effect's page: "‹ Back" in the bar under the header and the response graph's frame
    across the text column; the frame's top and bottom y, or nothing while no frame shows. */
inline std::optional<std::pair<int, int>> graphFrame (const Grab& grab,
                                                      juce::Colour background = juce::Colour (0xff060606))
{
    if (grab.pixelsOtherThan ({19, 59, 70, 30}, background, 40) < 40)
        return std::nullopt;
    int top = -1, bottom = -1;
    for (int y = 100; y < 700; ++y)
        if (!near (grab.at (19, (float)y), background, 16) && !near (grab.at (384, (float)y), background, 16))
        {
            top = top < 0 ? y : top;
            bottom = y;
        }
        else if (top >= 0 && bottom - top > 100)
            break;
        else
            top = bottom = -1;
    if (top < 0 || bottom - top < 100)
        return std::nullopt;
    return std::pair{top, bottom};
}

/** Runs of columns with drawn pixels in a band, split at gaps of at least `gap` empty columns:
    each as (first x, last x). */
inline std::vector<std::pair<int, int>> inkRuns (const Grab& grab, juce::Rectangle<int> band, int gap,
                                                 juce::Colour background = juce::Colour (0xff060606))
{
    std::vector<std::pair<int, int>> runs;
    int empty = gap;
    for (int x = band.getX(); x < band.getRight(); ++x)
    {
        const bool drawn =
            grab.pixelsOtherThan ({(float)x, (float)band.getY(), 1.0f, (float)band.getHeight()}, background, 40) > 0;
        if (!drawn)
        {
            ++empty;
            continue;
        }
        if (empty >= gap || runs.empty())
            runs.push_back ({x, x});
        else
            runs.back().second = x;
        empty = 0;
    }
    return runs;
}

/** The page header's explainer mark: the small square run right after the title (the first run
    past the back button), about 14 wide. */
inline std::optional<juce::Point<float>> explainerMark (const Grab& grab)
{
    const auto runs = inkRuns (grab, {110, 62, 230, 24}, 6);
    for (size_t i = 1; i < runs.size(); ++i)
        if (const auto w = runs[i].second - runs[i].first + 1; w >= 10 && w <= 18)
            return juce::Point<float> ((float)(runs[i].first + runs[i].second) / 2.0f + 0.5f, 74.0f);
    return std::nullopt;
}

/** The pixels of a rectangle of a whole-screen grab that are near this colour. */
inline int pixelsNear (const juce::Image& screen, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    int count = 0;
    for (int y = area.getY(); screen.isValid() && y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += near (screen.getPixelAt (x, y), colour, tolerance) ? 1 : 0;
    return count;
}

/** How many rows of a whole-screen grab's band hold a line across the band's whole width, each of
    its pixels standing at least `ratio` to 1 in contrast against `against`. */
inline int contrastLines (const juce::Image& screen, juce::Rectangle<int> band, juce::Colour against, double ratio)
{
    int lines = 0;
    for (int y = band.getY(); screen.isValid() && y < band.getBottom(); ++y)
    {
        bool whole = true;
        for (int x = band.getX(); whole && x < band.getRight(); ++x)
            whole = ui::contrastRatio (screen.getPixelAt (x, y), against) >= ratio;
        lines += whole ? 1 : 0;
    }
    return lines;
}

/** The contrast small text in the area stands at against its ground as an eye reads it: the
    middle of the eight pixels that stand out most (a thin glyph's stems), not its strongest one. */
inline double textInkContrast (const juce::Image& screen, juce::Rectangle<int> area, juce::Colour ground)
{
    std::vector<double> ratios;
    for (int y = area.getY(); screen.isValid() && y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            ratios.push_back (ui::contrastRatio (screen.getPixelAt (x, y), ground));
    if (ratios.size() < 8)
        return 1.0;
    std::sort (ratios.begin(), ratios.end(), std::greater<>());
    return ratios[4];
}

/** The place on the screen of a mapped window of the program other than these; empty when
    there is none. */
inline juce::Rectangle<int> otherWindowPlace (pid_t program, const juce::StringArray& known)
{
    for (const auto& line : juce::StringArray::fromLines (
             tool ({"xdotool", "search", "--onlyvisible", "--pid", juce::String ((int)program)})))
        if (const auto id = line.trim(); id.isNotEmpty() && !known.contains (id))
        {
            FaceWindow other;
            other.id = id;
            return other.geometry();
        }
    return {};
}

/** The label lines of an open pop-up menu on a whole-screen grab, top to bottom: the screen
    rows of the menu's label column (from 34 in) that hold white ink, as each line's y range. */
inline std::vector<juce::Range<int>> menuLabelLines (const juce::Image& screen, juce::Rectangle<int> menu)
{
    std::vector<juce::Range<int>> lines;
    const auto band = menu.withTrimmedLeft (34).withWidth (juce::jmax (0, juce::jmin (120, menu.getWidth() - 34)));
    bool inLine = false;
    for (int y = band.getY(); screen.isValid() && y < band.getBottom(); ++y)
    {
        bool ink = false;
        for (int x = band.getX(); !ink && x < band.getRight(); ++x)
            ink = near (screen.getPixelAt (x, y), juce::Colours::white, 90);
        if (ink && !inLine)
            lines.push_back ({y, y + 1});
        else if (ink)
            lines.back().setEnd (y + 1);
        inLine = ink;
    }
    return lines;
}

/** Live's Utility as a Set holds it, at this gain (linear), everything else at its default. */
inline juce::String utilityDevice (double gain)
{
    juce::String values;
    for (auto [name, value] :
         {std::pair{"Gain", juce::String (gain)}, std::pair{"Balance", juce::String ("0")},
          std::pair{"ChannelMode", juce::String ("1")}, std::pair{"StereoWidth", juce::String ("1")},
          std::pair{"MidSideBalance", juce::String ("1")}, std::pair{"Mono", juce::String ("false")},
          std::pair{"BassMono", juce::String ("false")}, std::pair{"BassMonoFrequency", juce::String ("120")},
          std::pair{"DcFilter", juce::String ("false")}, std::pair{"PhaseInvertL", juce::String ("false")},
          std::pair{"PhaseInvertR", juce::String ("false")}, std::pair{"Mute", juce::String ("false")}})
        values << "<" << name << "><Manual Value=\"" << value << "\"/></" << name << ">";
    return "<StereoGain Id=\"12\"><On><Manual Value=\"true\"/></On><UserName Value=\"\"/>" + values + "</StereoGain>";
}

/** The sound road's home (Test Gain installed, Live chosen, the Set saved, the simulated
    interface behind TolvenAsio) on a display of the case's own. The DAW is the test host run from
    a copy named as Live's program is, so the program knows which DAW holds its driver. The
    musician went through the set-up and tried it in Live before. */
struct LiveRoad : test::road::RoadTest
{
    PrivateDisplay display;
    juce::File daw = home.home().getChildFile ("daw").getChildFile ("Live");
    juce::File windowFile = home.dataFolder().getChildFile ("tolven-window.json");

    void SetUp() override
    {
        ASSERT_TRUE (display.start (1280, 1024)) << display.failure();
        RoadTest::SetUp();
        ASSERT_TRUE (daw.getParentDirectory().createDirectory());
        ASSERT_TRUE (ChildProgram::builtProgram ("tolven-test-host").copyFileTo (daw));
        ASSERT_TRUE (daw.setExecutePermission (true));
        ASSERT_TRUE (windowFile.replaceWithText (R"({"look": "dark", "setUpDone": true, "tryItDone": ["live"]})"));
    }

    /** Live's script with the Set open, its two tracks and "Vocal" armed, Monitor Off as the set-up
        asks (with Monitor on, the window tells the musician they may hear themselves twice). */
    juce::StringArray vocalArmed() const
    {
        return {"--set", set.getFullPathName(), "--track", "Vocal", "--track", "Dry", "--armed", "Vocal",
                "--monitor", "off"};
    }

    /** Live arms Dry beside Vocal, on the same input; Dry has no plug-ins, so it plays nothing. */
    void armDryToo (test::FakeLiveScript& script)
    {
        script.order (
            R"({"tracks": [)"
            R"({"index": 0, "name": "Vocal", "id": "t0", "armed": true, "in_type": "Ext. In", "in_cat": "external", "in_ch": "1", "stereo": false, "monitor": "auto", "selected": true},)"
            R"({"index": 1, "name": "Dry", "id": "t1", "armed": true, "in_type": "Ext. In", "in_cat": "external", "in_ch": "1", "stereo": false, "monitor": "auto", "selected": false}]})");
        ASSERT_TRUE (waitFor ([&] { return linesContaining ("armed Dry on input 1, plays: no plug-ins") > 0; }))
            << log();
    }

    /** A run over a Set that holds Test Gain and then Live's Utility at gain 1: Live's script
        with Vocal armed, the program on it, and its window once the Utility has loaded; the
        window's `id` is empty, with the reason in the test's report, when that never came. */
    struct UtilityRun
    {
        std::unique_ptr<test::FakeLiveScript> script;
        std::unique_ptr<ChildProgram> program;
        FaceWindow window;
    };

    UtilityRun startWithTheUtility() { return startWithLiveDevice (utilityDevice (1.0), "Utility"); }

    /** The same over Test Gain and then this Live device of the Set, once the program has loaded
        it under its shown name. */
    UtilityRun startWithLiveDevice (const juce::String& device, const juce::String& shownName)
    {
        test::road::writeLiveSet (set, test::road::testGainDevice (gainClass, "0000003F") + device);
        return startRun (shownName + " (Live device, loaded", shownName + " never loaded");
    }

    /** The same over a Set that holds Test Gain alone, once its chain plays. */
    UtilityRun startWithTestGain()
    {
        test::road::writeLiveSet (set, test::road::testGainDevice (gainClass, "0000003F"));
        return startRun (vocalPlaysLoadedChain, "Vocal's chain never played");
    }

    /** Live's script with Vocal armed, the program on it (traced for a screen reader when
        `traced`), and its window once the log says `loaded`; the window's `id` is empty, with
        `never` in the test's report, when that never came. */
    UtilityRun startRun (const juce::String& loaded, const juce::String& never, bool traced = false)
    {
        UtilityRun run;
        run.script = std::make_unique<test::FakeLiveScript> (test::FakeLiveScript::freePort(), vocalArmed());
        if (!run.script->start())
        {
            ADD_FAILURE() << "Live's script did not start";
            return run;
        }
        run.program = traced ? startProgramForReader (*run.script) : startProgram (*run.script);
        run.window = FaceWindow::find (run.program->processId());
        if (run.window.id.isEmpty())
            ADD_FAILURE() << "no window\n" << log();
        else if (!waitFor ([&] { return linesContaining (loaded) > 0; }))
        {
            ADD_FAILURE() << never << "\n" << log();
            run.window.id.clear();
        }
        return run;
    }

    /** The trace that stands for a screen reader: what the window tells it, and what it reads of
        each item its focus is moved to ("focus: <title> = <value> | <help>"). */
    juce::File readerTrace() const { return home.dataFolder().getChildFile ("accessibility-trace.log"); }

    /** The program started with the screen reader's trace. */
    std::unique_ptr<ChildProgram> startProgramForReader (const test::FakeLiveScript& script) const
    {
        auto traced = environment (script.port());
        traced.set ("HALVERIN_ACCESSIBILITY_TRACE", "1");
        auto program =
            std::make_unique<ChildProgram> (ChildProgram::builtProgram ("HALVERIN"), juce::StringArray{}, traced);
        EXPECT_TRUE (program->start());
        return program;
    }

    /** The first line of the reader's trace that holds, once one does; empty after the wait. */
    juce::String readerLine (const std::function<bool (const juce::String&)>& holds) const
    {
        juce::String found;
        waitFor (
            [&]
            {
                for (const auto& line : juce::StringArray::fromLines (readerTrace().loadFileAsString()))
                    if (holds (line))
                    {
                        found = line;
                        return true;
                    }
                return false;
            });
        return found;
    }

    /** While this file is there, Test Gain closes the program as it loads. */
    juce::File gainCrashes() const { return home.home().getChildFile ("halverin-test-gain-crashes"); }

    /** A first run plays Vocal's Test Gain and quits; then Test Gain is made to crash, and the
        next run ends in its load. */
    void crashInTheLoad (const test::FakeLiveScript& script)
    {
        {
            auto program = startProgram (script);
            const auto window = FaceWindow::find (program->processId());
            ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
            ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();
            ASSERT_TRUE (window.keys ({"ctrl+q"}));
            ASSERT_EQ (program->waitForExit (60000), 0) << log();
        }
        ASSERT_TRUE (gainCrashes().create());
        auto dies = startProgram (script);
        EXPECT_NE (dies->waitForExit (60000), 0) << "the program outlived the plug-in's crash\n" << log();
    }

    /** The lane line the log last gave for the track armed on input 1. */
    juce::String laneLine (const juce::String& track) const
    {
        return log()
            .fromLastOccurrenceOf ("armed " + track + " on input 1, ", false, false)
            .upToFirstOccurrenceOf ("\n", false, false);
    }

    /** With Vocal and Dry armed, "Quiet" chosen in Vocal's source menu is Vocal's alone: Vocal
        plays it, Dry keeps its input dry (Test Gain at 0.25 and the dry input heard as 1.25), the
        source switch stays on Track, and Quiet's name stands before Vocal's count, not Dry's. */
    void expectQuietOnVocalAlone (const FaceWindow& window, const juce::String& grabName, juce::Point<float> rest)
    {
        ASSERT_TRUE (waitFor (
            [&]
            {
                return laneLine ("Vocal").contains ("plays: Halverin Test Gain (VST3 plug-in, loaded, ") &&
                       laneLine ("Vocal").contains ("chain from preset Quiet (chosen)") &&
                       laneLine ("Dry").contains ("plays: no plug-ins");
            }))
            << log();
        EXPECT_FALSE (laneLine ("Dry").contains ("Quiet")) << laneLine ("Dry");

        // The switch's Track and Preset segments; a heading's detail reaches left of where
        // "1 plug-in" and "No plug-ins" begin only when it names a preset first.
        const juce::Rectangle<float> trackSegment (20, 345, 100, 25), presetSegment (270, 345, 100, 25);
        const auto namesPreset = [] (const Grab& g, float headingMiddle) {
            return g.pixelsOtherThan ({240, headingMiddle - 7, 80, 14}, juce::Colour (0xff060606), 40) > 20;
        };
        constexpr float vocalHeading = 467, dryHeading = 547;
        const auto shows = [&] (const Grab& g)
        { return g.pixelsNear (trackSegment, juce::Colours::white, 40) > 1500 && namesPreset (g, vocalHeading); };
        window.hover (rest);
        const auto chosen = grabWhen (window, grabName, shows);
        EXPECT_GT (chosen.pixelsNear (trackSegment, juce::Colours::white, 40), 1500) << "the switch left Track";
        EXPECT_LT (chosen.pixelsNear (presetSegment, juce::Colours::white, 40), 300)
            << "the switch says every track plays the preset";
        EXPECT_TRUE (namesPreset (chosen, vocalHeading)) << "Vocal's heading doesn't name the preset chosen for it";
        EXPECT_FALSE (namesPreset (chosen, dryHeading)) << "Dry's heading names a preset";
        EXPECT_NEAR (heardGain(), 1.25, 0.01) << "Vocal doesn't play the preset alone\n" << log();
    }

    juce::String quietPreset; // its key, once saved

    /** The user's preset "Quiet": Test Gain at 0.25. */
    void saveQuietPreset()
    {
        PresetLibrary presets (home.dataFolder(), false, false);
        PresetPlugin gain;
        gain.name = gainInstalled.name;
        gain.id = classIdToHex (gainClass);
        gain.module = gainInstalled.module;
        const float quarter = 0.25f;
        gain.state.append (&quarter, sizeof (quarter));
        quietPreset = presets.add ("Quiet", {gain}, {});
        ASSERT_TRUE (quietPreset.isNotEmpty());
    }

    /** The whole screen, as a person sees it with a menu or a search open beside the window; the
        grab stays in the case's home under this name. */
    juce::Image screen (const juce::String& name) const
    {
        const auto shot = home.home().getChildFile (name + ".png");
        tool ({"import", "-window", "root", shot.getFullPathName()});
        return juce::ImageFileFormat::loadFrom (shot);
    }

    /** Keeps the last whole-screen grab of this name beside the walk's grabs. */
    void keepScreen (const juce::String& name) const
    {
        grabFolder().createDirectory();
        screenAtRest (home.home().getChildFile (name + ".png"));
        home.home().getChildFile (name + ".png").copyFileTo (grabFolder().getChildFile (name + ".png"));
    }

    /** Clicks the add row at this face point until its search takes the keyboard, types the name
        and waits until the search lists a match in `listed` (face coordinates), drawn in the
        search's white. Empty once it does, else what went wrong; Return takes the match. */
    juce::String searchFromAddRow (const FaceWindow& window, juce::Point<float> addRow, const juce::String& name,
                                   juce::Rectangle<int> listed) const
    {
        bool opened = false;
        for (int attempt = 0; attempt < 5 && !opened; ++attempt)
        {
            window.click (addRow);
            opened = waitFor (
                [&]
                {
                    const auto focused = tool ({"xdotool", "getwindowfocus"}).trim();
                    return focused.isNotEmpty() && focused != window.id;
                },
                5000);
        }
        if (!opened)
            return "the add row opened no search";
        tool ({"xdotool", "type", "--delay", "60", name});
        const auto place = window.geometry();
        const auto found = listed.translated (place.getX(), place.getY());
        if (!waitFor ([&] { return pixelsNear (screen ("search"), found, juce::Colours::white, 60) > 30; }))
            return "the search listed nothing";
        return {};
    }

    /** Live opens TolvenAsio and plays for these seconds; what the interface recorded afresh. */
    test::road::Played liveRun (double seconds)
    {
        recording.deleteFile();
        ChildProgram run (daw, juce::StringArray{"--run", juce::String (seconds), "HALVERIN"}, environment());
        EXPECT_TRUE (run.start());
        EXPECT_EQ (run.waitForExit (test::road::longWaitMs), 0) << run.output();
        return readPlayed();
    }

    /** The gain at which the monitor played the input in a run's last blocks, the middle of those
        that fit one; -1 when none did. */
    static double gainHeard (const test::road::Played& played)
    {
        std::vector<double> gains;
        for (size_t block = played.blocks() > 200 ? played.blocks() - 200 : 0; block < played.blocks(); ++block)
            if (const auto g = test::road::gainOfBlock (played, block))
                gains.push_back (*g);
        if (gains.empty())
            return -1.0;
        std::sort (gains.begin(), gains.end());
        return gains[gains.size() / 2];
    }

    /** Live plays for three seconds; the gain it heard the monitor at. */
    double heardGain() { return gainHeard (liveRun (3.0)); }

    /** Live plays for these seconds; what the interface played in its last quarter second,
        against the monitor at this gain. */
    test::road::Stretch playedAt (double seconds, double gain)
    {
        const auto played = liveRun (seconds);
        if (played.blocks() < 24000 / test::road::blockFrames)
        {
            ADD_FAILURE() << "the interface's own clock played too little";
            return {};
        }
        const auto stretch =
            test::road::look (played, played.blocks() - 12000 / test::road::blockFrames, played.blocks(), gain);
        std::cout << "[ live road ] the monitor at " << gain << ": " << test::road::describe (stretch) << std::endl;
        return stretch;
    }
};

/** Where the pointer rests for a grab taken at rest: beside the window, over none of its controls. */
inline const juce::Point<float> restingPlace (-60.0f, 380.0f);

/** The tip line over the level row in the narrow window: at rest, with neither the pointer nor
    the focus on a control, it holds no control's help. */
inline const juce::Rectangle<float> tipLine (19.0f, 640.0f, 366.0f, 28.0f);

} // namespace quorlin::tolven::test::userroad
