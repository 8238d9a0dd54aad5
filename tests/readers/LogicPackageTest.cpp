/*
 * Writes project packages into a temporary home and reads them from disk, to check everything
 * around the project data: which alternative is opened, what the property lists add, and when a
 * failed read is tried again. Package builds the folders and files, and its trackOf turns a result
 * into one string to compare. CountedPauses replaces the reader's sleep and clock, so that retries
 * can be counted without waiting. The tests write their files first and then read either the
 * package folder or the ProjectData file inside it.
 */
#include "readers/ProjectFiles.h"
#include "readers/ReadProjectFile.h"
#include "tests/readers/LogicTestProjects.h"
#include "tests/support/PropertyListWriters.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;
using test::Builder;

namespace
{
// A package in a temporary home, with alternatives whose project data names one track each.
struct Package
{
    // Must stay above folder: members are initialised in the order of their declaration, and
    // folder's initialiser asks this one for its path.
    test::TemporaryHome home;
    juce::File folder = home.home().getChildFile ("Music/Song.logicx");

    // Folder names have at least three digits: 1 becomes "001", while 1234 is longer than the
    // padding and stays "1234".
    juce::File alternative (int number) const
    {
        return folder.getChildFile ("Alternatives").getChildFile (juce::String (number).paddedLeft ('0', 3));
    }

    // Returns the ProjectData file, so that a test can overwrite it or read it directly. The
    // single track's name tells the alternatives apart in a result.
    juce::File addAlternative (int number, const std::string& trackName) const
    {
        const auto data = alternative (number).getChildFile ("ProjectData");
        EXPECT_TRUE (data.getParentDirectory().createDirectory());
        const auto bytes = Builder().namedTrack ({1, 64}, trackName, 0).build();
        EXPECT_TRUE (data.replaceWithData (bytes.getData(), bytes.getSize()));
        return data;
    }

    // The literal keeps the types of its values, which matters to the tests: 1 is an integer and
    // '1' a string, and the reader treats them differently. With binary set to false the list is
    // written as XML.
    void writeInformation (const juce::String& pythonLiteral, bool binary = true) const
    {
        EXPECT_TRUE (test::writePlistlibFile (folder.getChildFile ("Resources/ProjectInformation.plist"), pythonLiteral,
                                              binary));
    }

    // Folds success and failure into one string, so one comparison covers both. A successful read
    // without tracks also gives "error: ", followed by whatever the error holds, and so can't pass
    // for a track name.
    juce::String trackOf (const ReadResult& result) const
    {
        return result.ok && !result.project.tracks.empty() ? result.project.tracks[0].name : "error: " + result.error;
    }
};

// Pauses that are counted, not slept, and a clock the test sets.
struct CountedPauses
{
    int pauses = 0;
    int totalMilliseconds = 0;
    // Stands still unless a test sets it, however many attempts the reader makes.
    juce::Time now = juce::Time::getCurrentTime();
    // May stay empty. It runs after the count is raised, so a callback that sees 5 is inside the
    // fifth pause, before the sixth attempt.
    std::function<void()> onPause;

    // Both functions hold a pointer to this object, so it has to outlive the read they are passed
    // to.
    LogicProjectReader::Pacing pacing()
    {
        return {[this] (int milliseconds)
                {
                    ++pauses;
                    totalMilliseconds += milliseconds;
                    if (onPause)
                        onPause();
                },
                [this] { return now; }};
    }
};
// A read whose retries, if any, don't sleep.
ReadResult readQuickly (const juce::File& file)
{
    // The tests write their files moments before this call, so a failing read may count as one
    // that met a save in progress. The pause does nothing, which keeps the error cases fast.
    return LogicProjectReader::readFile (file, {ReadOptions::readEveryTrack}, {[] (int) {}, {}});
}
} // namespace

TEST (LogicPackage, TheOpenAlternative)
{
    // An integer ActiveVariant decides, and if its folder is missing that is an error even though
    // others exist. A string or a missing list doesn't decide; the folders are then counted, and
    // exactly one is accepted. So '1' beside 000 alone gives "Alt 0", but beside 000 and 001 it
    // gives an error.
    const struct
    {
        const char* why;
        const char* information; // nullptr: no information list
        std::vector<int> alternatives;
        const char* answer;
    } cases[] = {
        {"ActiveVariant 1 beside 000", "{'ActiveVariant': 1}", {0, 1}, "Alt 1"},
        {"ActiveVariant 1 in XML", "xml:{'ActiveVariant': 1}", {0, 1}, "Alt 1"},
        {"a string 1 with two alternatives",
         "{'ActiveVariant': '1'}",
         {0, 1},
         "error: it has several alternatives and doesn't say which one is open"},
        {"a string 1 with one alternative", "{'ActiveVariant': '1'}", {0}, "Alt 0"},
        {"ActiveVariant 3 is missing",
         "{'ActiveVariant': 3}",
         {0, 1},
         "error: the alternative Logic Pro has open is missing from it"},
        {"no information list and one alternative", nullptr, {0}, "Alt 0"},
        {"no alternatives", nullptr, {}, "error: it holds no project data"},
        {"a four-digit alternative", "{'ActiveVariant': 1234}", {0, 1234}, "Alt 1234"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        Package package;
        ASSERT_TRUE (package.folder.createDirectory());

        for (const auto number : c.alternatives)
            package.addAlternative (number, "Alt " + std::to_string (number));

        if (c.information != nullptr)
        {
            const juce::String information (c.information);
            // The "xml:" prefix is a mark of this table and not part of the literal, so its four
            // characters are cut off before writing.
            const auto xml = information.startsWith ("xml:");
            package.writeInformation (xml ? information.substring (4) : information, !xml);
        }

        const auto result = readQuickly (package.folder);
        EXPECT_EQ (package.trackOf (result), c.answer);

        // Without an information list no application version is known, and savedBy falls back on
        // the file format.
        if (result.ok && c.information == nullptr)
        {
            EXPECT_EQ (result.project.savedBy, "Logic Pro (file format 2500)");
        }
    }

    Package missing;
    // Filled beforehand to show that logicProjectData replaces an earlier error instead of leaving
    // it.
    juce::String error = "left over";
    EXPECT_EQ (logicProjectData (missing.folder, error), juce::File());
    EXPECT_EQ (error, "the project is not there");
    EXPECT_EQ (readQuickly (missing.folder).error, "the file is not there");
    EXPECT_EQ (readQuickly (missing.folder.getChildFile ("Alternatives/000/ProjectData")).error,
               "the file is not there");
}

TEST (LogicPackage, AnInformationListOverTheLimitIsNotRead)
{
    Package package;
    package.addAlternative (0, "Alt 0");
    package.addAlternative (1, "Alt 1");
    package.writeInformation ("{'ActiveVariant': 1}", false);

    const auto info = package.folder.getChildFile ("Resources/ProjectInformation.plist");
    juce::MemoryBlock bytes;
    ASSERT_TRUE (info.loadFileAsData (bytes));
    // Fills the file up to 1048577 bytes, one more than 1 MiB. Blanks after the root element leave
    // the XML well-formed, so size is the one reason not to read it; this is why the list is
    // written as XML. Had it been read, its ActiveVariant would have chosen "Alt 1".
    const auto blanks = (size_t)1048577 - bytes.getSize();
    bytes.append (juce::String::repeatedString (" ", (int)blanks).toRawUTF8(), blanks);
    ASSERT_TRUE (info.replaceWithData (bytes.getData(), bytes.getSize()));

    // Chosen by listing, which finds two.
    EXPECT_EQ (readQuickly (package.folder).error, "it has several alternatives and doesn't say which one is open");
}

TEST (LogicPackage, SavedByAndTempo)
{
    // Tempos from 5 to 999 are accepted, both ends included. Outside that range, or as a string,
    // the value is ignored: the tempo stays at 120 and tempoKnown is false, so a caller can tell
    // the default from a real 120.
    const struct
    {
        const char* metaData;
        double tempo;
        bool known;
    } cases[] = {
        {"{'BeatsPerMinute': 4.5}", 120.0, false}, {"{'BeatsPerMinute': 1000}", 120.0, false},
        {"{'BeatsPerMinute': 5}", 5.0, true},      {"{'BeatsPerMinute': 999}", 999.0, true},
        {"{'BeatsPerMinute': 97.5}", 97.5, true},  {"{'BeatsPerMinute': '97'}", 120.0, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.metaData);
        Package package;
        const auto data = package.addAlternative (0, "Alt 0");
        package.writeInformation ("{'ActiveVariant': 0, 'LastSavedFrom': 'Logic Pro 11.1.2'}");
        ASSERT_TRUE (
            test::writePlistlibFile (package.alternative (0).getChildFile ("MetaData.plist"), c.metaData, true));

        // Given the inner ProjectData file, the reader has to find its way back to the same two
        // property lists as it does from the package folder.
        for (const auto& file : {package.folder, data})
        {
            const auto result = LogicProjectReader::readFile (file, {});
            ASSERT_TRUE (result.ok) << result.error;
            EXPECT_EQ (result.project.savedBy, "Logic Pro 11.1.2");
            EXPECT_DOUBLE_EQ (result.project.tempo, c.tempo);
            EXPECT_EQ (result.project.tempoKnown, c.known);
        }
    }
}

TEST (LogicPackage, TracksCountedButNotFoundAreNoEmptyProject)
{
    // The count serves as a check on an empty result. It makes an error when it is an integer
    // above 0 and no track was found; with one track found, a count of 9 is not held against the
    // read. A string or a missing count leaves an empty project valid.
    const struct
    {
        const char* metaData;
        bool withTrack;
        const char* error;
    } cases[] = {
        {"{'NumberOfTracks': 9}", false,
         "HALVERIN found no tracks in Logic Pro's project, though Logic Pro counts 9 in it"},
        {"{'NumberOfTracks': 9}", true, ""},
        {"{'NumberOfTracks': 0}", false, ""},
        {"{'NumberOfTracks': '9'}", false, ""},
        {"{'BeatsPerMinute': 120}", false, ""},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.metaData);
        Package package;
        const auto data = package.alternative (0).getChildFile ("ProjectData");
        ASSERT_TRUE (data.getParentDirectory().createDirectory());
        // A strip and a track whose environment object is on no strip: nothing to join.
        const auto bytes = c.withTrack ? Builder().namedTrack ({1, 64}, "Vox", 0).build()
                                       : Builder().strip ({1, 64}).envObject ({1, 7, "Off"}).track ({0, 7}).build();
        ASSERT_TRUE (data.replaceWithData (bytes.getData(), bytes.getSize()));
        package.writeInformation ("{'ActiveVariant': 0}");
        ASSERT_TRUE (
            test::writePlistlibFile (package.alternative (0).getChildFile ("MetaData.plist"), c.metaData, true));

        const auto result = readQuickly (package.folder);
        // An empty error text in the table means that the read should succeed.
        EXPECT_EQ (result.ok, *c.error == 0);
        EXPECT_EQ (result.error, c.error);
        EXPECT_EQ (result.project.tracks.size(), c.withTrack ? 1u : 0u);
    }
}

TEST (LogicPackage, AProjectBeingSavedIsReadAgain)
{
    Package package;
    const auto data = package.addAlternative (0, "Alt 0");
    const auto good = Builder().namedTrack ({1, 64}, "Saved", 0).build();
    ASSERT_TRUE (data.replaceWithText ("half-written"));

    // Written a second ago: six attempts, five pauses of 250 ms, the last attempt's answer.
    {
        CountedPauses pauses;
        // Set from the file's own modification time, so the file is one second old at each attempt
        // and the retries run to their limit.
        pauses.now = data.getLastModificationTime() + juce::RelativeTime::seconds (1);
        const auto result = LogicProjectReader::readFile (package.folder, {}, pauses.pacing());
        EXPECT_EQ (result.error, "it is not a project Logic Pro saved");
        EXPECT_EQ (pauses.pauses, 5);
        EXPECT_EQ (pauses.totalMilliseconds, 1250);
    }

    // The file is whole by the sixth attempt: its tracks come back.
    {
        CountedPauses pauses;
        pauses.now = data.getLastModificationTime() + juce::RelativeTime::seconds (1);
        // The good data arrives in the last pause, so the sixth attempt is the one that can
        // succeed. One attempt fewer would return the error.
        pauses.onPause = [&]
        {
            if (pauses.pauses == 5)
                data.replaceWithData (good.getData(), good.getSize());
        };
        const auto result = LogicProjectReader::readFile (package.folder, {}, pauses.pacing());
        EXPECT_EQ (package.trackOf (result), "Saved");
        EXPECT_EQ (pauses.pauses, 5);
    }

    // Written a minute ago: one attempt, its error is final.
    ASSERT_TRUE (data.replaceWithText ("half-written"));
    {
        CountedPauses pauses;
        // The clock is moved ahead instead of dating the file back, which makes the file look a
        // minute old.
        pauses.now = juce::Time::getCurrentTime() + juce::RelativeTime::minutes (1);
        const auto result = LogicProjectReader::readFile (package.folder, {}, pauses.pacing());
        EXPECT_EQ (result.error, "it is not a project Logic Pro saved");
        EXPECT_EQ (pauses.pauses, 0);
    }

    // A good project just saved is read once.
    ASSERT_TRUE (data.replaceWithData (good.getData(), good.getSize()));
    {
        // The clock shows the present, so the file counts as just saved. No pauses here means that
        // age alone doesn't cause a retry; a failed attempt is needed too.
        CountedPauses pauses;
        EXPECT_TRUE (LogicProjectReader::readFile (package.folder, {}, pauses.pacing()).ok);
        EXPECT_EQ (pauses.pauses, 0);
    }

    EXPECT_TRUE (logicSavedRecently (package.folder));
    EXPECT_TRUE (logicSavedRecently (data));
    // The package and its data count as recent right after writing but not eleven seconds later,
    // and a project that doesn't exist isn't recent at all.
    EXPECT_FALSE (logicSavedRecently (package.folder, juce::Time::getCurrentTime() + juce::RelativeTime::seconds (11)));
    EXPECT_FALSE (logicSavedRecently (package.folder.getSiblingFile ("Gone.logicx"), juce::Time::getCurrentTime()));
}

TEST (LogicPackage, TheDispatcherReadsPackagesAndTheirProjectData)
{
    Package package;
    const auto data = package.addAlternative (0, "Vox");
    package.writeInformation ("{'ActiveVariant': 0}");

    // The general entry point must recognise both forms by itself and give the same track for
    // each.
    for (const auto& file : {package.folder, data})
    {
        const auto result = readProjectFile (file, {ReadOptions::readEveryTrack});
        EXPECT_EQ (package.trackOf (result), "Vox") << file.getFullPathName();
    }
}
