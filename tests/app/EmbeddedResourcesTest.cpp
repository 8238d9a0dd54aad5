/*
 * Checks that the resources built into the program can be found by name and really hold what their
 * kind promises. One table lists the expected names, and a single loop looks each up, checks its
 * leading bytes and then tests fonts, pictures and videos in their own way. The other tests cover
 * names that must not be found and the hash of a name, whose exact values are pinned.
 */
#include "resources/EmbeddedResources.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

using namespace quorlin::tolven;

namespace
{
enum class Kind
{
    font,
    picture,
    video
};

// The defaults fit the Geist fonts, so those rows need only a name and a kind. A null style skips
// the style check.
struct Resource
{
    const char* name;
    Kind kind;
    const char* family = "Geist";
    const char* style = nullptr; // the font's own style name, where it is asked for
};

constexpr Resource resources[] = {
    {"GeistRegular_ttf", Kind::font},
    {"GeistMedium_ttf", Kind::font},
    {"GeistSemiBold_ttf", Kind::font},
    {"GeistBold_ttf", Kind::font},
    // The last fallback's static fonts.
    {"InterRegular_ttf", Kind::font, "Inter", "Regular"},
    {"InterMedium_ttf", Kind::font, "Inter", "Medium"},
    {"InterSemiBold_ttf", Kind::font, "Inter", "SemiBold"},
    {"InterBold_ttf", Kind::font, "Inter", "Bold"},
    {"livecontrolsurfacemac_png", Kind::picture},
    {"cubaseopenmac_png", Kind::picture},
    {"logicopenmac_png", Kind::picture},
    {"studioonedevicesmac_png", Kind::picture},
    {"studiooneaddmac_png", Kind::picture},
    {"studioonechoosemac_png", Kind::picture},
    {"studiooneportsmac_png", Kind::picture},
    {"flaudiodevicewin_png", Kind::picture},
    {"flinputwin_png", Kind::picture},
    {"flenablewin_png", Kind::picture},
    {"fltypewin_png", Kind::picture},
    {"flportwin_png", Kind::picture},
    {"floutputwin_png", Kind::picture},
    {"floutputportwin_png", Kind::picture},
    {"flinputmac_png", Kind::picture},
    {"flenablemac_png", Kind::picture},
    {"fltypemac_png", Kind::picture},
    {"flportmac_png", Kind::picture},
    {"floutputmac_png", Kind::picture},
    {"floutputportmac_png", Kind::picture},
    {"flaudiodeviceopenwin_png", Kind::picture},
    {"flopenmidiwin_png", Kind::picture},
    {"flopenmidimac_png", Kind::picture},
    {"reaperaudiodeviceopenwin_png", Kind::picture},
    {"reaperaudiodevicetabwin_png", Kind::picture},
    {"reaperaudiodevicesystemwin_png", Kind::picture},
    {"reaperaudiodevicewin_png", Kind::picture},
    {"protoolsaudiodeviceopenwin_png", Kind::picture},
    {"protoolsaudiodevicewin_png", Kind::picture},
    {"protoolsperipheralswin_png", Kind::picture},
    {"livecontrolsurfacewin_png", Kind::picture},
    {"liveaudiodevicewin_png", Kind::picture},
    {"bitwigaudiodeviceopenwin_png", Kind::picture},
    {"bitwigaudiodevicesystemwin_png", Kind::picture},
    {"bitwigaudiodevicewin_png", Kind::picture},
    {"bitwigopenprefswin_png", Kind::picture},
    {"bitwigaddwin_png", Kind::picture},
    {"bitwigchoosewin_png", Kind::picture},
    {"flstudiowin_mp4", Kind::video},
    {"flstudiomac_mp4", Kind::video},
};

// The length is compared first, so memcmp never reads past the data: four bytes at offset 4 need a
// size of at least 8.
bool startsWith (const char* data, int size, const void* magic, int magicSize, int at = 0)
{
    return size >= at + magicSize && std::memcmp (data + at, magic, (size_t)magicSize) == 0;
}
} // namespace

TEST (EmbeddedResourcesTest, EveryNamedResourceIsThereAndOfItsKind)
{
    // A row added to or taken from the table has to change this count too.
    ASSERT_EQ (std::size (resources), 48u);
    // Holds addresses, not contents: it catches two names that lead to the same data, but not
    // equal bytes stored twice.
    std::set<const char*> seen;

    for (auto& resource : resources)
    {
        // Starts at a value no resource can have, so the lookup must set the size itself.
        int size = -1;
        const char* data = findNamedResource (resource.name, size);
        // Ends the whole test on a missing resource, because the checks below read through the
        // pointer.
        ASSERT_NE (data, nullptr) << resource.name;
        ASSERT_GT (size, 0) << resource.name;
        EXPECT_TRUE (seen.insert (data).second) << resource.name << " shares another resource's bytes";

        switch (resource.kind)
        {
        case Kind::font:
        {
            const unsigned char trueType[] = {0, 1, 0, 0};
            EXPECT_TRUE (startsWith (data, size, trueType, 4)) << resource.name;
            const auto typeface = juce::Typeface::createSystemTypefaceFor (data, (size_t)size);
            ASSERT_NE (typeface, nullptr);
            EXPECT_EQ (typeface->getName(), resource.family) << resource.name;
            if (resource.style != nullptr)
            {
                EXPECT_EQ (typeface->getStyle(), resource.style) << resource.name;
            }
            break;
        }
        case Kind::picture:
        {
            // The loader picks a decoder from the content, so a valid picture in another format
            // would load too; the signature check is what insists on PNG.
            const auto image = juce::ImageFileFormat::loadFrom (data, (size_t)size);
            EXPECT_TRUE (startsWith (data, size, "\x89PNG", 4)) << resource.name;
            EXPECT_TRUE (image.isValid()) << resource.name;
            break;
        }
        case Kind::video:
            // An MP4 box starts with its four-byte length, so the type of the first box stands at
            // offset 4.
            EXPECT_TRUE (startsWith (data, size, "ftyp", 4, 4)) << resource.name;
            // An H.264 track: its decoder set-up box is there.
            EXPECT_NE (std::search (data, data + size, "avcC", "avcC" + 4), data + size) << resource.name;
            break;
        }
    }
}

// Equal hashes aren't enough for a match. The first two letters of both names give the same sum,
// 103 * 31 + 77 = 102 * 31 + 108 = 3270, and the rest is identical, so only a comparison of the
// names themselves can tell them apart.
TEST (EmbeddedResourcesTest, OtherNamesFindNothing)
{
    // "gMstudiowin_mp4" hashes like "flstudiowin_mp4": 'g' is one more than 'f', 'M' 31 less than 'l'.
    ASSERT_EQ (resourceNameHash ("gMstudiowin_mp4"), resourceNameHash ("flstudiowin_mp4"));

    for (const char* name : {"FLSTUDIOWIN_MP4", "Flstudiowin_mp4", "", "flstudiowin", "fl-studio-win.mp4",
                             "gMstudiowin_mp4", "flstudiowin_mp4 "})
    {
        int size = -1;
        // Names match exactly: other case, a missing ending or a trailing space finds nothing, and
        // a failed lookup sets the size to 0.
        EXPECT_EQ (findNamedResource (name, size), nullptr) << name;
        EXPECT_EQ (size, 0) << name;
    }

    int size = -1;
    EXPECT_EQ (findNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
}

// Each step multiplies the hash by 31 and adds the next byte, in unsigned arithmetic that wraps.
// "ab" gives 97 * 31 + 98 = 3105. Whether plain char is signed depends on the platform, so the
// sign is pinned here: read as unsigned, 0xc3 would add 195 instead of taking 61 away.
TEST (EmbeddedResourcesTest, TheHashTakesBytesAsSignedCharacters)
{
    EXPECT_EQ (resourceNameHash (""), 0u);
    EXPECT_EQ (resourceNameHash ("a"), 97u);
    EXPECT_EQ (resourceNameHash ("ab"), 97u * 31u + 98u);
    // A byte above 127 counts as negative: 0xc3 is -61.
    EXPECT_EQ (resourceNameHash ("\xc3"), static_cast<unsigned int> (-61));
    EXPECT_EQ (resourceNameHash ("a\xc3"), 97u * 31u + static_cast<unsigned int> (-61));
}
