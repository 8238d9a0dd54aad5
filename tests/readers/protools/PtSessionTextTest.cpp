/*
 * Tests the parser of the text Pro Tools exports, from single lines up to whole listings.
 * sessionTextHeading and sessionTextKeyLine are checked on lines alone, splitProToolsInsert on
 * single insert entries, and parseProToolsSessionText on complete texts whose plug-ins and tracks
 * are then looked up by name. The English and German samples share a layout but differ in their
 * key words, which shows what the parser may rest on.
 */
#include "readers/protools/ProToolsSessionText.h"

#include "readers/stockstates/ParamKey.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// The layout Pro Tools exports: letter-spaced headings, tab columns, "KEY:\tvalue" lines.
const char* const englishText =
    "SESSION NAME:\tSong\r\n"
    "SAMPLE RATE:\t48000.000000\r\n"
    "\r\n"
    "P L U G - I N S   L I S T I N G\r\n"
    "MANUFACTURER            \tPLUG-IN NAME             \tVERSION         \tFORMAT          \tSTEMS\tNUMBER OF "
    "INSTANCES\r\n"
    "Avid Technology         \tEQ3 7-Band               \t12.0.0          \tAAX Native      \tMono / Mono\t1\r\n"
    "                        \tDyn3 Compressor/Limiter  \t12.0.0          \tAAX Native      \tMono / Mono\t1\r\n"
    "FabFilter               \tPro-Q 3                  \t3.21            \tAAX Native      \tStereo / Stereo\t1\r\n"
    "\r\n"
    "T R A C K   L I S T I N G\r\n"
    "TRACK NAME:\tLead Vox\r\n"
    "COMMENTS:\tsung at\r\n"
    "ABBEY ROAD\r\n"
    "\r\n"
    "second take\r\n"
    "USER DELAY:\t0 Samples\r\n"
    "STATE: \r\n"
    "PLUG-INS: \tEQ3 7-Band (mono)\tDyn3 Compressor/Limiter (mono)\t\t\t\r\n"
    "CHANNEL \tEVENT   \tCLIP NAME                     \tSTART TIME    \tEND TIME\r\n"
    "1       \t1       \tLead Vox_01                   \t00:00:01:00   \t00:00:09:00\r\n"
    "\r\n"
    "TRACK NAME:\tBass (Stereo)\r\n"
    "COMMENTS:\t\r\n"
    "USER DELAY:\t0 Samples\r\n"
    "PLUG-INS: \tPro-Q 3 (stereo)\r\n"
    "\r\n"
    "TRACK NAME:\tDry\r\n"
    "COMMENTS:\t\r\n"
    "USER DELAY:\t0 Samples\r\n"
    "PLUG-INS: \r\n";

// Differs from the English text in more than its words: plain line feeds, no columns for stems or
// instances, and no space after the key of the insert line.
const char* const germanText = "P L U G - I N - L I S T E\n"
                               "HERSTELLER\tPLUG-IN-NAME\tVERSION\tFORMAT\n"
                               "Avid Technology\tEQ3 7-Band\t12.0.0\tAAX Native\n"
                               "\n"
                               "S P U R E N L I S T E\n"
                               "SPURNAME:\tGitarre\n"
                               "KOMMENTARE:\t\n"
                               "BENUTZERVERZÖGERUNG:\t0 Samples\n"
                               "EINSCHÜBE:\tEQ3 7-Band\tMod Delay III (mono/stereo)\n";
} // namespace

TEST (PtSessionText, ReadsBothListings)
{
    const auto text = parseProToolsSessionText (englishText);
    EXPECT_TRUE (text.hasPluginListing);
    EXPECT_TRUE (text.hasTrackListing);

    ASSERT_EQ (text.plugins.size(), 3u);
    EXPECT_EQ (text.plugins[1].maker, "Avid Technology"); // an empty maker column carries the one above
    EXPECT_EQ (text.plugins[1].name, "Dyn3 Compressor/Limiter");
    EXPECT_EQ (text.plugins[2].maker, "FabFilter");

    ASSERT_EQ (text.tracks.size(), 3u);
    EXPECT_EQ (text.tracks[0].inserts, juce::StringArray ("EQ3 7-Band (mono)", "Dyn3 Compressor/Limiter (mono)"));
    EXPECT_EQ (text.tracks[1].name, "Bass (Stereo)");
    // An insert line with nothing on it differs from no such line at all: hasInsertLine is true
    // and the list is empty.
    EXPECT_TRUE (text.tracks[2].hasInsertLine);
    EXPECT_TRUE (text.tracks[2].inserts.isEmpty());

    // The look-ups return pointers into text, here to tracks[1], and hold only as long as it does.
    // Bass finds Bass (Stereo), so a format in brackets at the end doesn't hinder a match.
    EXPECT_EQ (text.findTrack ("Bass"), &text.tracks[1]);
    EXPECT_EQ (text.findPlugin ("eq3 7-band"), &text.plugins[0]);
    EXPECT_EQ (text.findPlugin ("Pro Q3"), &text.plugins[2]);
    EXPECT_EQ (text.findPlugin ("Pro-R"), nullptr);
}

TEST (PtSessionText, UpperCaseCommentLine)
{
    // "ABBEY ROAD" and the blank line inside the first track's comment end neither the listing nor the track.
    const auto text = parseProToolsSessionText (englishText);
    ASSERT_EQ (text.tracks.size(), 3u);
    EXPECT_EQ (text.tracks[0].name, "Lead Vox");
    EXPECT_TRUE (text.tracks[0].hasInsertLine);
    EXPECT_EQ (text.tracks[0].inserts.size(), 2);
}

TEST (PtSessionText, BlankCommentLineKeepsEveryTrack)
{
    // Three line feeds after COMMENTS: leave two blank lines inside the track, which must not end
    // the listing before its insert line and the second track.
    const auto text = parseProToolsSessionText (
        "T R A C K   L I S T I N G\n"
        "TRACK NAME:\tOne\nCOMMENTS:\t\n\n\nUSER DELAY:\t0 Samples\nPLUG-INS: \tMaxim (mono)\n"
        "TRACK NAME:\tTwo\nCOMMENTS:\tx\nUSER DELAY:\t0 Samples\nPLUG-INS: \t\n");
    ASSERT_EQ (text.tracks.size(), 2u);
    EXPECT_EQ (text.tracks[0].inserts, juce::StringArray ("Maxim (mono)"));
    EXPECT_EQ (text.tracks[1].name, "Two");
}

TEST (PtSessionText, GermanHeadingsAndAnUnknownInsertKey)
{
    const auto text = parseProToolsSessionText (germanText);
    EXPECT_TRUE (text.hasPluginListing);
    ASSERT_EQ (text.tracks.size(), 1u);
    EXPECT_EQ (text.tracks[0].name, "Gitarre");
    EXPECT_TRUE (text.tracks[0].hasInsertLine);
    EXPECT_EQ (text.tracks[0].inserts, juce::StringArray ("EQ3 7-Band", "Mod Delay III (mono/stereo)"));
}

TEST (PtSessionText, HeadingsNeedSpacedCapitalsAndTheListingFallsBack)
{
    const struct
    {
        const char* line;
        const char* name;
    } cases[] = {
        {"T R A C K   L I S T I N G", "TRACKLISTING"},
        {"  P L U G - I N - L I S T E  ", "PLUG-IN-LISTE"},
        {"TRACKLISTING", ""},
        {"ABBEY ROAD", ""},
        {"T r a c k", ""},
        {"A B", ""},
        {"T I M E : 1", ""},
        {"1 2 3 4 5 A", ""},
    };
    // An empty name means no heading. Spaces fall away and hyphens stay, so the spaced German line
    // becomes PLUG-IN-LISTE. Unspaced or lower-case words, two letters alone, and the lines with
    // digits or a colon are refused.
    for (const auto& c : cases)
        EXPECT_EQ (sessionTextHeading (c.line), c.name) << c.line;

    // O T H E R is the only spaced heading; the plain TRACKLISTING line isn't one, and still track
    // A is found.
    const auto text =
        parseProToolsSessionText ("O T H E R\nTRACKLISTING\nTRACK NAME:\tA\nCOMMENTS:\t\nUSER DELAY:\t0\n");
    ASSERT_TRUE (text.hasTrackListing);
    ASSERT_EQ (text.tracks.size(), 1u);
    EXPECT_FALSE (text.tracks[0].hasInsertLine);

    EXPECT_FALSE (parseProToolsSessionText ("nothing here\n").hasTrackListing);
}

TEST (PtSessionText, KeyLines)
{
    const struct
    {
        const char* line;
        bool isKey;
        const char* key;
        const char* value;
    } cases[] = {
        {"TRACK NAME:\tLead", true, "TRACK NAME:", "Lead"},
        {"STATE:", true, "STATE:", ""},
        {"PLUG-INS: \t EQ", true, "PLUG-INS:", "EQ"},
        {"12:30", false, "", ""},
        {":\tvalue", false, "", ""},
        {"A\tB: c", false, "", ""},
        {"0123456789012345678901234567890123456789012345678: x", false, "", ""},
        {"012345678901234567890123456789012345678901234567: x", true,
         "012345678901234567890123456789012345678901234567:", "x"},
    };
    // The key keeps its colon and the value loses the blanks around it. Digits may form a key, so
    // 12:30 isn't refused for those, but its colon is followed directly by text. 48 characters
    // before the colon are accepted and 49 are not; a tab before the colon rules a line out.
    for (const auto& c : cases)
    {
        const auto key = sessionTextKeyLine (c.line);
        ASSERT_EQ (key.has_value(), c.isKey) << c.line;
        if (key)
        {
            EXPECT_EQ (key->first, c.key);
            EXPECT_EQ (key->second, c.value);
        }
    }
}

TEST (PtSessionText, InsertFormatsAndTrackLookUps)
{
    const struct
    {
        const char* entry;
        const char* name;
        const char* format;
    } cases[] = {
        {"EQ3 7-Band (mono)", "EQ3 7-Band", "mono"},
        {" Pro-Q 3 (Mono/Stereo) ", "Pro-Q 3", "mono/stereo"},
        {"Plug (x64)", "Plug (x64)", ""},
        {"(5.1)", "(5.1)", ""},
        {"Verb (7.1.2)", "Verb", "7.1.2"},
        {"Amb (1st Order Ambisonics)", "Amb", "1st order ambisonics"},
        {"Odd (mono/)", "Odd (mono/)", ""},
        {"Dots (.)", "Dots (.)", ""},
    };
    // A bracket is split off only if it follows a name and holds a known channel format, which
    // comes back in lower case. (5.1) alone has no name before it, and in mono/ the part after the
    // slash is missing, so both stay whole.
    for (const auto& c : cases)
    {
        const auto [name, format] = splitProToolsInsert (c.entry);
        EXPECT_EQ (name, c.name) << c.entry;
        EXPECT_EQ (format, c.format) << c.entry;
    }

    const auto text = parseProToolsSessionText ("T R A C K   L I S T I N G\n"
                                                "TRACK NAME:\tvox\nA:\t\nB:\t\n\nTRACK NAME:\tVOX\nA:\t\nB:\t\n");
    ASSERT_EQ (text.tracks.size(), 2u);
    EXPECT_EQ (text.findTrack ("vox"), &text.tracks[0]);
    // Vox matches vox and VOX only when case is ignored, and equally well, so neither is chosen;
    // an exact match like vox wins over the other.
    EXPECT_EQ (text.findTrack ("Vox"), nullptr);
    // Keeps ASCII letters and digits and lowers their case; the Ä is dropped, not turned into an
    // a.
    EXPECT_EQ (letterDigitKey ("Pro-Q 3 (Ä)"), "proq3");
}
