#include "tests/support/TemporaryHome.h"
#include "tests/ui/windowtexts/RunProgram.h"
#include "ui/windowtexts/DawPage.h"
#include "ui/windowtexts/SetUpWords.h"
#include "ui/windowtexts/WindowTextsBuild.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
juce::String run (const juce::StringArray& command, int& exitCode)
{
    return test::runProgram (command, exitCode);
}

// Values around each cut-off of the delay number, in the shortest form that reads back exactly.
const std::vector<double>& delays()
{
    static const std::vector<double> values{0.0,   -3.0,  0.04,  0.05,   0.25,  2.5,    4.25,  4.35,  4.45,
                                            12.05, 12.0,  99.94, 99.949, 99.95, 99.951, 99.96, 100.0, 100.5,
                                            101.5, 150.5, 151.5, 999.5,  1e-9,  1e6,    0.15,  12.25, 98.75};
    return values;
}
} // namespace

TEST (Peers, TheDelayNumberAgreesWithPythonsDecimalAndGlibcsPrintf)
{
    juce::StringArray inputs;
    for (double d : delays())
        inputs.add (juce::String (d, 17));

    // Python's decimal on the exact binary value: one decimal below the cut-off, whole from it,
    // each tie to the even digit; glibc's printf "%.1f" for the one-decimal form.
    const juce::String script = "import sys, ctypes\n"
                                "from decimal import Decimal, ROUND_HALF_EVEN\n"
                                "libc = ctypes.CDLL('libc.so.6')\n"
                                "def printf(x):\n"
                                "    b = ctypes.create_string_buffer(64)\n"
                                "    libc.snprintf(b, 64, b'%.1f', ctypes.c_double(x))\n"
                                "    return b.value.decode()\n"
                                "for a in sys.argv[1:]:\n"
                                "    x = float(a)\n"
                                "    if not x > 0: print('0 0'); continue\n"
                                "    d = Decimal(x)\n"
                                "    if x < 99.95:\n"
                                "        q = d.quantize(Decimal('0.1'), rounding=ROUND_HALF_EVEN)\n"
                                "        p = printf(x)\n"
                                "    else:\n"
                                "        q = d.quantize(Decimal('1'), rounding=ROUND_HALF_EVEN)\n"
                                "        p = str(q)\n"
                                "    print(str(q), p)\n";

    juce::StringArray command{"/usr/bin/python3", "-c", script};
    command.addArray (inputs);
    int exitCode = -1;
    const auto out = run (command, exitCode);
    ASSERT_EQ (exitCode, 0) << out;

    const auto lines = juce::StringArray::fromLines (out.trim());
    ASSERT_EQ (lines.size(), (int)delays().size());

    for (size_t i = 0; i < delays().size(); ++i)
    {
        const auto expected = juce::StringArray::fromTokens (lines[(int)i], " ", "");
        const double d = delays()[i];
        EXPECT_EQ (msNumberText (d), expected[0]) << d;
        EXPECT_EQ (expected[0], expected[1]) << "python and printf agree on " << d;

        TolvenWindowFacts facts;
        facts.linkState = 2;
        facts.liveScriptInstalled = facts.liveScriptCurrent = true;
        LaneFacts lane;
        lane.label = "Vocal";
        lane.state = 3;
        lane.latencyMs = d;
        facts.lanes = {lane};
        EXPECT_EQ (windowTexts (facts).delayNumber, expected[0]) << d;
    }
}

TEST (Peers, HunspellAndCodespellFindNoSlipInTheWindowsWords)
{
    test::TemporaryHome home;
    const auto corpus = home.home().getChildFile ("corpus.txt");
    const auto program =
        juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("texts_corpus");

    juce::StringArray command{program.getFullPathName()};
    for (const auto& file :
         juce::File (HALVERIN_TEXT_SCENARIOS).findChildFiles (juce::File::findFiles, false, "*.json"))
        command.add (file.getFullPathName());

    int exitCode = -1;
    const auto text = run (command, exitCode);
    ASSERT_EQ (exitCode, 0);
    ASSERT_GT (juce::StringArray::fromLines (text).size(), 500);
    ASSERT_TRUE (corpus.replaceWithText (text));

    const auto words = juce::File (HALVERIN_TEXT_SCENARIOS).getSiblingFile ("corpus-words.txt");
    const auto unknown = run (
        {"/usr/bin/hunspell", "-d", "en_US", "-p", words.getFullPathName(), "-l", corpus.getFullPathName()}, exitCode);
    EXPECT_EQ (exitCode, 0);
    EXPECT_EQ (unknown.trim(), "") << "words hunspell doesn't know";

    const auto slips = run ({"/usr/bin/codespell", corpus.getFullPathName()}, exitCode);
    EXPECT_EQ (exitCode, 0) << slips;
}

TEST (Peers, RealProjectsOfFlStudioAndLiveReadAsProjectRows)
{
    const juce::File realData ("/work/shared/realdata");
    const auto flProjects =
        realData.getChildFile ("fl/projects").findChildFiles (juce::File::findFiles, false, "*.flp");
    const auto liveSets = realData.getChildFile ("live").findChildFiles (juce::File::findFiles, false, "*.als");

    if (flProjects.isEmpty() || liveSets.isEmpty())
        GTEST_SKIP() << "no real projects on this machine";

    juce::StringArray names;

    for (const auto& file : flProjects)
    {
        const auto saved = file.getLastModificationTime();
        ProjectStatus status;
        status.kind = ProjectKind::FlStudio;
        status.file = file;
        status.exists = file.existsAsFile();
        status.savedAt = saved;

        DawPageFacts facts;
        facts.dawId = "fl-studio";
        takeProjectStatus (facts, status, saved + juce::RelativeTime::hours (3.5));
        EXPECT_TRUE (facts.projectKnown);
        EXPECT_EQ (facts.projectFileName, file.getFileName());
        EXPECT_EQ (facts.projectSavedAgo, "saved 3 hours ago");

        ListRows rows;
        addProjectRows (rows, facts);
        ASSERT_EQ (rows.size(), 2u);
        EXPECT_EQ (rows[1].value, file.getFileName());
        EXPECT_EQ (rows[1].text, "Saved 3 hours ago. HALVERIN copies each track's plug-ins from this file.");

        takeProjectStatus (facts, status, saved + juce::RelativeTime::seconds (20));
        EXPECT_EQ (facts.projectSavedAgo, "saved just now");
        names.add (file.getFileNameWithoutExtension());
    }

    // No file set: the finder's look-alike projects are named without ".flp".
    ProjectStatus looking;
    looking.kind = ProjectKind::FlStudio;
    looking.flPickNames = names;
    DawPageFacts facts;
    facts.dawId = "fl-studio";
    takeProjectStatus (facts, looking, juce::Time::getCurrentTime());
    EXPECT_FALSE (facts.lookAlikeNames.contains (".flp"));
    EXPECT_TRUE (facts.lookAlikeNames.startsWith (names[0] + ", " + names[1]));

    for (const auto& file : liveSets)
    {
        ProjectStatus status;
        status.kind = ProjectKind::LiveSet;
        status.file = file;
        status.exists = true;
        status.savedAt = file.getLastModificationTime();
        DawPageFacts live;
        takeProjectStatus (live, status, status.savedAt + juce::RelativeTime::days (3));
        EXPECT_EQ (live.projectFileName, file.getFileName());
        EXPECT_EQ (live.projectSavedAgo, "saved 3 days ago");
    }
}
