/*
 * Checks the program's data against independent readers: Python names the joiner characters and
 * reads the length of the videos, pngcheck reads the pictures, and real child processes must turn
 * up in the process list. The helpers write embedded resources to a temporary folder, because the
 * outside tools need files, and run those tools by their fixed paths under /usr/bin.
 */
#include "app/platform/ProcessQueries.h"
#include "links/scripts/DawScriptAuto.h"
#include "resources/EmbeddedResources.h"
#include "tests/support/RunningProgram.h"
#include "tests/support/TemporaryHome.h"
#include "ui/windowtexts/SetUpWords.h"
#include "ui/sharedwords/NumberWords.h"

#include <gtest/gtest.h>

#include <thread>

using namespace quorlin::tolven;

namespace
{
// Gives the UTF-8 bytes as two upper-case digits each with blanks between, so the middle dot
// becomes "C2 B7". The cast to unsigned char matters: where char is signed, C2 would widen to a
// negative int and print as FFFFFFC2.
juce::String hexOf (const juce::String& text)
{
    juce::String hex;
    for (auto p = text.toRawUTF8(); *p != 0; ++p)
        hex << juce::String::toHexString ((int)(unsigned char)*p).paddedLeft ('0', 2).toUpperCase() << " ";
    return hex.trimEnd();
}

/** Python's own reading of the bytes: the Unicode names of the characters. */
juce::String unicodeNamesOf (const juce::String& text)
{
    // The text travels as hex digits, so neither the command line nor the locale can change its
    // bytes. The names that come back are plain ASCII.
    juce::ChildProcess python;
    const juce::StringArray args{
        "/usr/bin/python3", "-c",
        "import sys, unicodedata; "
        "print('|'.join(unicodedata.name(c) for c in bytes.fromhex(sys.argv[1]).decode('utf-8')))",
        hexOf (text).removeCharacters (" ")};
    if (!python.start (args))
        return "python3 didn't start";
    // Reading comes before waiting: a child that fills its output pipe would block, and the wait
    // would then run into its time limit.
    const auto out = python.readAllProcessOutput().trim();
    python.waitForProcessToFinish (10000);
    return out;
}

// An unknown resource name writes nothing and still returns the file, so callers must check that
// it exists.
juce::File writeResource (const juce::File& folder, const juce::String& resourceName, const juce::String& fileName)
{
    int size = 0;
    const auto* data = findNamedResource (resourceName.toRawUTF8(), size);
    const auto file = folder.getChildFile (fileName);
    if (data != nullptr)
        file.replaceWithData (data, (size_t)size);
    return file;
}

// If the program can't start, the message takes the place of its output and exitCode keeps the
// caller's value. That is why a caller sets it to -1 first.
juce::String outputOf (const juce::StringArray& args, int* exitCode = nullptr)
{
    juce::ChildProcess child;
    if (!child.start (args))
        return args[0] + " didn't start";
    const auto out = child.readAllProcessOutput().trim();
    child.waitForProcessToFinish (20000);
    if (exitCode != nullptr)
        *exitCode = (int)child.getExitCode();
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

    // Bytes and names are two separate statements about one string, so a wrong byte in the table
    // would disagree with the name Python gives.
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

    std::vector<std::unique_ptr<test::RunningProgram>> running;
    for (const auto& [name, id] : programs)
    {
        running.push_back (std::make_unique<test::RunningProgram> (folder, name, 30));
        ASSERT_TRUE (running.back()->started()) << name;
    }

    juce::StringArray found;
    // A process that has just started may not be listed under its name yet, so the list is read up
    // to 50 times, 20 ms apart, which is about a second of waiting.
    for (int attempt = 0; attempt < 50; ++attempt)
    {
        // Each round starts empty, so the result comes from one reading of the process list and
        // isn't pieced together from several.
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
        child->stop();

    // The order of the process list isn't fixed, so the ids are sorted before they are compared as
    // one string.
    found.sort (false);
    EXPECT_EQ (found.joinIntoString (","), "bitwig,fl-studio,live,reaper");
}

TEST (Peers, TheSetUpPicturesAndVideosAreSound)
{
    test::TemporaryHome home;
    const auto folder = home.home().getChildFile ("pictures");
    ASSERT_TRUE (folder.createDirectory());

    juce::StringArray check{"/usr/bin/pngcheck", "-q"};
    for (const auto& key : stepPictureKeys())
    {
        // The resource name loses the dashes of the key while the file keeps them: "a-b" is looked
        // up as "ab_png" and written as "a-b.png".
        const auto file = writeResource (folder, key.removeCharacters ("-") + "_png", key + ".png");
        ASSERT_TRUE (file.existsAsFile()) << key;
        check.add (file.getFullPathName());
    }
    // The list also holds the program and its option, so 40 entries mean 38 pictures.
    ASSERT_EQ (check.size(), 40);

    int exitCode = -1;
    const auto out = outputOf (check, &exitCode);
    EXPECT_EQ (exitCode, 0) << out;

    // Python reads the film's own header (the movie box's time scale and duration).
    const char* script =
        "import struct, sys\n"
        "b = open(sys.argv[1], 'rb').read(); i = b.find(b'mvhd')\n"
        "v = b[i + 4]\n"
        "s, d = struct.unpack('>II', b[i + 16:i + 24]) if v == 0 else struct.unpack('>IQ', b[i + 24:i + 36])\n"
        "print(d / s)";
    // The script looks at the version byte behind 'mvhd' because version 0 stores 32-bit times and
    // version 1 64-bit ones, which moves the time scale from offset 16 to 24.
    for (const bool windows : {true, false})
    {
        const auto video = stepVideo ("fl-studio", windows);
        ASSERT_TRUE (video.has_value());
        const auto file = writeResource (folder, video->name.removeCharacters ("-") + "_mp4", video->name + ".mp4");
        ASSERT_TRUE (file.existsAsFile()) << video->name;
        // There is no tolerance: a time scale of 1000 and a duration of 12000 print 12.0, which
        // must equal the stated seconds exactly. An error message in place of the number reads as
        // 0.
        EXPECT_EQ (outputOf ({"/usr/bin/python3", "-c", script, file.getFullPathName()}).getDoubleValue(),
                   (double)video->seconds)
            << video->name;
    }
}
