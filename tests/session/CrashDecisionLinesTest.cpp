/*
 * Checks the log text that crashDecisionLines makes from the plug-ins left out and the crash code:
 * the plug-ins' lines come in the order given, then the line for the code.
 */
#include "app/base/LocalTimeText.h"
#include "session/CrashDecisionLines.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

TEST (CrashDecisionLines, OneLinePerPlugInLeftOutAndOneForACrashNobodyIsBlamedFor)
{
    const juce::int64 when = 1700000000000;

    CrashGuard::LeftOut crashedThread;
    crashedThread.key = "0123456789abcdef0123456789abcdef";
    crashedThread.name = "Grit";
    crashedThread.reason = 1;
    crashedThread.code = "C0000005";
    crashedThread.time = when;

    // Name, code and time stay unset, so the line says "no plug-in" for the name and "no crash
    // file" where code and time would stand.
    CrashGuard::LeftOut noCrashFile;
    noCrashFile.key = "CLAP:com.maker.echo";
    noCrashFile.reason = 1;

    const auto lines = crashDecisionLines ({crashedThread, noCrashFile}, "C0000409");
    ASSERT_EQ (lines.size(), 3);
    EXPECT_EQ (lines[0], "TOLVEN: the last run ended in Grit (0123456789abcdef0123456789abcdef), found on the crashed "
                         "thread, code C0000005, " +
                             localDateTimeText (juce::Time (when)) + ": left out until Try again");
    EXPECT_EQ (lines[1], "TOLVEN: the last run ended in no plug-in (CLAP:com.maker.echo), found on the crashed thread, "
                         "no crash file: left out until Try again");
    EXPECT_EQ (lines[2], "TOLVEN: the last run closed unexpectedly (code C0000409) in no plug-in step, and no plug-in "
                         "was on the crashed thread: nothing is left out");

    // With no plug-in left out and no code there is nothing to report, so no line is made.
    EXPECT_TRUE (crashDecisionLines ({}, {}).isEmpty());
}
