/*
 * Gives the face tests a face wired to a recording controller, the states and pages to show on it,
 * and ways to find and fire its zones. A test shows a state, looks a zone up by key, fires it or
 * sends the face a mouse event, then reads the controller's record. Lookups and listings go
 * through the zones in view first and the off-view ones after.
 */
#include "tests/ui/face/FaceFixture.h"

#include "app/base/JsonWriter.h"

#include <cstdlib>

namespace quorlin::tolven::test
{
namespace
{
    juce::String rect (juce::Rectangle<float> r)
    {
        return juce::String (r.getX()) + "," + juce::String (r.getY()) + "," + juce::String (r.getWidth()) + "," +
               juce::String (r.getHeight());
    }
} // namespace

FaceState faceStateFile (const juce::String& name)
{
    const auto folder = juce::File (juce::SystemStats::getEnvironmentVariable ("HALVERIN_TEST_DATA", {}));
    const auto file = folder.getChildFile ("face").getChildFile (name);
    // A missing file is recorded as a failure but doesn't stop here: the empty text that JUCE
    // reads from it still goes to the parser, so later failures may follow from this one.
    EXPECT_TRUE (file.existsAsFile()) << file.getFullPathName();
    return faceStateFromJson (file.loadFileAsString());
}

// A row count of zero or less gives a page that still says it has a list, with no rows in it.
ui::FacePage listPageOf (const juce::String& title, const juce::String& identity, int rowCount)
{
    ui::FacePage page;
    page.title = title;
    page.identity = identity;
    page.hasList = true;
    page.listId = identity;
    for (int i = 0; i < rowCount; ++i)
    {
        ListRow row;
        row.kind = 5;
        row.title = title + " " + juce::String (i);
        row.value = "On";
        page.rows.push_back (row);
    }
    return page;
}

FaceFixture::FaceFixture() : face (std::make_unique<ui::TolvenFace>())
{
    controller.wire (*face);
}

// Members are destroyed in reverse order of declaration, so the face goes before the controller it
// is wired to and before the clock.
FaceFixture::~FaceFixture() = default;

bool FaceFixture::showOnDesktop()
{
    // Checked before the face is touched, so a false return leaves it off the desktop.
    if (std::getenv ("DISPLAY") == nullptr)
        return false;
    face->addToDesktop (0);
    face->setVisible (true);
    face->setOnScreen (true);
    return true;
}

// Returns a copy, which stays usable after the face lays its zones out again, though its bounds
// are then those of the old layout. If a key stands in both lists, the one in view wins.
ui::TolvenFace::Zone FaceFixture::zone (const juce::String& key) const
{
    for (const auto* list : {&face->zones(), &face->offViewZones()})
        for (const auto& z : *list)
            if (face->zoneKey (z) == key)
                return z;
    ADD_FAILURE() << "no zone " << key;
    return {};
}

// The same search as zone(), but a miss is an answer and not a failure, so tests can check that a
// zone is absent.
bool FaceFixture::hasZone (const juce::String& key) const
{
    for (const auto* list : {&face->zones(), &face->offViewZones()})
        for (const auto& z : *list)
            if (face->zoneKey (z) == key)
                return true;
    return false;
}

void FaceFixture::fire (const juce::String& key)
{
    const auto z = zone (key);
    // Goes straight to the zone's action, past the mouse handlers and their hit test, so this also
    // works for a zone out of view.
    face->fireZone (z, z.bounds.getCentre().roundToInt());
}

juce::MouseEvent FaceFixture::mouseEventAt (juce::Point<float> p, juce::Point<float> down) const
{
    const auto now = juce::Time::getCurrentTime();
    // One click, pressed and sent at the same moment and marked as not dragged, even where `p` and
    // `down` differ.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, juce::ModifierKeys(),
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, face.get(), face.get(),
                             now, down, now, 1, false);
}

juce::StringArray FaceFixture::zoneLines() const
{
    juce::StringArray lines;
    for (const auto* list : {&face->zones(), &face->offViewZones()})
        for (const auto& z : *list)
            lines.add (juce::String (z.kind) + " " + face->zoneKey (z) + " " + rect (z.bounds));
    return lines;
}

juce::String FaceFixture::zoneListJson() const
{
    juce::Array<juce::var> list;
    for (const auto* zones : {&face->zones(), &face->offViewZones()})
        for (const auto& z : *zones)
        {
            // The var made from this pointer below takes a counted reference and frees the object
            // with the last one.
            auto* entry = new juce::DynamicObject();
            entry->setProperty ("kind", (int)z.kind);
            entry->setProperty ("key", face->zoneKey (z));
            entry->setProperty ("x", z.bounds.getX());
            entry->setProperty ("y", z.bounds.getY());
            entry->setProperty ("width", z.bounds.getWidth());
            entry->setProperty ("height", z.bounds.getHeight());
            entry->setProperty ("help", z.help);
            entry->setProperty ("offView", z.offView);
            list.add (juce::var (entry));
        }
    return JsonWriter::indented (juce::var (list));
}

} // namespace quorlin::tolven::test
