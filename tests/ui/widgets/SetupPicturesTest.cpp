#include "ui/widgets/SetupPictures.h"

#include "app/base/platform/PrivateFolder.h"
#include "resources/EmbeddedResources.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace quorlin::tolven::ui
{
namespace
{
    class SetupPicturesTest : public ::testing::Test
    {
    protected:
        SetupPicturesTest() : saved (setupSeams())
        {
            folder = home.home().getChildFile ("private");
            platform::makePrivateFolder (folder.getFullPathName().toStdString());
            auto& seams = setupSeams();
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
            seams.open = [this] (const juce::File& file)
            {
                opened.add (file.getFullPathName());
                return true;
            };
        }

        ~SetupPicturesTest() override { setupSeams() = saved; }

        juce::File videoFile() const { return folder.getChildFile ("HALVERIN set-up/step-one.mp4"); }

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
        juce::MemoryBlock video{"not really a video", 18};
        juce::StringArray names, opened;
        bool takesVideo = true;
    };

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
        row.key = "no-such-step";
        TolvenSetupPictureView alone (row, paletteFor (Appearance::dark));
        EXPECT_EQ (alone.getCaption(), "Open Live.");
        alone.sizeToPicture (1000, 1000);
        EXPECT_EQ (alone.getWidth(), 402);
        EXPECT_EQ (alone.getHeight(), 68);
        alone.sizeToPicture (236, 1000);
        EXPECT_NEAR (alone.getWidth(), 236, 1);

        row.number = 2;
        row.key = "live-control-surface-mac";
        TolvenSetupPictureView view (row, paletteFor (Appearance::dark));
        EXPECT_EQ (view.getCaption(), "Step 2. Open Live.");
        const auto picture = setupPicture (row.key);
        ASSERT_TRUE (picture.isValid());

        const int narrow = picture.getWidth() / 2 + 36;
        view.sizeToPicture (narrow, 4000);
        EXPECT_NEAR (view.getScale(), 0.5f * (float)(narrow - 36) / (float)(picture.getWidth() / 2), 0.01f);
        EXPECT_LE (view.getWidth(), narrow + 1);

        view.sizeToPicture (40, 40);
        EXPECT_FLOAT_EQ (view.getScale(), 0.1f);

        bool escaped = false;
        view.onEscape = [&] { escaped = true; };
        EXPECT_TRUE (view.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        EXPECT_TRUE (escaped);
        EXPECT_FALSE (view.keyPressed (juce::KeyPress ('a')));
    }

    TEST_F (SetupPicturesTest, AVideoIsWrittenOnceAndOpened)
    {
        EXPECT_EQ (openStepVideo ("no-such-video"), StepVideoResult::missing);

        EXPECT_EQ (openStepVideo ("step-one"), StepVideoResult::opened);
        const auto first = inodeOf (videoFile());
        EXPECT_EQ (openStepVideo ("step-one"), StepVideoResult::opened);
        EXPECT_EQ (inodeOf (videoFile()), first);
        ASSERT_EQ (opened.size(), 2);
        EXPECT_EQ (opened[0], videoFile().getFullPathName());

        struct stat info
        {
        };
        ASSERT_EQ (::stat (videoFile().getFullPathName().toRawUTF8(), &info), 0);
        EXPECT_EQ (info.st_mode & 0777, 0600u);
        ASSERT_EQ (::stat (videoFile().getParentDirectory().getFullPathName().toRawUTF8(), &info), 0);
        EXPECT_EQ (info.st_mode & 0777, 0700u);

        // Other bytes of the same size are put right.
        videoFile().replaceWithText ("not really a vide0");
        EXPECT_EQ (openStepVideo ("step-one"), StepVideoResult::opened);
        EXPECT_EQ (videoFile().loadFileAsString(), "not really a video");

        takesVideo = false;
        EXPECT_EQ (openStepVideo ("step-one"), StepVideoResult::notOpened);
        EXPECT_EQ (opened.size(), 3);
    }

    TEST_F (SetupPicturesTest, APlantedFileIsRefused)
    {
        ASSERT_EQ (openStepVideo ("step-one"), StepVideoResult::opened);

        // A link in the file's place.
        const auto elsewhere = home.home().getChildFile ("elsewhere");
        elsewhere.replaceWithText ("keep me");
        videoFile().deleteFile();
        ASSERT_EQ (::symlink (elsewhere.getFullPathName().toRawUTF8(), videoFile().getFullPathName().toRawUTF8()), 0);
        EXPECT_EQ (openStepVideo ("step-one"), StepVideoResult::notWritten);
        EXPECT_EQ (elsewhere.loadFileAsString(), "keep me");

        // Something that isn't a plain file.
        videoFile().deleteFile();
        videoFile().createDirectory();
        EXPECT_EQ (openStepVideo ("step-one"), StepVideoResult::notWritten);

        // A set-up folder others may enter.
        videoFile().deleteRecursively();
        ::chmod (videoFile().getParentDirectory().getFullPathName().toRawUTF8(), 0777);
        EXPECT_EQ (openStepVideo ("step-one"), StepVideoResult::notWritten);

        // No private folder at all.
        setupSeams().privateFolder = [] { return juce::File(); };
        EXPECT_EQ (openStepVideo ("step-one"), StepVideoResult::notWritten);
        EXPECT_EQ (opened.size(), 1);
    }

    TEST_F (SetupPicturesTest, TheFileNameKeepsOnlyLettersDigitsAndHyphens)
    {
        auto& seams = setupSeams();
        const auto find = seams.findResource;
        seams.findResource = [&] (const char* name, int& size)
        { return juce::String (name) == "stepone_mp4" ? find ("stepone_mp4", size) : find (name, size); };

        EXPECT_EQ (openStepVideo ("../step one"), StepVideoResult::opened);
        EXPECT_EQ (opened[0], folder.getChildFile ("HALVERIN set-up/stepone.mp4").getFullPathName());
    }

} // namespace
} // namespace quorlin::tolven::ui
