#include "app/base/JsonParser.h"
#include "tests/support/TemporaryHome.h"
#include "tests/ui/windowtexts/RunProgram.h"
#include "ui/windowtexts/DawPage.h"
#include "ui/windowtexts/FactsJson.h"
#include "ui/windowtexts/WindowTextsBuild.h"
#include "ui/windowtexts/WindowTextsJson.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
const juce::File scenarioFolder (HALVERIN_TEXT_SCENARIOS);

juce::var readJson (const juce::File& file)
{
    juce::var parsed;
    const auto result = parseJson (file.loadFileAsString(), parsed);
    EXPECT_TRUE (result.wasOk()) << file.getFullPathName() << ": " << result.getErrorMessage();
    return parsed;
}

// "steps.0.title" walked through the texts' JSON; void when the path leads nowhere.
juce::var at (const juce::var& root, const juce::String& path)
{
    auto value = root;

    for (const auto& part : juce::StringArray::fromTokens (path, ".", ""))
    {
        if (value.isArray())
        {
            const int index = part.getIntValue();
            if (!part.containsOnly ("0123456789") || index >= value.size())
                return {};
            value = value[index];
        }
        else if (value.isObject())
        {
            if (!value.hasProperty (part))
                return {};
            value = value[juce::Identifier (part)];
        }
        else
            return {};
    }

    return value;
}

TolvenWindowFacts factsOf (const juce::var& scenario)
{
    TolvenWindowFacts facts;
    fromVar (scenario["facts"], facts);

    if (const auto page = scenario["dawPage"]; page.isObject())
    {
        DawPageFacts pageFacts;
        pageFacts.dawId = page["dawId"].toString();
        pageFacts.units = page.getProperty ("units", 2);
        pageFacts.linked = page.getProperty ("linked", false);
        facts.dawPageSteps = dawPageSteps (pageFacts);
    }

    return facts;
}

juce::String run (const juce::StringArray& command, int& exitCode)
{
    return test::runProgram (command, exitCode);
}
} // namespace

TEST (WindowTexts, GoldenScenarios)
{
    const auto files = scenarioFolder.findChildFiles (juce::File::findFiles, false, "*.json");
    ASSERT_GE (files.size(), 7);

    for (const auto& file : files)
    {
        SCOPED_TRACE (file.getFileName().toStdString());
        const auto scenario = readJson (file);
        const auto texts = toVar (windowTexts (factsOf (scenario)));
        auto* expect = scenario["expect"].getDynamicObject();
        ASSERT_NE (expect, nullptr);

        for (const auto& property : expect->getProperties())
        {
            const auto path = property.name.toString();
            const auto got = at (texts, path);
            const auto& want = property.value;

            if (want.isArray())
                EXPECT_EQ (got.isArray() ? got.size() : -1, want.size()) << path;
            else if (want.isBool())
                EXPECT_EQ ((bool)got, (bool)want) << path;
            else if (want.isInt() || want.isInt64() || want.isDouble())
                EXPECT_DOUBLE_EQ ((double)got, (double)want) << path;
            else
                EXPECT_EQ (got.toString(), want.toString()) << path;
        }
    }
}

TEST (WindowTexts, TheProbeWritesTextsJqReads)
{
    test::TemporaryHome home;
    const auto scenario = readJson (scenarioFolder.getChildFile ("vocal-playing.json"));
    const auto factsFile = home.home().getChildFile ("facts.json");
    ASSERT_TRUE (factsFile.replaceWithText (factsJson (factsOf (scenario))));

    const auto probe =
        juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("texts_probe");
    int exitCode = -1;
    const auto out = run ({probe.getFullPathName(), factsFile.getFullPathName()}, exitCode);
    ASSERT_EQ (exitCode, 0) << out;

    const auto textsFile = home.home().getChildFile ("texts.json");
    ASSERT_TRUE (textsFile.replaceWithText (out));
    const auto jq =
        run ({"/usr/bin/jq", "-r", ".header.title,.delayNumber,.page", textsFile.getFullPathName()}, exitCode);
    EXPECT_EQ (exitCode, 0);
    EXPECT_EQ (jq, "Vocal\n4.3\n3\n");
}
