#include "ui/widgets/SetupPictures.h"

#include "app/DataFolder.h"
#include "app/base/platform/PrivateFolder.h"
#include "app/platform/SingleInstance.h"
#include "app/platform/SystemOpen.h"
#include "driver/platform/FileReplace.h"
#include "resources/EmbeddedResources.h"
#include "ui/theme/TextStyles.h"
#include "ui/theme/PaintHelpers.h"
#include "ui/theme/PixelGrid.h"
#include "ui/theme/TextLines.h"

#include <cstring>
#include <map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorlin::tolven::ui
{
namespace
{
    const juce::String setupFolderName = "HALVERIN set-up";

    bool programTakesVideo()
    {
        // xdg-open hands a file to a program and doesn't wait to hear whether one took it.
        juce::ChildProcess query;

        if (!query.start (juce::StringArray{"xdg-mime", "query", "default", "video/mp4"},
                          juce::ChildProcess::wantStdOut))
            return false;

        const auto answer = query.readAllProcessOutput();
        query.waitForProcessToFinish (2000);
        return answer.trim().isNotEmpty();
    }

    SetupSeams defaultSeams()
    {
        SetupSeams seams;
        seams.findResource = [] (const char* name, int& size) { return findNamedResource (name, size); };
        seams.privateFolder = []
        {
            return juce::File (
                juce::String (platform::SingleInstance::privateFolder (dataFolder().getFullPathName().toStdString())));
        };
        seams.canOpenVideo = programTakesVideo;
        seams.open = [] (const juce::File& file) { return platform::openWithSystem (file.getFullPathName()); };
        return seams;
    }

    /** The key's letters, digits and "-": nothing in it can climb out of the folder. */
    juce::String videoFileName (const juce::String& key)
    {
        juce::String name;

        for (auto c : key)
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-')
                name += juce::String::charToString (c);

        return (name.isEmpty() ? juce::String ("video") : name) + ".mp4";
    }

    enum class Present
    {
        missing,
        same,
        different,
        refused
    };

    /** What stands at the path: the user's own plain file is compared, anything else refused. */
    Present presentFile (const std::string& path, const char* data, int size)
    {
        struct stat info
        {
        };

        if (::lstat (path.c_str(), &info) != 0)
            return errno == ENOENT ? Present::missing : Present::refused;

        if (!S_ISREG (info.st_mode) || info.st_uid != ::geteuid())
            return Present::refused;

        if (info.st_size != size)
            return Present::different;

        const int fd = ::open (path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);

        if (fd < 0)
            return Present::refused;

        juce::MemoryBlock bytes ((size_t)size);
        ssize_t done = 0;

        while (done < size)
        {
            const auto got = ::read (fd, (char*)bytes.getData() + done, (size_t)(size - done));

            if (got <= 0)
                break;

            done += got;
        }

        ::close (fd);
        return done == size && std::memcmp (bytes.getData(), data, (size_t)size) == 0 ? Present::same
                                                                                      : Present::different;
    }

    /** The bytes into a new sibling, mode 0600, renamed over the path: never through a link. */
    bool writeFile (const std::string& path, const char* data, int size)
    {
        const auto temporary = path + ".part";
        ::unlink (temporary.c_str());
        const int fd = ::open (temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);

        if (fd < 0)
            return false;

        ssize_t done = 0;

        while (done < size)
        {
            const auto wrote = ::write (fd, data + done, (size_t)(size - done));

            if (wrote <= 0)
                break;

            done += wrote;
        }

        const bool written = done == size && ::fsync (fd) == 0;
        ::close (fd);

        if (!written || !quorlin::platform::replaceFileByRename (temporary.c_str(), path.c_str()))
        {
            ::unlink (temporary.c_str());
            return false;
        }

        return true;
    }
} // namespace

SetupSeams& setupSeams()
{
    static SetupSeams seams = defaultSeams();
    return seams;
}

juce::String setupResourceName (const juce::String& key, const juce::String& kind)
{
    juce::String name;

    for (auto c : key)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            name += juce::String::charToString (c);

    return name + "_" + kind;
}

juce::Image setupPicture (const juce::String& key)
{
    static std::map<juce::String, juce::Image> cache;

    if (const auto found = cache.find (key); found != cache.end())
        return found->second;

    juce::Image image;
    int size = 0;
    const char* data = setupSeams().findResource (setupResourceName (key, "png").toRawUTF8(), size);

    if (data != nullptr && size > 4)
        image = juce::ImageFileFormat::loadFrom (data, (size_t)size);

    cache.emplace (key, image);
    return image;
}

StepVideoResult openStepVideo (const juce::String& key)
{
    auto& seams = setupSeams();
    int size = 0;
    const char* data = seams.findResource (setupResourceName (key, "mp4").toRawUTF8(), size);

    if (data == nullptr || size <= 0)
        return StepVideoResult::missing;

    // In a private folder of the user's own: in a shared temporary folder another user could
    // plant a file of the right name and size, even a program, for us to open.
    const auto base = seams.privateFolder();

    if (base == juce::File() || !platform::isPrivateFolder (base.getFullPathName().toStdString()))
        return StepVideoResult::notWritten;

    const auto folder = base.getChildFile (setupFolderName);

    if (!platform::makePrivateFolder (folder.getFullPathName().toStdString()))
        return StepVideoResult::notWritten;

    const auto file = folder.getChildFile (videoFileName (key));
    const auto path = file.getFullPathName().toStdString();

    switch (presentFile (path, data, size))
    {
    case Present::refused:
        return StepVideoResult::notWritten;
    case Present::missing:
    case Present::different:
        if (!writeFile (path, data, size))
            return StepVideoResult::notWritten;
        break;
    case Present::same:
        break;
    }

    if (!seams.canOpenVideo() || !seams.open (file))
        return StepVideoResult::notOpened;

    return StepVideoResult::opened;
}

TolvenSetupPictureView::TolvenSetupPictureView (const ListRow& row, const ChainListColours& c)
    : picture (setupPicture (row.title)),
      caption (row.number > 0 ? "Step " + juce::String (row.number) + ". " + row.value : row.value), colours (c)
{
    setWantsKeyboardFocus (true);
    setOpaque (true);
    setTitle (caption);
    sizeToPicture (4000, 4000);
}

void TolvenSetupPictureView::sizeToPicture (int maxWidth, int maxHeight)
{
    const float pw = picture.isValid() ? (float)picture.getWidth() : 366.0f;
    const float ph = picture.isValid() ? (float)picture.getHeight() : 0.0f;
    const auto font = themeFontByWeight (14.0f, 400, 0.0f);

    float s = std::min (((float)maxWidth - 36.0f) / pw, 1.0f);
    const int n = std::max (wrapWords (caption, font, s * pw).size(), 1);

    if (ph > 0.0f)
        s = std::min (s, ((float)maxHeight - 36.0f - 12.0f - (float)n * 20.0f) / ph);

    scale = std::max (s, 0.1f);
    lines = wrapWords (caption, font, scale * pw);

    if (lines.isEmpty())
        lines.add (caption);

    setSize ((int)std::ceil (scale * pw + 36.0f),
             (int)std::ceil ((float)lines.size() * 20.0f + 36.0f + 12.0f + scale * ph));
}

void TolvenSetupPictureView::paint (juce::Graphics& g)
{
    g.fillAll (colours.background);
    g.setColour (colours.text);

    const auto font = themeFontByWeight (14.0f, 400, 0.0f);
    const float half = capHeight (font) / 2.0f;

    for (int i = 0; i < lines.size(); ++i)
    {
        g.setFont (fontForText (font, lines[i]));
        drawTextOptical (g, lines[i], 18.0f, 18.0f + 20.0f * (float)i + 10.0f + half);
    }

    if (!picture.isValid())
        return;

    const float top = 18.0f + 20.0f * (float)lines.size() + 12.0f;
    const auto area =
        pixelGrid().snapRect ({18.0f, top, (float)picture.getWidth() * scale, (float)picture.getHeight() * scale});

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (picture, area, juce::RectanglePlacement::stretchToFit);
    g.setColour (colours.line);
    strokeCrispRect (g, area, 1.0f, false);
}

bool TolvenSetupPictureView::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::escapeKey)
        return false;

    if (onEscape)
        onEscape();

    return true;
}

} // namespace quorlin::tolven::ui
