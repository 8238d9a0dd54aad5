#include "ui/facepieces/RingSpoken.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven::ui;

TEST (RingSpoken, TheSentenceFromTheRingsTexts)
{
    struct Row
    {
        RingWords words;
        const char* sentence;
    };
    const auto number = [] (const char* n, const char* sum, const char* shortCaption, const char* longCaption)
    {
        RingWords w;
        w.number = n;
        w.sumLine = sum;
        w.shortCaption = shortCaption;
        w.longCaption = longCaption;
        return w;
    };
    const auto word = [] (const char* text, const char* sum, const char* detail, bool monitoring, bool sumWithWord)
    {
        RingWords w;
        w.word = text;
        w.sumLine = sum;
        w.detail = detail;
        w.monitoring = monitoring;
        w.sumWithWord = sumWithWord;
        return w;
    };
    const Row rows[] = {
        {number ("12", "", "", ""), "12 milliseconds"},
        {number ("12", "Interface 5 ms + plug-ins 7 ms", "", ""), "12 milliseconds, Interface 5 plus plug-ins 7"},
        {number ("9.5", "", "Short", "The long caption"), "9.5 milliseconds. The long caption"},
        {number ("9.5", "", "Short", ""), "9.5 milliseconds. Short"},
        {number ("9", "", "", "A long caption alone is not read"), "9 milliseconds"},
        {word ("Muted", "", "", true, false), "Muted"},
        {word ("Ready", "A + B", "", true, false), "Ready. A plus B"},
        {word ("Ready", "A + B", "", false, false), "Ready"},
        {word ("Ready", "A + B", "", false, true), "Ready. A plus B"},
        {word ("Off", "", "Press M to unmute.", false, false), "Off. Press M to unmute."},
        {word ("", "", "", false, false), ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ (ringSpokenSentence (row.words), row.sentence) << row.sentence;
}

TEST (RingSpoken, ClipWordsOnlyWhileMonitoringAndNeverOnNothing)
{
    EXPECT_EQ (withClipWords ("12 milliseconds", true, true, true), "12 milliseconds. Input clipped");
    EXPECT_EQ (withClipWords ("12 milliseconds", true, false, true), "12 milliseconds. Nearly clipping");
    EXPECT_EQ (withClipWords ("12 milliseconds", true, false, false), "12 milliseconds");
    EXPECT_EQ (withClipWords ("12 milliseconds", false, true, true), "12 milliseconds");
    EXPECT_EQ (withClipWords ("", true, true, false), "");
}
