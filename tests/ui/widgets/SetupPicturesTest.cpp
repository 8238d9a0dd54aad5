/*
 * Checks how a set-up step's key leads to an embedded picture or video, how the picture view sizes
 * and paints itself, and how a video gets from memory to a private file and on to a player. The
 * code under test reaches resources, the private folder and the opener through setupSeams(), state
 * shared by the whole process, so tests that replace those functions keep a copy and put it back.
 * The later tests compare against outside programs: Pillow for decoded pixels and xdg-open for the
 * hand-over of the video. The last one reads painted pixels.
 */
#include "ui/widgets/SetupPictures.h"

#include "app/base/platform/PrivateFolder.h"
#include "resources/EmbeddedResources.h"
#include "tests/support/Canvas.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace quorlin::tolven::ui
{
namespace
{
    // Runs each test with a private folder in a temporary home and with seams that record what
    // they are asked. The replaced functions capture this, so they must not outlive the fixture.
    class SetupPicturesTest : public ::testing::Test
    {
    protected:
        // saved is copied in the initialiser list, before the body changes the shared seams; taken
        // any later it would hold the test's own functions.
        SetupPicturesTest() : saved (setupSeams())
        {
            folder = home.home().getChildFile ("private");
            platform::makePrivateFolder (folder.getFullPathName().toStdString());
            auto& seams = setupSeams();
            // Notes each name asked for, so a test can count lookups. The video of "step-one" is
            // answered from memory; other names go on to the embedded resources, which lets real
            // pictures load and unknown keys fail as they would in the program.
            seams.findResource = [this] (const char* name, int& size)
            {
                names.add (name);
                if (juce::String (name) == "stepone_mp4")
                {
                    size = (int)video.getSize();
                    return (const char*)video.getData();
                }
                return findNamedResource (name, size);
            };
            seams.privateFolder = [this] { return folder; };
            seams.canOpenVideo = [this] { return takesVideo; };
            // Records the path and reports success, so no player starts and the size of opened
            // tells how often the opener was reached.
            seams.open = [this] (const juce::File& file)
            {
                opened.add (file.getFullPathName());
                return true;
            };
        }

        // The body runs before the members are destroyed, so the seams stop pointing at folder,
        // video and names while these still exist.
        ~SetupPicturesTest() override { setupSeams() = saved; }

        juce::File videoFile() const { return folder.getChildFile ("HALVERIN set-up/step-one.mp4"); }

        // Uses lstat, so a link would give its own inode and not its target's. The struct starts
        // zeroed: a file that isn't there gives 0.
        static ino_t inodeOf (const juce::File& file)
        {
            struct stat info
            {
            };
            ::lstat (file.getFullPathName().toRawUTF8(), &info);
            return info.st_ino;
        }

        test::TemporaryHome home;
        SetupSeams saved;
        juce::File folder;
        // The length 18 leaves out the literal's closing zero, so the file's text can be compared
        // with the same words.
        juce::MemoryBlock video{"not really a video", 18};
        juce::StringArray names, opened;
        bool takesVideo = true;
    };

    // Hyphens are dropped and the extension joins with an underscore, as resource names have to be
    // C++ identifiers. The lookup count covers failures: a key without a picture is remembered as
    // missing and not searched for again.
    TEST_F (SetupPicturesTest, KeysNameTheirResources)
    {
        EXPECT_EQ (setupResourceName ("live-control-surface-mac", "png"), "livecontrolsurfacemac_png");
        EXPECT_EQ (setupResourceName ("fl-studio-win", "mp4"), "flstudiowin_mp4");

        const auto picture = setupPicture ("live-control-surface-mac");
        EXPECT_TRUE (picture.isValid());

        // A missing picture is looked up once.
        EXPECT_FALSE (setupPicture ("no-such-step").isValid());
        EXPECT_FALSE (setupPicture ("no-such-step").isValid());
        EXPECT_EQ (std::count (names.begin(), names.end(), juce::String ("nosuchstep_png")), 1);
    }

    TEST_F (SetupPicturesTest, TheViewFitsItsPlace)
    {
        ListRow row;
        row.value = "Open Live.";
        row.title = "no-such-step";
        // No number is set and the key has no picture, so the caption is the bare text and the
        // view takes a size that doesn't depend on a picture. Offered 1000 it stays at 402 wide;
        // offered 236 it narrows to about that.
        TolvenSetupPictureView alone (row, paletteFor (Appearance::dark));
        EXPECT_EQ (alone.getCaption(), "Open Live.");
        alone.sizeToPicture (1000, 1000);
        EXPECT_EQ (alone.getWidth(), 402);
        EXPECT_EQ (alone.getHeight(), 68);
        alone.sizeToPicture (236, 1000);
        EXPECT_NEAR (alone.getWidth(), 236, 1);

        row.number = 2;
        row.title = "live-control-surface-mac";
        TolvenSetupPictureView view (row, paletteFor (Appearance::dark));
        EXPECT_EQ (view.getCaption(), "Step 2. Open Live.");
        const auto picture = setupPicture (row.title);
        ASSERT_TRUE (picture.isValid());

        // The width at which the picture shows at half size, with 36 for the room at its sides. A
        // picture 1200 wide gives 636, and the expected scale is 0.5 * 600 / 600 = 0.5. The height
        // of 4000 keeps the width the tighter limit.
        const int narrow = picture.getWidth() / 2 + 36;
        view.sizeToPicture (narrow, 4000);
        EXPECT_NEAR (view.getScale(), 0.5f * (float)(narrow - 36) / (float)(picture.getWidth() / 2), 0.01f);
        EXPECT_LE (view.getWidth(), narrow + 1);

        // 40 less 36 leaves 4 for the picture, far too little; the scale stops at 0.1 and doesn't
        // go on towards zero.
        view.sizeToPicture (40, 40);
        EXPECT_FLOAT_EQ (view.getScale(), 0.1f);

        bool escaped = false;
        view.onEscape = [&] { escaped = true; };
        EXPECT_TRUE (view.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        EXPECT_TRUE (escaped);
        // A key the view has no use for returns false, so JUCE can offer it to the parent
        // components.
        EXPECT_FALSE (view.keyPressed (juce::KeyPress ('a')));
    }

    TEST_F (SetupPicturesTest, AVideoIsWrittenOnceAndOpened)
    {
        // An unknown key ends before the opener: the count of two further down comes from the two
        // "step-one" calls alone.
        EXPECT_EQ (openStepVideo ("no-such-video"), StepVideoResult::missing);

        EXPECT_EQ (openStepVideo ("step-one"), StepVideoResult::opened);
        const auto first = inodeOf (videoFile());
        EXPECT_EQ (openStepVideo ("step-one"), StepVideoResult::opened);
        // The same inode after a second call shows that the file in place was used again and not
        // swapped for a fresh one.
        EXPECT_EQ (inodeOf (videoFile()), first);
        ASSERT_EQ (opened.size(), 2);
        EXPECT_EQ (opened[0], videoFile().getFullPathName());

        struct stat info
        {
        };
        ASSERT_EQ (::stat (videoFile().getFullPathName().toRawUTF8(), &info), 0);
        // The mask drops the file type bits and leaves the permissions: read and write for the
        // owner for the file, and 0700 for its folder.
        EXPECT_EQ (info.st_mode & 0777, 0600u);
        ASSERT_EQ (::stat (videoFile().getParentDirectory().getFullPathName().toRawUTF8(), &info), 0);
        EXPECT_EQ (info.st_mode & 0777, 0700u);

        // Other bytes of the same size are put right.
        videoFile().replaceWithText ("not really a vide0");
        // "vide0" is as long as "video", so comparing sizes would miss the change; the contents
        // have to be compared before the file is used again.
        EXPECT_EQ (openStepVideo ("step-one"), StepVideoResult::opened);
        EXPECT_EQ (videoFile().loadFileAsString(), "not really a video");

        takesVideo = false;
        EXPECT_EQ (openStepVideo ("step-one"), StepVideoResult::notOpened);
        // Two calls at the start and the one after the repair make three. The refused call adds
        // none: without a program for the video the open seam isn't reached.
        EXPECT_EQ (opened.size(), 3);
    }

    // Puts one unacceptable thing after another where the video or its folder belongs. Each must
    // give notWritten, and the steps build on each other, so every one first clears what the last
    // left behind.
    TEST_F (SetupPicturesTest, APlantedFileIsRefused)
    {
        ASSERT_EQ (openStepVideo ("step-one"), StepVideoResult::opened);

        // A link in the file's place.
        const auto elsewhere = home.home().getChildFile ("elsewhere");
        elsewhere.replaceWithText ("keep me");
        // The real file has to go first, since symlink fails when the name is taken.
        videoFile().deleteFile();
        ASSERT_EQ (::symlink (elsewhere.getFullPathName().toRawUTF8(), videoFile().getFullPathName().toRawUTF8()), 0);
        EXPECT_EQ (openStepVideo ("step-one"), StepVideoResult::notWritten);
        // The link's target keeps its text, so the video wasn't written through the link.
        EXPECT_EQ (elsewhere.loadFileAsString(), "keep me");

        // Another user's file of the same bytes: changing its owner needs root.
        if (::geteuid() == 0)
        {
            videoFile().deleteFile();
            ASSERT_TRUE (videoFile().replaceWithData (video.getData(), video.getSize()));
            // The bytes match the video, which leaves the owner as the one reason to refuse the
            // file.
            ASSERT_EQ (::chown (videoFile().getFullPathName().toRawUTF8(), 65534, 65534), 0);
            EXPECT_EQ (openStepVideo ("step-one"), StepVideoResult::notWritten);
        }

        // Something that isn't a plain file.
        videoFile().deleteFile();
        videoFile().createDirectory();
        EXPECT_EQ (openStepVideo ("step-one"), StepVideoResult::notWritten);

        // A set-up folder others may enter.
        videoFile().deleteRecursively();
        ::chmod (videoFile().getParentDirectory().getFullPathName().toRawUTF8(), 0777);
        // The directory in the file's place is gone by now, so the refusal comes from the folder's
        // mode and not from what is inside it.
        EXPECT_EQ (openStepVideo ("step-one"), StepVideoResult::notWritten);

        // No private folder at all.
        setupSeams().privateFolder = [] { return juce::File(); };
        EXPECT_EQ (openStepVideo ("step-one"), StepVideoResult::notWritten);
        // Only the first call reached the opener; none of the refused ones did.
        EXPECT_EQ (opened.size(), 1);
    }

    TEST_F (SetupPicturesTest, TheFileNameKeepsOnlyLettersDigitsAndHyphens)
    {
        auto& seams = setupSeams();
        // Has to be a copy: a reference would name the new function after the assignment below,
        // which would then call itself without end.
        const auto find = seams.findResource;
        seams.findResource = [&] (const char* name, int& size)
        { return juce::String (name) == "stepone_mp4" ? find ("stepone_mp4", size) : find (name, size); };

        // The dots, slash and space are dropped from the key, so the path can't climb out of the
        // set-up folder. "../step one" becomes stepone.mp4, while "step-one" keeps its hyphen in
        // the file name.
        EXPECT_EQ (openStepVideo ("../step one"), StepVideoResult::opened);
        EXPECT_EQ (opened[0], folder.getChildFile ("HALVERIN set-up/stepone.mp4").getFullPathName());
    }

} // namespace
} // namespace quorlin::tolven::ui

namespace quorlin::tolven::ui
{
namespace
{
    // Pictures of every PNG kind, written by Pillow and ImageMagick, decode to Pillow's pixels.
    TEST (SetupPicturesPeer, PngKindsDecodeAsPillowReadsThem)
    {
        const auto data = juce::File (juce::SystemStats::getEnvironmentVariable ("HALVERIN_TEST_DATA", {}));
        const auto script = data.getChildFile ("ui/widgets/png_variants.py");
        ASSERT_TRUE (script.existsAsFile());

        test::TemporaryHome home;
        juce::ChildProcess python;
        ASSERT_TRUE (python.start (
            juce::StringArray{"/usr/bin/python3", script.getFullPathName(), home.home().getFullPathName()}));
        // The script prints one line for each picture: the file's path, a space, then one
        // hexadecimal number for each pixel, row by row.
        const auto lines = juce::StringArray::fromLines (python.readAllProcessOutput().trim());
        ASSERT_EQ (lines.size(), 6) << lines.joinIntoString ("\n");

        const auto saved = setupSeams();
        juce::MemoryBlock bytes;
        // Ignores the name and serves whatever bytes holds at the time of the call, so loading the
        // next file in the loop changes the answer.
        setupSeams().findResource = [&] (const char*, int& size)
        {
            size = (int)bytes.getSize();
            return (const char*)bytes.getData();
        };

        for (const auto& line : lines)
        {
            const auto file = juce::File (line.upToFirstOccurrenceOf (" ", false, false));
            const auto pixels = juce::StringArray::fromTokens (line.fromFirstOccurrenceOf (" ", false, false), " ", "");
            bytes.reset();
            ASSERT_TRUE (file.loadFileAsData (bytes));

            // Each kind under a key of its own: the cache keeps what it decoded first.
            const auto picture = setupPicture ("png-kind-" + file.getFileNameWithoutExtension());
            ASSERT_TRUE (picture.isValid()) << file.getFileName();
            ASSERT_EQ (picture.getWidth() * picture.getHeight(), pixels.size());

            for (int i = 0; i < pixels.size(); ++i)
            {
                // Eight hex digits in the order red, green, blue, alpha: ff000080 is red 255,
                // green 0, blue 0 and alpha 128. The pixels run along the rows, so in a picture 5
                // wide number 7 is at x 2, y 1.
                const auto theirs = (juce::uint32)pixels[i].getHexValue64();
                const auto mine = picture.getPixelAt (i % picture.getWidth(), i / picture.getWidth());
                const int expected[] = {(int)(theirs >> 24), (int)((theirs >> 16) & 255), (int)((theirs >> 8) & 255),
                                        (int)(theirs & 255)};
                // Same channel order as expected. A difference of 2 is let through, because JUCE
                // can hold colours multiplied by their alpha and dividing that out again rounds.
                const int got[] = {mine.getRed(), mine.getGreen(), mine.getBlue(), mine.getAlpha()};
                for (int c = 0; c < 4; ++c)
                    ASSERT_LE (std::abs (expected[c] - got[c]), 2) << file.getFileName() << " pixel " << i;
            }
        }

        setupSeams() = saved;
    }
} // namespace
} // namespace quorlin::tolven::ui

namespace quorlin::tolven::ui
{
namespace
{
    /** An environment variable set for one test and put back after it. */
    struct ScopedVariable
    {
        // The old value is copied before setenv runs, since the pointer from getenv may not
        // survive the change.
        ScopedVariable (const char* name, const juce::String& value) : name (name)
        {
            if (const char* old = std::getenv (name))
                saved = juce::String (old);
            ::setenv (name, value.toRawUTF8(), 1);
        }

        // A variable that wasn't set is removed again and not left empty, as programs can tell the
        // two apart.
        ~ScopedVariable()
        {
            if (saved)
                ::setenv (name, saved->toRawUTF8(), 1);
            else
                ::unsetenv (name);
        }

        // Kept as a pointer and used again in the destructor, so the name must live as long as the
        // object; the string literals used here do.
        const char* name;
        std::optional<juce::String> saved;
    };

    // The real opener: the desktop's default for video/mp4 is a recording handler in a temporary
    // XDG_DATA_HOME, which writes down its arguments and its parent's.
    TEST (SetupPicturesPeer, TheVideoReachesTheDesktopsPlayerWhole)
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty() ||
            !juce::File ("/usr/bin/xdg-open").existsAsFile())
            GTEST_SKIP() << "needs a display and xdg-utils";

        // Declared before the variables below, so it is destroyed after them: the environment is
        // put back while the folder still exists.
        test::TemporaryHome home;
        const auto data = home.home().getChildFile ("data"), config = home.home().getChildFile ("config");
        const auto argv = home.home().getChildFile ("argv"), parent = home.home().getChildFile ("parent");
        const auto recorder = home.home().getChildFile ("recorder.sh");
        ASSERT_TRUE (data.getChildFile ("applications").createDirectory());
        ASSERT_TRUE (config.createDirectory());
        // Writes its arguments to argv, one on each line, and then its parent's command line to
        // parent, with the zero bytes between the words turned into line ends. parent comes last,
        // so once it has content argv is complete.
        ASSERT_TRUE (recorder.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + argv.getFullPathName() +
                                                   "'\ntr '\\0' '\\n' < /proc/$PPID/cmdline > '" +
                                                   parent.getFullPathName() + "'\n",
                                               false, false, "\n"));
        ASSERT_TRUE (recorder.setExecutePermission (true));

        // Both data paths point at the temporary folder, which keeps the machine's own desktop
        // entries out of the search; a video player installed there could otherwise take the file.
        const ScopedVariable dataHome ("XDG_DATA_HOME", data.getFullPathName());
        const ScopedVariable dataDirs ("XDG_DATA_DIRS", data.getFullPathName());
        const ScopedVariable configHome ("XDG_CONFIG_HOME", config.getFullPathName());
        const ScopedVariable desktop ("XDG_CURRENT_DESKTOP", "");

        // No program takes video/mp4 yet: nothing is handed to xdg-open to fail on its own.
        EXPECT_EQ (openStepVideo ("fl-studio-win"), StepVideoResult::notOpened);

        // The %f stands for a single file path, which the recorder gets as one argument.
        ASSERT_TRUE (data.getChildFile ("applications/recorder.desktop")
                         .replaceWithText ("[Desktop Entry]\nType=Application\nName=Recorder\nExec=" +
                                               recorder.getFullPathName() + " %f\nMimeType=video/mp4;\n",
                                           false, false, "\n"));
        ASSERT_TRUE (config.getChildFile ("mimeapps.list")
                         .replaceWithText ("[Default Applications]\nvideo/mp4=recorder.desktop\n", false, false, "\n"));
        ASSERT_EQ (openStepVideo ("fl-studio-win"), StepVideoResult::opened);
        // The opener doesn't wait for the player, so the test polls for up to ten seconds. The
        // shell creates the file empty before tr writes to it, hence the check of the size too.
        ASSERT_TRUE (test::waitUntil ([&] { return parent.existsAsFile() && parent.getSize() > 0; }, 10000));

        const auto args = juce::StringArray::fromLines (argv.loadFileAsString().trimEnd());
        // The folder's name has a space in it, so a path split into words would arrive as two
        // arguments or more.
        ASSERT_EQ (args.size(), 1);
        EXPECT_TRUE (args[0].endsWith ("/HALVERIN set-up/fl-studio-win.mp4")) << args[0];
        EXPECT_TRUE (juce::File (args[0]).existsAsFile());

        // The player's parent is the opener itself with the path as its one argument: no
        // "sh -c" ever read the path as a command line.
        const auto opener = juce::StringArray::fromLines (parent.loadFileAsString().trimEnd());
        // xdg-open is a shell script, so its command line has three words: the interpreter, the
        // script and the path.
        ASSERT_EQ (opener.size(), 3) << opener.joinIntoString (" | ");
        EXPECT_TRUE (opener[1].endsWith ("xdg-open"));
        EXPECT_EQ (opener[2], args[0]);
        EXPECT_FALSE (opener.contains ("-c"));
    }
} // namespace
} // namespace quorlin::tolven::ui

namespace quorlin::tolven::ui
{
namespace
{
    // Paints the view into an image and looks for the frame and the caption by colour. The frame's
    // position assumes a caption of one line, so the line count is asserted first.
    TEST (SetupPictureViewPaint, ThePictureSitsUnderItsCaptionInACrispFrame)
    {
        ListRow row;
        row.number = 1;
        row.value = "Open Live's preferences.";
        row.title = "live-control-surface-mac";
        auto colours = paletteFor (Appearance::dark);
        TolvenSetupPictureView view (row, colours);
        view.sizeToPicture (600, 600);
        ASSERT_EQ (view.getLines().size(), 1);

        test::Canvas canvas (view.getWidth(), view.getHeight());
        canvas.paintComponent (view, 1.0f);

        // The frame's top edge: a full row of the line colour just above the picture.
        const int top = 18 + 20 + 12;
        int onFrame = 0;
        for (int x = 18; x < view.getWidth() - 18; ++x)
            onFrame += canvas.image.getPixelAt (x, top) == colours.line;
        // 18 pixels are left out at each side, so the width less 36 is sampled and up to three may
        // differ. In a view 600 wide that means at least 561 of 564.
        EXPECT_GT (onFrame, view.getWidth() - 40) << canvas.keep ("picture-frame");

        // The caption's ink starts at the margin.
        int firstInk = -1;
        // Goes column by column from the left through the caption's 20 rows and ends at the first
        // pixel that isn't background. The break leaves the inner loop and the condition on
        // firstInk ends the outer one. Without any ink it stays -1, which fails the check below.
        for (int x = 0; x < 40 && firstInk < 0; ++x)
            for (int y = 18; y < 38; ++y)
                if (canvas.image.getPixelAt (x, y) != colours.background)
                {
                    firstInk = x;
                    break;
                }
        EXPECT_NEAR (firstInk, 18, 1) << canvas.keep ("picture-caption");
    }
} // namespace
} // namespace quorlin::tolven::ui
