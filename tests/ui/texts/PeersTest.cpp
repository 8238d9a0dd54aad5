/*
 * Compares the characters that join the interface's texts with their expected UTF-8 bytes, and
 * with the Unicode names that a separate Python process reads from those same bytes. The hex text
 * made here serves both as the first comparison and as the argument handed to Python. A second
 * test runs copies of the system's sleep program under DAW file names and checks that the process
 * list leads back to the right DAW ids.
 */
#include "app/platform/ProcessQueries.h"
#include "links/scripts/DawScriptAuto.h"
#include "tests/support/TemporaryHome.h"
#include "ui/words/NumberWords.h"

#include <gtest/gtest.h>

#include <thread>

using namespace quorlin::tolven;

namespace
{
juce::String hexOf (const juce::String& text)
{
    juce::String hex;
    // The cast to unsigned char keeps a byte above 7F from being sign-extended: C2 gives "C2", not
    // "FFFFFFC2".
    for (auto p = text.toRawUTF8(); *p != 0; ++p)
        hex << juce::String::toHexString ((int)(unsigned char)*p).paddedLeft ('0', 2).toUpperCase() << " ";
    return hex.trimEnd();
}

/** Python's own reading of the bytes: the Unicode names of the characters. */
juce::String unicodeNamesOf (const juce::String& text)
{
    juce::ChildProcess python;
    const juce::StringArray args{
        "/usr/bin/python3", "-c",
        "import sys, unicodedata; "
        "print('|'.join(unicodedata.name(c) for c in bytes.fromhex(sys.argv[1]).decode('utf-8')))",
        hexOf (text).removeCharacters (" ")};
    if (!python.start (args))
        return "python3 didn't start";
    const auto out = python.readAllProcessOutput().trim();
    python.waitForProcessToFinish (10000);
    return out;
}
} // namespace

TEST (Peers, TheJoinersAreTheirCharacters)
{
    struct Case
    {
        const juce::String* text;
        const char* bytes;
        const char* names;
    };

    const Case cases[] = {
        {&ui::dotSeparator, "20 C2 B7 20", "SPACE|MIDDLE DOT|SPACE"},
        {&ui::pathSeparator, "20 E2 80 BA 20", "SPACE|SINGLE RIGHT-POINTING ANGLE QUOTATION MARK|SPACE"},
        {&ui::ellipsis, "E2 80 A6", "HORIZONTAL ELLIPSIS"},
        {&ui::minusSign, "E2 88 92", "MINUS SIGN"},
        {&ui::noBreakSpace, "C2 A0", "NO-BREAK SPACE"},
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (hexOf (*c.text), c.bytes);
        EXPECT_EQ (unicodeNamesOf (*c.text), c.names);
    }
}

TEST (Peers, RunningProgramsAreToldByTheirNames)
{
    test::TemporaryHome home;
    const auto folder = home.home().getChildFile ("programs");
    ASSERT_TRUE (folder.createDirectory());

    const std::pair<const char*, const char*> programs[] = {
        {"REAPER", "reaper"}, {"Bitwig Studio", "bitwig"}, {"FL64.exe", "fl-studio"}, {"Live.exe", "live"}};

    std::vector<std::unique_ptr<juce::ChildProcess>> running;
    for (const auto& [name, id] : programs)
    {
        const auto copy = folder.getChildFile (name);
        ASSERT_TRUE (juce::File ("/bin/sleep").copyFileTo (copy));
        ASSERT_TRUE (copy.setExecutePermission (true));
        auto child = std::make_unique<juce::ChildProcess>();
        // With stream flags 0 the child's output isn't captured. Its 30 seconds of sleep end it
        // even if a failed ASSERT leaves the test before the kill below.
        ASSERT_TRUE (child->start (juce::StringArray{copy.getFullPathName(), "30"}, 0)) << name;
        running.push_back (std::move (child));
    }

    juce::StringArray found;
    // A started child may not be listed at once, so up to 50 looks, 20 ms apart, allow about a
    // second. Each look starts from an empty list.
    for (int attempt = 0; attempt < 50; ++attempt)
    {
        found.clear();
        for (const auto& name : quorlin::platform::runningProcessNames())
            for (const auto& [program, id] : programs)
                if (name == program)
                    found.addIfNotAlreadyThere (dawIdOfProcess (name));
        if (found.size() == 4)
            break;
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }

    for (auto& child : running)
        child->kill();

    // The process list promises no order, so the ids are sorted before they are compared as one
    // text.
    found.sort (false);
    EXPECT_EQ (found.joinIntoString (","), "bitwig,fl-studio,live,reaper");
}
