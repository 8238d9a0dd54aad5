/*
 * Checks how plug-ins are matched to a kind of effect and offered in a menu for replacing it.
 * Names are split into lower-case words and tested against a kind's keywords, which together with
 * the category gives a score; the score orders a short list of indices, and the menu is built from
 * that list and the full plug-in list. Chosen menu ids are finally turned back into indices. An
 * index refers to the plug-in's place in the vector passed in, so the same vector has to serve
 * each step.
 */
#include "ui/sharedwords/PluginCategoryGuess.h"
#include "ui/sharedwords/PluginChoiceMenu.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// Without a key the name serves as one, which is why the tests below can pass plain names as
// recent keys or as the plug-in in use.
SwapPlugin plugin (const juce::String& name, const juce::String& vendor = {}, const juce::String& categories = "Fx",
                   const juce::String& key = {})
{
    return {key.isNotEmpty() ? key : name, name, vendor, categories};
}

bool nameMatches (int kind, const juce::String& name)
{
    // The name goes in twice: as words for starts and ends of words, and as whole lower-case text
    // for phrases such as "pro-q", whose hyphen is lost in the split.
    return nameMatchesKeywords (guessCategory (kind), lowerNameWords (name), name.toLowerCase());
}

// Only the top level is read; a submenu's children need a call of their own.
juce::StringArray textsOf (const std::vector<SwapMenuItem>& items)
{
    juce::StringArray texts;
    for (const auto& item : items)
        texts.add (item.separator ? juce::String ("---") : item.text);
    return texts;
}
} // namespace

TEST (CategoryGuess, NameWords)
{
    EXPECT_EQ (lowerNameWords ("Pro-Q 3"), juce::StringArray ({"pro", "q", "3"}));
    EXPECT_EQ (lowerNameWords ("  ValhallaVintageVerb!! "), juce::StringArray ("valhallavintageverb"));
    EXPECT_TRUE (lowerNameWords ("-- ++ !").isEmpty());
    // Letters outside ASCII have to be kept and made lower case too, here in Greek and Cyrillic,
    // not treated as separators.
    EXPECT_EQ (lowerNameWords (juce::String::fromUTF8 ("\xce\x97\xcf\x87\xcf\x8e 2 \xd0\xad\xd1\x85\xd0\xbe")),
               juce::StringArray (juce::String::fromUTF8 ("\xce\xb7\xcf\x87\xcf\x8e"), juce::String ("2"),
                                  juce::String::fromUTF8 ("\xd1\x8d\xd1\x85\xd0\xbe")));
}

TEST (CategoryGuess, KeywordCases)
{
    struct Case
    {
        int kind;
        const char* name;
        bool matches;
    };
    // Matching depends on where a keyword stands. "Pro Q" fails because its words are "pro" and
    // "q", and neither the phrase "pro-q" nor a word starting with "proq" is there. Kinds 0, 1 and
    // 17 match nothing, even with a name that ends in "verb".
    const Case cases[] = {
        {5, "Pro-Q 3", true},           // the phrase "pro-q"
        {5, "ProQ", true},              // the word start "proq"
        {5, "Pro Q", false},            // neither
        {2, "XVerb", true},             // a longer word ending in "verb"
        {2, "Verb", true},              // the word start, not the word end
        {9, "L2 Ultramaximizer", true}, // the word start "l2"
        {9, "Ultramaxim", false},       // "maxim" only inside a word
        {9, "Maxim", true},
        {13, "Auto-Pan", true},  // the phrase
        {14, "Lo-Fi Box", true}, // only as a phrase
        {4, "Pro-C 2", true},
        {4, "Echo", false},
        {0, "Reverb", false},
        {1, "Reverb", false},
        {17, "Reverb", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ (nameMatches (c.kind, c.name), c.matches) << c.kind << " " << c.name;

    EXPECT_TRUE (guessCategory (0).categoryWord.isEmpty());
    EXPECT_TRUE (guessCategory (1).wordStarts.isEmpty());
    EXPECT_EQ (guessCategory (12).categoryWord, "Dynamics");

    // The compressor gives way to the gate's words; the gate itself skips its own.
    EXPECT_TRUE (matchesOtherDynamicsKind (4, lowerNameWords ("Gatekeeper"), "gatekeeper"));
    EXPECT_FALSE (matchesOtherDynamicsKind (10, lowerNameWords ("Gatekeeper"), "gatekeeper"));
    EXPECT_TRUE (matchesOtherDynamicsKind (10, lowerNameWords ("Big Limit"), "big limit"));
}

TEST (PluginMenu, FitScores)
{
    // Scores add up as 2 for the name and 1 for the category. Pro-C 2 gets 3 as kind 4, but 0 as
    // kind 9 although the category is Dynamics, because its name belongs to another dynamics kind.
    const auto proC = plugin ("FabFilter Pro-C 2", "FabFilter", "Fx|Dynamics");
    EXPECT_EQ (fitsEffectKind (4, proC), 3);
    EXPECT_EQ (fitsEffectKind (9, proC), 0);

    // The category is compared without regard to case or outer spaces. When the name says nothing,
    // Dynamics alone counts for kind 4 and not for 9, 10 or 12.
    const auto plain = plugin ("Thing", "Acme", "Fx | dynamics ");
    EXPECT_EQ (fitsEffectKind (4, plain), 1);
    EXPECT_EQ (fitsEffectKind (9, plain), 0);
    EXPECT_EQ (fitsEffectKind (10, plain), 0);
    EXPECT_EQ (fitsEffectKind (12, plain), 0);

    // A name that points to another dynamics kind cancels the category point: "Limitless" starts
    // with "limit", so it leaves kind 4 with 0 and gives kind 9 the full 3.
    EXPECT_EQ (fitsEffectKind (4, plugin ("Limitless", "Acme", "Fx|Dynamics")), 0);
    EXPECT_EQ (fitsEffectKind (9, plugin ("Limitless", "Acme", "Fx|Dynamics")), 3);
    EXPECT_EQ (fitsEffectKind (2, plugin ("Hall of Fame", "Acme", "Fx")), 2);
    EXPECT_EQ (fitsEffectKind (2, plugin ("Space", "Acme", "Reverb")), 3);
    EXPECT_EQ (fitsEffectKind (2, plugin ("Blank", "Acme", "Fx|Reverb")), 1);
    EXPECT_EQ (fitsEffectKind (0, plugin ("Reverb", "Acme", "Reverb")), 0);
}

TEST (PluginMenu, ShortList)
{
    const std::vector<SwapPlugin> plugins = {
        plugin ("Zeta Comp", "B", "Dynamics"),  // 3
        plugin ("Glue", "A", "Fx"),             // 2
        plugin ("Bus", "A", "Fx"),              // 2
        plugin ("Thing", "A", "Dynamics"),      // 1
        plugin ("alpha comp", "Z", "Dynamics"), // 3
        plugin ("Echo", "A", "Delay"),          // 0
    };
    // Higher scores come first and names break ties without regard to case, so "alpha comp" (4)
    // precedes "Zeta Comp" (0). Of the two that score 2, "Bus" (2) sorts before "Glue" (1) and
    // takes the last of three places.
    EXPECT_EQ (pluginsForKind (4, plugins, {}, 3), (std::vector<std::size_t>{4, 0, 2}));

    // Recent keys first; one that no longer fits is skipped, one listed twice counts once.
    EXPECT_EQ (pluginsForKind (4, plugins, {"Thing", "Echo", "Thing"}, 3), (std::vector<std::size_t>{3, 4, 0}));
    EXPECT_EQ (pluginsForKind (4, plugins, {}, 1), (std::vector<std::size_t>{4}));
    EXPECT_TRUE (pluginsForKind (4, {}, {"x"}, 3).empty());

    // Equal score and name: the maker decides.
    const std::vector<SwapPlugin> twins = {plugin ("Comp", "Zed", "Fx"), plugin ("comp", "Abe", "Fx")};
    EXPECT_EQ (pluginsForKind (4, twins, {}, 3), (std::vector<std::size_t>{1, 0}));
}

TEST (PluginMenu, MakerLabels)
{
    // The maker is added only when another listed plug-in has the same name, ignoring case, and a
    // blank maker adds nothing.
    const std::vector<SwapPlugin> plugins = {plugin ("Comp", "Zed"), plugin ("COMP", "Abe"), plugin ("Solo", "Abe"),
                                             plugin ("Comp", "")};
    EXPECT_EQ (pluginMenuGroups (plugins, {0, 1, 2, 3}),
               juce::StringArray ({"Comp (Zed)", "COMP (Abe)", "Solo", "Comp"}));
    // Clashes are looked for among the listed indices only, so without number 1 the first "Comp"
    // needs no maker.
    EXPECT_EQ (pluginMenuGroups (plugins, {0, 2}), juce::StringArray ({"Comp", "Solo"}));
}

TEST (PluginMenu, TheMenu)
{
    const std::vector<SwapPlugin> plugins = {plugin ("Pro-R", "FabFilter", "Reverb"),
                                             plugin ("Vintage Verb", "Valhalla"), plugin ("Gain", ""),
                                             plugin ("abc Room", "Acme")};
    // "abc Room" and "Vintage Verb" match by name and sort alphabetically; "Pro-R" matches by
    // category alone and comes last. "Gain" doesn't fit and is left out.
    const auto shortList = pluginsForKind (2, plugins, {}, 3);
    const auto menu = pluginChoiceMenu (2, plugins, shortList, "Reverb", "Vintage Verb");
    EXPECT_EQ (textsOf (menu), juce::StringArray ({"Back to HALVERIN's Reverb", "---", "abc Room", "Vintage Verb",
                                                   "Pro-R", "---", "All your reverb plug-ins", "All plug-ins"}));
    EXPECT_EQ (menu[0].id, backToOwnEffectId);
    EXPECT_EQ (menu[1].id, 0);
    // An id is a base plus the index: 1000 for the short list, 100000 for the fitting submenu and
    // 200000 for the full one. One plug-in can thus appear in all three places with different ids.
    // Separators and submenu headings carry 0.
    EXPECT_EQ (menu[2].id, 1003);
    EXPECT_EQ (menu[3].id, 1001);
    EXPECT_EQ (menu[4].id, 1000);
    EXPECT_TRUE (menu[3].ticked);
    EXPECT_FALSE (menu[2].ticked);

    const auto& fitting = menu[6].children;
    // This submenu is sorted by name without regard to score, unlike the short list above.
    EXPECT_EQ (textsOf (fitting), juce::StringArray ({"abc Room", "Pro-R", "Vintage Verb"}));
    EXPECT_EQ (fitting[0].id, 100003);
    EXPECT_EQ (menu[6].id, 0);

    const auto& all = menu[7].children;
    // Plug-ins without a maker are gathered in a group that stands before the alphabetical makers.
    EXPECT_EQ (textsOf (all), juce::StringArray ({"Other makers", "Acme", "FabFilter", "Valhalla"}));
    EXPECT_EQ (all[0].children[0].text, "Gain");
    EXPECT_EQ (all[0].children[0].id, 200002);
    EXPECT_TRUE (all[3].children[0].ticked);

    // Nothing installed: only the way back.
    EXPECT_EQ (textsOf (pluginChoiceMenu (2, {}, {}, "Reverb", {})),
               juce::StringArray ({"Back to HALVERIN's Reverb", "---"}));
    // With no effect name there is no way back to offer either, so not even a separator is left.
    EXPECT_TRUE (pluginChoiceMenu (2, {}, {}, {}, {}).empty());
    // A stale short list never names a plug-in that isn't there.
    const auto stale = pluginChoiceMenu (5, plugins, {9}, {}, {});
    EXPECT_EQ (textsOf (stale), juce::StringArray ("All plug-ins"));
}

TEST (PluginMenu, AnswersToIndices)
{
    struct Case
    {
        int id, index;
    };
    // The cases sit on both ends of each id range: 99999 is still in the first and gives 99999 -
    // 1000 = 98999, while 100000 starts the next at 0. Ids below 1000 name no plug-in and give -1.
    for (const auto& c :
         {Case{1000, 0}, Case{1001, 1}, Case{99999, 98999}, Case{100000, 0}, Case{100005, 5}, Case{199999, 99999},
          Case{200000, 0}, Case{200007, 7}, Case{999, -1}, Case{900, -1}, Case{0, -1}, Case{-5, -1}})
        EXPECT_EQ (menuItemIndex (c.id), c.index) << c.id;
}
