#include "ui/facepieces/TipLine.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven::ui;

// The tip beside the ring keeps whole sentences: one that does not fit loses its last ones.
TEST (Walk, ATipThatDoesNotFitLosesItsLastSentencesEndingWithAFullStop)
{
    const juce::String three = "Close the window. HALVERIN keeps following your DAW. To quit, press Ctrl+Q, or Quit "
                               "HALVERIN in Settings.";
    const auto width = 200.0f;
    ASSERT_GT (tipLineCount (three, width), 2);

    // Allowed heights against what stays: a fitting tip is whole; a long one keeps the most
    // sentences that fit, and a first sentence stays however little room there is.
    EXPECT_EQ (fitTipSentences (three, width, 128.0f), three);
    for (const auto allowed : {32.0f, 16.0f, 0.0f})
    {
        const auto fitted = fitTipSentences (three, width, allowed);
        EXPECT_TRUE (fitted.endsWith (".")) << allowed;
        EXPECT_TRUE (three.startsWith (fitted.dropLastCharacters (1))) << fitted;
        EXPECT_LT (fitted.length(), three.length()) << allowed;
        const bool fits = (float)tipLineCount (fitted, width) * 16.0f <= allowed + 0.5f;
        EXPECT_TRUE (fits || !fitted.contains (". ")) << allowed << " " << fitted;
        // One more sentence would not have fitted.
        const auto next = three.indexOf (fitted.length(), ". ");
        const auto more = next < 0 ? three : three.substring (0, next + 1);
        EXPECT_GT ((float)tipLineCount (more, width) * 16.0f, allowed + 0.5f) << more;
    }
    EXPECT_EQ (fitTipSentences (three, width, 0.0f), "Close the window.");
    EXPECT_EQ (fitTipSentences ({}, width, 32.0f), "");
    EXPECT_EQ (tipLineCount ({}, width), 0);
    EXPECT_EQ (tipLineCount ("Short.", width), 1);
}
