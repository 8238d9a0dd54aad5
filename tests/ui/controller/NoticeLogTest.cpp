#include "ui/controller/NoticeLog.h"

#include "app/base/TolvenLog.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;
using namespace quorlin::tolven::ui;

namespace
{
/** A notice log whose delayed lines wait until the test lets them go, over a log of its own. */
struct NoticeLogTest : ::testing::Test
{
    test::TemporaryHome home;
    juce::File folder = home.home().getChildFile ("data");
    std::unique_ptr<TolvenLog> programLog = std::make_unique<TolvenLog> (folder, 1048576);
    std::vector<std::function<void()>> waiting;
    NoticeLog::Later later = [this] (double delayMs, std::function<void()> function)
    {
        EXPECT_EQ (delayMs, NoticeLog::programDelayMs);
        waiting.push_back (std::move (function));
    };

    void SetUp() override { juce::Logger::setCurrentLogger (programLog.get()); }
    void TearDown() override { juce::Logger::setCurrentLogger (nullptr); }

    void letTheDelaysPass()
    {
        auto due = std::move (waiting);
        waiting.clear();
        for (auto& function : due)
            function();
    }

    juce::StringArray written() const
    {
        juce::StringArray lines;
        lines.addLines (folder.getChildFile (TolvenLog::currentFileName).loadFileAsString());
        lines.removeEmptyStrings();
        juce::StringArray messages;
        for (const auto& line : lines)
            if (line.contains ("TOLVEN: window"))
                messages.add (line.fromFirstOccurrenceOf ("  ", false, false));
        return messages;
    }

    static Notice notice (int id, const juce::String& text)
    {
        Notice made;
        made.id = id;
        made.text = text;
        return made;
    }
};
} // namespace

TEST_F (NoticeLogTest, TheLineLeavesOutTakesAndEmptyTextsAndBreaksNoLine)
{
    EXPECT_EQ (NoticeLog::lineOf ({}), "TOLVEN: window: no notice");
    EXPECT_EQ (NoticeLog::lineOf ({notice (53, "Printing take 2"), notice (8, "")}), "TOLVEN: window: no notice");
    EXPECT_EQ (NoticeLog::lineOf ({notice (12, "Live isn't open."), notice (53, "Printing take 2"),
                                   notice (30, "Vocal\r\nTOLVEN: forged")}),
               "TOLVEN: window says: Live isn't open. | Vocal  TOLVEN: forged");
}

TEST_F (NoticeLogTest, ASetThatStaysIsWrittenOnceAndOneThatFlickersBackNotAgain)
{
    NoticeLog log (later, NoticeLog::programDelayMs);
    const std::vector<Notice> open = {notice (12, "Live isn't open.")};
    const std::vector<Notice> other = {notice (70, "Choose a DAW to follow.")};

    log.log ({});
    log.log ({}); // the same line queues nothing more
    EXPECT_EQ (waiting.size(), 1u);
    letTheDelaysPass();
    EXPECT_EQ (written(), juce::StringArray ({"TOLVEN: window: no notice"}));

    log.log (open);
    letTheDelaysPass();
    // Changed and changed back within the delay: the other set's line is dropped, and the
    // first's was written already.
    log.log (other);
    log.log (open);
    letTheDelaysPass();
    EXPECT_EQ (written(), juce::StringArray ({"TOLVEN: window: no notice", "TOLVEN: window says: Live isn't open."}));

    // A set that stays past its delay is written once, and again only after another one was.
    log.log (other);
    letTheDelaysPass();
    log.log (other);
    letTheDelaysPass();
    EXPECT_EQ (written().size(), 3);
    EXPECT_EQ (written()[2], "TOLVEN: window says: Choose a DAW to follow.");
}

TEST_F (NoticeLogTest, NothingIsWrittenWithoutTheProgramsLogOrAfterTheLogWent)
{
    {
        NoticeLog log (later, NoticeLog::programDelayMs);
        log.log ({notice (12, "Live isn't open.")});
    }
    letTheDelaysPass(); // its line fires after it went

    juce::Logger::setCurrentLogger (nullptr);
    NoticeLog closed (later, 0.0);
    closed.log ({notice (12, "Live isn't open.")});
    juce::Logger::setCurrentLogger (programLog.get());
    EXPECT_TRUE (waiting.empty());
    EXPECT_TRUE (written().isEmpty());

    // With no delay the line is written at once.
    NoticeLog atOnce (later, 0.0);
    atOnce.log ({notice (12, "Live isn't open.")});
    EXPECT_EQ (written(), juce::StringArray ({"TOLVEN: window says: Live isn't open."}));
}
