/*
 * Drives a program's window from outside through command-line X tools and reads the result back as
 * pictures. PrivateDisplay has to start first, because it puts its server's name in DISPLAY, where
 * the tools run by tool() look for the screen. FaceWindow stores just a window id and asks the X
 * server for the place and width at each use, turning face points into screen points by width /
 * 404. grabWhen polls pictures of that window until the caller's test holds, and the pixel probes
 * measure them. A wait that runs out of time raises no error, so callers test the result again.
 */
#include "tests/userroad/UserRoadScreen.h"

#include "tests/support/PrivateDisplay.h"

#include <cstdlib>
#include <iostream>
#include <limits>

#include <gtest/gtest.h>

namespace quorlin::tolven::test::userroad
{
namespace
{
    /** The program of this name on PATH, as a shell would find it. */
    juce::File onPath (const juce::String& name)
    {
        const char* path = std::getenv ("PATH");
        for (const auto& folder : juce::StringArray::fromTokens (path != nullptr ? path : "/usr/bin:/bin", ":", ""))
        {
            // The first match in PATH order wins; an empty entry, as in "/usr/bin::/bin", is
            // skipped.
            const auto file = juce::File (folder).getChildFile (name);
            if (folder.isNotEmpty() && file.existsAsFile())
                return file;
        }
        // A program found nowhere still gets a path, so its absence shows when it is started, not
        // here.
        return juce::File ("/usr/bin").getChildFile (name);
    }

    int number (const juce::String& info, const char* label)
    {
        // "Width: 808" gives 808, and a missing label gives 0. The match minds case, so "Width:"
        // does not hit xwininfo's "Border width:" line.
        return info.fromFirstOccurrenceOf (label, false, false)
            .upToFirstOccurrenceOf ("\n", false, false)
            .trim()
            .getIntValue();
    }
} // namespace

juce::String tool (const juce::StringArray& arguments, int timeoutMs)
{
    // The first argument is the program's name and is looked up on PATH; the rest go to it
    // unchanged. The exit code is dropped, so callers judge a tool by its output or its effect.
    auto rest = arguments;
    rest.remove (0);
    return runToEnd (onPath (arguments[0]), rest, {}, timeoutMs).second;
}

PrivateDisplay::~PrivateDisplay()
{
    stop();
}

bool PrivateDisplay::start (int width, int height)
{
    if (const char* display = std::getenv ("DISPLAY"))
    {
        hadDisplay = true;
        savedDisplay = display;
    }

    const auto screen = juce::String (width) + "x" + juce::String (height) + "x24";
    // A size of 1280 by 1024 asks for "1280x1024x24", 24 being the colour depth. Without -noreset
    // the server would reset whenever its last client left, and every tool here is a client that
    // comes and goes.
    server = startOwnXvfb (onPath ("Xvfb"), {"-noreset", "-screen", "0", screen}, displayName, toolWaitMs);
    if (server == nullptr)
    {
        why = "Xvfb did not start on a free display number (is the xvfb package installed?)";
        return false;
    }
    ::setenv ("DISPLAY", displayName.toRawUTF8(), 1);

    // DISPLAY has to be set by now: the window manager and the xprop probe below both find the
    // server through it.
    windowManager =
        std::make_unique<ChildProgram> (onPath ("openbox"), juce::StringArray{"--sm-disable"}, juce::StringPairArray{});
    // A running process is not yet a working window manager. The root window carries this property
    // once a manager has taken the display, and only then does xprop print a window id.
    if (!windowManager->start() ||
        !waitUntil (
            [] {
                return tool ({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).contains ("window id");
            },
            toolWaitMs))
    {
        // The server is still running and DISPLAY still changed at this point; the destructor's
        // stop() undoes both.
        why = "openbox did not take the display";
        return false;
    }
    return true;
}

void PrivateDisplay::stop()
{
    // The window manager first, then the server, each asked to end so that the server removes
    // its lock file and socket.
    for (auto* child : {windowManager.get(), server.get()})
        if (child != nullptr && child->isRunning())
        {
            child->askToQuit();
            child->waitForExit (10000);
        }
    windowManager.reset();
    server.reset();

    // A DISPLAY that was not set before is removed again, since an empty value is not the same as
    // none.
    if (hadDisplay)
        ::setenv ("DISPLAY", savedDisplay.toRawUTF8(), 1);
    else
        ::unsetenv ("DISPLAY");
}

FaceWindow FaceWindow::find (pid_t program, int timeoutMs)
{
    FaceWindow window;
    waitUntil (
        [&]
        {
            // The anchors rule out longer titles that merely contain the word. If several ids are
            // printed, the last one is kept.
            for (const auto& line :
                 juce::StringArray::fromLines (tool ({"xdotool", "search", "--onlyvisible", "--pid",
                                                      juce::String ((int)program), "--name", "^HALVERIN$"})))
                if (line.trim().isNotEmpty())
                    window.id = line.trim();
            return window.id.isNotEmpty();
        },
        timeoutMs);
    return window;
}

bool FaceWindow::isMapped() const
{
    // A window that no longer exists gives no "IsViewable" on standard output either, so closed,
    // hidden and ended all read as not mapped.
    return tool ({"xwininfo", "-id", id}).contains ("IsViewable");
}

bool FaceWindow::waitUntilUnmapped (int timeoutMs) const
{
    return waitUntil ([&] { return !isMapped(); }, timeoutMs);
}

juce::Rectangle<int> FaceWindow::geometry() const
{
    // All four numbers come from one xwininfo run, so they belong to the same moment. A window
    // that is gone gives an empty rectangle at 0, 0, which grabOnce relies on.
    const auto info = tool ({"xwininfo", "-id", id});
    return {number (info, "Absolute upper-left X:"), number (info, "Absolute upper-left Y:"), number (info, "Width:"),
            number (info, "Height:")};
}

juce::Rectangle<int> FaceWindow::settledGeometry (int timeoutMs) const
{
    juce::Rectangle<int> last = geometry();
    int same = 0;
    waitUntil (
        [&]
        {
            juce::Thread::sleep (100);
            const auto now = geometry();
            // Counts repeats, not reads: places A, B, B, B give 0, 1, 2, and the third B ends the
            // wait. Any change starts the count again.
            same = now == last ? same + 1 : 0;
            last = now;
            return same >= 2;
        },
        timeoutMs);
    return last;
}

double FaceWindow::scale() const
{
    return geometry().getWidth() / 404.0;
}

void FaceWindow::hover (juce::Point<float> facePoint) const
{
    // One read serves both the place and the scale. With the window at (438, 132) and 404 wide,
    // face point (370, 25) becomes screen point (808, 157).
    const auto place = geometry();
    const auto s = place.getWidth() / 404.0;
    const auto x = place.getX() + juce::roundToInt (facePoint.x * s);
    const auto y = place.getY() + juce::roundToInt (facePoint.y * s);
    tool ({"xdotool", "mousemove", "--sync", juce::String (x), juce::String (y)});
}

void FaceWindow::click (juce::Point<float> facePoint, int button) const
{
    // As a person does: the pointer goes there and the click follows once the face shows it is
    // over something (its hover shade); a face that shows none gets the click after 5 s.
    activate();
    const auto around = juce::Rectangle<float> (30, 30).withCentre (facePoint);
    // The pointer is parked in the screen's corner first, so that the picture taken next holds no
    // hover shade at the target to compare against.
    tool ({"xdotool", "mousemove", "--sync", "0", "0"});
    const auto before = grabWhen (*this, {}, [] (const Grab&) { return true; });
    hover (facePoint);
    grabWhen (
        *this, {},
        [&] (const Grab& now)
        {
            // One changed sample in the 30 by 30 face units around the point is enough to count as
            // an answer.
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 30; ++x)
                    if (now.at (around.getX() + (float)x, around.getY() + (float)y) !=
                        before.at (around.getX() + (float)x, around.getY() + (float)y))
                        return true;
            return false;
        },
        5000);
    tool ({"xdotool", "click", juce::String (button)});
}

void FaceWindow::drag (juce::Point<float> from, juce::Point<float> to, int steps) const
{
    hold (from, to, steps);
    letGo();
}

void FaceWindow::hold (juce::Point<float> from, juce::Point<float> to, int steps) const
{
    // The button is still down when this returns, so a call to letGo() must follow before any
    // other pointer work.
    activate();
    hover (from);
    tool ({"xdotool", "mousedown", "1"});
    // From y 100 to y 140 in 12 steps, the first move goes to about 103.3 and the last exactly to
    // 140. With no steps the button is held at the start point.
    for (int step = 1; step <= steps; ++step)
    {
        // Each move is a motion event of its own, as a hand's are, not one jump.
        hover (from + (to - from) * ((float)step / (float)steps));
    }
}

void FaceWindow::letGo() const
{
    // The release goes to wherever the pointer is and needs no window, so it also works after the
    // program has ended.
    tool ({"xdotool", "mouseup", "1"});
}

void FaceWindow::moveTo (juce::Point<int> place) const
{
    tool ({"xdotool", "windowmove", "--sync", id, juce::String (place.x), juce::String (place.y)});
}

bool FaceWindow::activate() const
{
    // Both xdotool search and getwindowfocus print decimal ids, so comparing the text is enough.
    const auto focused = [&] { return tool ({"xdotool", "getwindowfocus"}).trim() == id; };
    return waitUntil (
               [&]
               {
                   // An unmapped window cannot take the focus, so the wait ends at once; the check
                   // after the wait then turns this into false.
                   if (!isMapped())
                       return true;
                   // The 5 s limit keeps one stuck activation from using up the whole wait,
                   // leaving time for further tries.
                   if (!focused())
                       tool ({"xdotool", "windowactivate", "--sync", id}, 5000);
                   return focused();
               },
               toolWaitMs) &&
           focused();
}

bool FaceWindow::keys (const juce::StringArray& presses) const
{
    // The keys go to whichever window has the focus, so none are sent unless this window has it.
    if (!activate())
        return false;

    juce::StringArray arguments{"xdotool", "key", "--clearmodifiers", "--delay", "60"};
    arguments.addArray (presses);
    tool (arguments);
    return true;
}

juce::Colour Grab::at (float x, float y) const
{
    // At scale 1.5, face point (200, 50) reads pixel (300, 75). A point outside the picture reads
    // as transparent black, which near() treats as plain black because it ignores alpha.
    return face.getPixelAt (juce::roundToInt (x * scale), juce::roundToInt (y * scale));
}

int Grab::pixelsOtherThan (juce::Rectangle<float> faceArea, juce::Colour colour, int tolerance) const
{
    // The area grows to whole pixels and is then clipped to the picture. At scale 1.5 a face area
    // of (19, 15, 80, 20) covers 121 by 31 pixels, so counts rise with the scale and thresholds
    // must allow for that.
    const auto area = (faceArea * (float)scale).getSmallestIntegerContainer().getIntersection (face.getBounds());
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += near (face.getPixelAt (x, y), colour, tolerance) ? 0 : 1;
    return count;
}

int Grab::pixelsNear (juce::Rectangle<float> faceArea, juce::Colour colour, int tolerance) const
{
    const auto area = (faceArea * (float)scale).getSmallestIntegerContainer().getIntersection (face.getBounds());
    // Holds only while both methods work out the area in the same way; change them together.
    return area.getWidth() * area.getHeight() - pixelsOtherThan (faceArea, colour, tolerance);
}

bool endsOnARowLine (const Grab& grab, juce::Range<float> column, float edge, int step, juce::Colour background)
{
    const auto left = juce::roundToInt (column.getStart() * grab.scale) + 3;
    const auto right = juce::roundToInt (column.getEnd() * grab.scale) - 3;
    // Going up starts on the row just above the edge: edge 650 at scale 1 starts at 649, while
    // going down starts at 650.
    const auto start = juce::roundToInt (edge * grab.scale) - (step > 0 ? 0 : 1);
    const auto reach = 40;
    for (int d = 0; d < reach; ++d)
    {
        const auto y = start + step * d;
        if (y < 0 || y >= grab.face.getHeight())
            return true;
        int ink = 0;
        for (int x = juce::jmax (left, 0); x < juce::jmin (right, grab.face.getWidth()); ++x)
            ink += near (grab.face.getPixelAt (x, y), background, 24) ? 0 : 1;
        // The first inked row decides. A column from 19 to 385 at scale 1 is 360 pixels inside, so
        // a line needs 324 inked ones; less ink passes only from the seventh row on.
        if (ink > 0)
            return ink >= (right - left) * 9 / 10 || d >= 6;
    }
    return true;
}

juce::Rectangle<int> inkBox (const Grab& grab, juce::Rectangle<float> faceArea, juce::Colour colour, int tolerance)
{
    const auto area = (faceArea * (float)grab.scale).getSmallestIntegerContainer().getIntersection (grab.face.getBounds());
    // The box starts inside out, so the first matching pixel sets all four sides, and right stays
    // below left only if none matched.
    int left = area.getRight(), right = area.getX() - 1, top = area.getBottom(), bottom = area.getY() - 1;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (near (grab.face.getPixelAt (x, y), colour, tolerance))
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y);
            }
    return right < left ? juce::Rectangle<int>() : juce::Rectangle<int>::leftTopRightBottom (left, top, right + 1, bottom + 1);
}

juce::File grabFolder()
{
    return juce::File (USER_ROAD_GRABS);
}

int pixelsMoved (const juce::Image& a, const juce::Image& b)
{
    // The largest int makes a missing picture or a changed size count as movement, so atRest never
    // accepts it.
    if (!a.isValid() || !b.isValid() || a.getBounds() != b.getBounds())
        return std::numeric_limits<int>::max();
    // Read once each: getPixelAt maps the image again for every pixel.
    const juce::Image::BitmapData first (a, juce::Image::BitmapData::readOnly),
        second (b, juce::Image::BitmapData::readOnly);
    int moved = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            moved += near (first.getPixelColour (x, y), second.getPixelColour (x, y), 8) ? 0 : 1;
    return moved;
}

// The limit is half a percent of the picture: 1535 pixels for 404 by 760.
bool atRest (const juce::Image& before, const juce::Image& now)
{
    // A slide, a fade or a tween moves thousands of pixels from one grab to the next; the level's
    // ring and meters, which follow the live input, move a few hundred at most.
    return pixelsMoved (before, now) <= now.getWidth() * now.getHeight() / 200;
}

namespace
{
    /** How far the ring's top stroke in the narrow main page stands from grey towards the
        accent's violet (its blue over its green); the ring's fade between them changes it from
        one grab to the next while the pixels it moves stay few. */
    int ringTint (const Grab& grab)
    {
        // Samples one column at 14 heights and keeps the strongest difference; pure grey has equal
        // channels and gives 0.
        int most = 0;
        for (float y = 94; y < 108; ++y)
        {
            const auto c = grab.at (202, y);
            most = std::max (most, (int)c.getBlue() - (int)c.getGreen());
        }
        return most;
    }

    Grab grabOnce (const FaceWindow& window, const juce::File& shot)
    {
        Grab grab;
        // The window alone: a grab of the whole screen costs a real-time DAW more of the machine.
        const auto place = window.geometry();
        tool ({"import", "-window", window.id, shot.getFullPathName()});
        grab.face = juce::ImageFileFormat::loadFrom (shot);
        // Deleted after each read, so an import that fails next time cannot pass off the previous
        // picture as new.
        shot.deleteFile();
        // No geometry means the window was gone, so the picture is dropped and the grab counts as
        // invalid.
        if (place.isEmpty())
            grab.face = {};
        grab.scale = place.isEmpty() ? 1.0 : place.getWidth() / 404.0;
        return grab;
    }
} // namespace

Grab grabWhen (const FaceWindow& window, const juce::String& step, const std::function<bool (const Grab&)>& ready,
               int timeoutMs)
{
    const auto shot = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                          .getNonexistentChildFile ("user-road-grab", ".png", false);
    Grab grab;
    waitUntil (
        [&]
        {
            grab = grabOnce (window, shot);
            return grab.isValid() && ready (grab);
        },
        timeoutMs);

    // A kept grab shows the window at rest: once it shows what was waited for, grabs follow until
    // two in a row agree (the window's slides and fades done), as long as they still show it.
    if (grab.isValid() && step.isNotEmpty() && ready (grab))
        waitUntil (
            [&]
            {
                // A newer grab that no longer shows what was asked for is thrown away, and the
                // last good one is kept.
                auto next = grabOnce (window, shot);
                if (!next.isValid() || !ready (next))
                    return true;
                // The ring's fade changes too few pixels for atRest to notice, so its tint must
                // also have stopped moving.
                const bool rest = atRest (grab.face, next.face) && std::abs (ringTint (grab) - ringTint (next)) <= 6;
                grab = std::move (next);
                return rest;
            },
            settleWaitMs);

    // Written even if the test never held, so a failed step leaves its picture behind.
    if (grab.isValid() && step.isNotEmpty())
    {
        grabFolder().createDirectory();
        grab.file = grabFolder().getChildFile (step + ".png");
        // FileOutputStream appends to an existing file, so an older picture of the same name has
        // to go first.
        grab.file.deleteFile();
        juce::FileOutputStream out (grab.file);
        juce::PNGImageFormat().writeImageToStream (grab.face, out);
    }
    return grab;
}

juce::Image screenAtRest (const juce::File& file)
{
    const auto take = [&]
    {
        // Each take overwrites the same file, which is left holding the last picture, the one
        // returned.
        tool ({"import", "-window", "root", file.getFullPathName()});
        return juce::ImageFileFormat::loadFrom (file);
    };
    auto last = take();
    waitUntil (
        [&]
        {
            auto now = take();
            const bool rest = atRest (last, now);
            last = std::move (now);
            return rest;
        },
        settleWaitMs);
    return last;
}

Grab clickUntilShows (const FaceWindow& window, juce::Point<float> at, const juce::String& step,
                      const std::function<bool (const Grab&)>& shows)
{
    window.click (at);
    auto grab = grabWhen (window, step, shows, 10000);
    // The grab may be invalid here, so the caller's test must cope with an empty picture.
    if (!shows (grab))
    {
        std::cout << "[  RETRY   ] " << step << ": the click showed nothing within 10 s; clicking again" << std::endl;
        ::testing::Test::RecordProperty ("clickRetried", step.toStdString());
        window.click (at);
        grab = grabWhen (window, step, shows);
    }
    return grab;
}

} // namespace quorlin::tolven::test::userroad
