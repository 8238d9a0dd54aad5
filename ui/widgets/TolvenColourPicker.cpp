/*
 * Runs a pop-up in which a colour is chosen by dragging, by arrow keys or by typing hex, and
 * reports it through onColour. Hue, saturation and brightness are the state, and the colour, the
 * hex text and the markers are worked out from them. Drags go through apply and report, which
 * thins them out, while keys and typed text go straight to send as final. Closing has two steps:
 * close hides the window at once, and a posted message then calls finish and onClose. A timer
 * calls watch to notice lost focus or a press outside.
 */
#include "ui/widgets/TolvenColourPicker.h"

#include "ui/facepieces/CrispShapes.h"
#include "ui/facepieces/Glyph.h"
#include "ui/theme/ButtonLooks.h"
#include "ui/theme/PixelGrid.h"
#include "ui/theme/TextStyles.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven::ui
{
namespace
{
    // The least time between two colours that are not final. Final ones are sent without waiting
    // for it.
    constexpr double sendGapMs = 33.0;
    // Raised in openInWindow and lowered in closeWindow where a window was really there, so the
    // two stay paired.
    int openPickers = 0;

    TolvenColourPicker::Probe standardProbe()
    {
        return {[] { return juce::Time::getMillisecondCounterHiRes(); },
                [] (const juce::Component& window)
                {
                    // A window that is not on the desktop has no peer and counts as not focused.
                    auto* peer = window.getPeer();
                    return peer != nullptr && peer->isFocused();
                },
                [] { return juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown(); },
                [] { return juce::Desktop::getMousePosition(); }};
    }

    // Draws two nested frames, the inner in the given colour and the outer in one that contrasts
    // with it, so the marker shows on light and dark shades alike. The thickness is a whole number
    // of device pixels close to one unit: at scale 1.5, round(1.5) / 1.5 gives 1.33 units, which
    // is two device pixels.
    void markerRing (juce::Graphics& g, juce::Rectangle<float> rect, juce::Colour colour)
    {
        const auto& grid = pixelGrid();
        rect = std::max (rect.getWidth(), rect.getHeight()) <= 32.001f ? grid.snapArea (rect) : grid.snapRect (rect);
        const auto onePixel = 1.0f / grid.scale;
        auto t = std::min ({rect.getWidth() / 2.0f, rect.getHeight() / 2.0f,
                            std::max (onePixel, std::round (grid.scale) / grid.scale)});
        // Comes after the cap at half the rectangle, so a very thin rectangle still gets a frame
        // of one device pixel.
        t = std::max (t, onePixel);
        g.setColour (colour.contrasting (1.0f));
        fillFrame (g, rect.expanded (t), t);
        g.setColour (colour);
        fillFrame (g, rect, t);
    }

    // Picks whichever of white and black contrasts more with the colour beneath; a tie goes to
    // white.
    juce::Colour ringFor (juce::Colour under)
    {
        return contrastRatio (juce::Colours::white, under) >= contrastRatio (juce::Colours::black, under)
                   ? juce::Colours::white
                   : juce::Colours::black;
    }
} // namespace

bool colourPickInProgress()
{
    return openPickers > 0;
}

TolvenColourPicker::TolvenColourPicker() : TolvenColourPicker (standardProbe()) {}

// The field is built on *fieldLook. The header declares fieldLook first, so it is made before the
// field and destroyed after it; keep that order.
TolvenColourPicker::TolvenColourPicker (Probe p)
    : probe (std::move (p)),
      colours (accentColour (currentBackground(), FaceAccent::byLevel, juce::Colour (defaultCustomAccent))),
      fieldLook (std::make_unique<popup::FieldLook>()), field (std::make_unique<popup::Field> (*fieldLook))
{
    setOpaque (true);
    setWantsKeyboardFocus (true);
    setSize (260, 256);
    setTitle ("Colour");
    // The line above also gave the component its accessible name. Clearing the painted title
    // leaves that name in place until setTitle is called from outside.
    title.clear();

    // Seven characters hold a hash and six hex digits.
    field->setInputRestrictions (7, "#0123456789abcdefABCDEF");
    field->setSelectAllWhenFocused (true);
    field->setTitle ("Hex");
    field->setBounds (59, 219, 82, 20);
    // Tab, Return and Escape are taken from the field because they move between the three controls
    // or close the window. For other keys the hook answers false.
    field->ownerKey = [this] (const juce::KeyPress& key)
    {
        const auto code = key.getKeyCode();
        if (code == juce::KeyPress::tabKey || code == juce::KeyPress::returnKey || code == juce::KeyPress::escapeKey)
            return handleKey (key);
        return false;
    };
    // Gaining the focus makes the field the key target, however the focus got there. Losing it
    // leaves keyTarget at 2, so refreshHex keeps its hands off the typed text until the target
    // itself moves.
    field->focusChanged = [this] (bool gained)
    {
        if (gained)
            keyTarget = 2;
        repaint();
    };
    field->addListener (this);
    addAndMakeVisible (*field);
    applyFieldColours();
    refreshHex();
}

TolvenColourPicker::~TolvenColourPicker()
{
    stopTimer();
    deferredSend.stopTimer();
    field->removeListener (this);
    // This closes the window without going through finish, so a colour still pending is not sent.
    // An owner who wants it calls finish first.
    closeWindow();
}

void TolvenColourPicker::setTitle (const juce::String& text)
{
    title = text;
    juce::Component::setTitle (text);
    repaint();
}

juce::Colour TolvenColourPicker::colour() const
{
    return juce::Colour::fromHSV (hue, saturation, brightness, 1.0f);
}

// Black has no hue or saturation of its own, and grey has no hue, so those parts keep their
// earlier values. After blue, typing #000000 sets only the brightness to 0, and raising it again
// brings the blue back.
void TolvenColourPicker::takeColour (juce::Colour c)
{
    c = c.withAlpha (static_cast<juce::uint8> (255));
    const auto s = c.getSaturation(), b = c.getBrightness();
    if (s > 0.0f && b > 0.0f)
        hue = c.getHue();
    if (b > 0.0f)
        saturation = s;
    brightness = b;
}

// Sets the colour from outside without calling onColour.
void TolvenColourPicker::setColour (juce::Colour c)
{
    takeColour (c);
    refreshHex();
    repaint();
}

void TolvenColourPicker::setColours (const FaceColours& next)
{
    const bool changed = next.background != colours.background || next.ink != colours.ink ||
                         next.lineStrong != colours.lineStrong || next.separator != colours.separator;
    colours = next;
    if (changed)
    {
        applyFieldColours();
        if (holder != nullptr)
            holder->setFill (colours.background);
        repaint();
    }
}

void TolvenColourPicker::applyFieldColours()
{
    field->setColour (juce::TextEditor::textColourId, colours.ink);
    field->setColour (juce::TextEditor::highlightColourId, colours.ink);
    field->setColour (juce::CaretComponent::caretColourId, colours.ink);
    field->setColour (juce::TextEditor::highlightedTextColourId, colours.background);
    // A JUCE text editor applies a new text colour only to text inserted later, so the text
    // already there is recoloured here.
    field->applyColourToAllText (colours.ink);
}

// Leaves the field alone while it is the key target, since rewriting it would replace what the
// user is typing. Callers that leave the field must change keyTarget before they call this. No
// notification is sent, so the written text is not taken back as a typed colour.
void TolvenColourPicker::refreshHex()
{
    if (keyTarget != 2)
        field->setText (hexColourText (colour()), juce::dontSendNotification);
}

// The timer, the time stamp and pending are settled before onColour runs. pending stays true after
// a colour that was not final, which tells finish that a final one is still owed.
void TolvenColourPicker::send (bool final)
{
    deferredSend.stopTimer();
    lastSent = probe.now();
    pending = !final;
    refreshHex();
    if (onColour)
        onColour (colour(), final);
}

// Sends at once if the gap has passed, otherwise leaves one timer to do it. With a send at 1000
// ms, a drag at 1010 starts a timer of 23 ms, a drag at 1020 finds it running, and at 1033 the
// colour of that moment goes out.
void TolvenColourPicker::report (bool final)
{
    repaint();
    if (final)
    {
        send (true);
        return;
    }
    const auto elapsed = probe.now() - lastSent;
    if (elapsed >= sendGapMs)
        send (false);
    else if (!deferredSend.isTimerRunning())
        deferredSend.startTimer (std::max (1, static_cast<int> (std::ceil (sendGapMs - elapsed))));
}

// Turns a point into a colour using the geometry that paint draws. At a width of 260 the span is
// 236, so the point (130, 108) in the shade area gives saturation 0.5 and brightness 0.5. Once
// closing is set, late drags and releases change nothing.
void TolvenColourPicker::apply (juce::Point<float> p, bool final)
{
    if (closing || !std::isfinite (p.x) || !std::isfinite (p.y))
        return;
    const auto u = span();
    // Stops just short of 1, where the hue circle starts again at red.
    if (dragTarget == 1)
        hue = std::clamp ((p.x - 12.0f) / u, 0.0f, 0.9999f);
    else if (dragTarget == 0)
    {
        saturation = std::clamp ((p.x - 12.0f) / u, 0.0f, 1.0f);
        brightness = std::clamp (1.0f - (p.y - 38.0f) / 140.0f, 0.0f, 1.0f);
    }
    else
        return;
    report (final);
}

void TolvenColourPicker::mouseDown (const juce::MouseEvent& e)
{
    keyboardUsed = false;
    const auto p = e.position;
    const auto w = static_cast<float> (getWidth());
    // The area reaches about 4 units beyond the painted shade. A press in that margin is clamped
    // by apply to the nearest edge, so the extreme colours are easy to hit.
    if (p.x >= 8.0f && p.x < w - 8.0f && p.y >= 34.0f && p.y < 182.0f)
        dragTarget = 0;
    else if (p.x >= 12.0f && p.x < w - 12.0f && p.y >= 183.0f && p.y < 207.0f)
        dragTarget = 1;
    else
    {
        dragTarget = 2;
        // Covers the painted frame, which is larger than the editor inside it, so a press on the
        // border also starts typing.
        if (p.x >= 50.0f && p.x < 150.0f && p.y >= 214.0f && p.y < 244.0f)
        {
            keyTarget = 2;
            if (field->isShowing())
                field->grabKeyboardFocus();
            field->selectAll();
            repaint();
        }
        return;
    }
    if (keyTarget == 2)
    {
        // Order matters here: the typed text is read first, then the target leaves the field, and
        // only then may refreshHex write over the text.
        takeTypedColour();
        keyTarget = dragTarget;
        refreshHex();
    }
    keyTarget = dragTarget;
    if (isShowing())
        grabKeyboardFocus();
    repaint();
    apply (p, false);
}

void TolvenColourPicker::mouseDrag (const juce::MouseEvent& e)
{
    apply (e.position, false);
}

void TolvenColourPicker::mouseUp (const juce::MouseEvent& e)
{
    // Ends the drag with a final colour. A release that follows no drag sends nothing.
    if (dragTarget != 2)
        apply (e.position, true);
    dragTarget = 2;
}

bool TolvenColourPicker::keyPressed (const juce::KeyPress& key)
{
    return handleKey (key);
}

// Returns true when the key was used. It serves the picker itself, the window and the field's
// hook, so a key does the same whichever of them received it.
bool TolvenColourPicker::handleKey (const juce::KeyPress& key)
{
    // Keys that came in behind the one that closed it reach the hidden window: the colour was
    // given with the close, and they change nothing.
    if (closing)
        return true;

    // The field tells of a change in a posted message: a key that came in with the typing is
    // handled before it, and leaving the field would put the old colour's hex back over it.
    if (keyTarget == 2)
        takeTypedColour();

    const auto code = key.getKeyCode();
    const bool shift = key.getModifiers().isShiftDown();
    if (code == juce::KeyPress::escapeKey)
    {
        close();
        return true;
    }
    if (code == juce::KeyPress::returnKey)
    {
        // A colour typed in the field was taken above.
        close();
        return true;
    }
    if (code == juce::KeyPress::tabKey)
    {
        keyboardUsed = true;
        // Steps through shade, hue and field in a ring. Adding 2 modulo 3 goes back one place, so
        // Shift+Tab from the shade (0) lands on the field (2).
        setKeyTarget ((keyTarget + (shift ? 2 : 1)) % 3);
        return true;
    }
    // While the field is the target, the arrows and letters are left to it.
    if (keyTarget == 2)
        return false;

    int across = 0, down = 0;
    if (code == juce::KeyPress::leftKey)
        across = -1;
    else if (code == juce::KeyPress::rightKey)
        across = 1;
    else if (code == juce::KeyPress::upKey)
        down = -1;
    else if (code == juce::KeyPress::downKey)
        down = 1;
    else
        return false;
    keyboardUsed = true;

    if (keyTarget == 1)
    {
        const auto d = static_cast<float> (across != 0 ? across : down);
        const auto size = shift ? 1.0f / 360.0f : 1.0f / 120.0f;
        // Steps by 3 degrees, or 1 with Shift, and goes round the circle. Adding 1 before fmod
        // keeps the value positive: Left from hue 0 gives 0.9917.
        hue = std::fmod (hue + d * size + 1.0f, 1.0f);
    }
    else
    {
        const auto e = shift ? 0.005f : 0.02f;
        saturation = std::clamp (saturation + static_cast<float> (across) * e, 0.0f, 1.0f);
        brightness = std::clamp (brightness - static_cast<float> (down) * e, 0.0f, 1.0f);
    }
    repaint();
    // A key press is a whole gesture, so its colour goes out as final at once.
    send (true);
    return true;
}

void TolvenColourPicker::setKeyTarget (int target)
{
    if (keyTarget == 2 && target != 2)
    {
        // The target is changed first, because refreshHex does nothing while it is still 2.
        keyTarget = target;
        refreshHex();
    }
    else if (target == 2)
    {
        keyTarget = 2;
        if (field->isShowing())
            field->grabKeyboardFocus();
        field->selectAll();
        repaint();
        // Returns here so that the picker does not take back the focus just given to the field.
        return;
    }
    else
        keyTarget = target;
    if (isShowing())
        grabKeyboardFocus();
    repaint();
}

void TolvenColourPicker::takeTypedColour()
{
    // Text that is no complete colour, or that equals the present one, changes nothing. That lets
    // handleKey call this ahead of the field's posted change without the same colour being sent
    // again when that arrives.
    if (const auto typed = parseHexColour (field->getText()); typed && *typed != colour())
    {
        takeColour (*typed);
        repaint();
        send (true);
    }
}

void TolvenColourPicker::textEditorTextChanged (juce::TextEditor&)
{
    takeTypedColour();
}

void TolvenColourPicker::textEditorReturnKeyPressed (juce::TextEditor&)
{
    handleKey (juce::KeyPress (juce::KeyPress::returnKey));
}

void TolvenColourPicker::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    close();
}

// Puts the window under the anchor with their right edges level, and above it if it would pass
// bottomLimit and there is room. For an anchor with right edge 330 and y from 500 to 530, a 260 by
// 256 window, a limit of 700 and an area starting at 0, the result is x 70, y 244.
juce::Rectangle<int> TolvenColourPicker::placeNear (juce::Rectangle<int> anchor, juce::Point<int> size, int bottomLimit,
                                                    juce::Rectangle<int> area)
{
    const auto w = size.x, h = size.y;
    // std::clamp needs its upper bound not to be below the lower. The inner max ensures that, and
    // pins a window wider than the area to its left edge.
    const auto x = std::clamp (anchor.getRight() - w, area.getX(), std::max (area.getX(), area.getRight() - w));
    auto y = anchor.getBottom();
    if (y + h > bottomLimit && anchor.getY() - h >= area.getY())
        y = anchor.getY() - h;
    y = std::clamp (y, area.getY(), std::max (area.getY(), area.getBottom() - h));
    return {x, y, w, h};
}

void TolvenColourPicker::openInWindow (juce::Rectangle<int> area, float scale)
{
    // Settles an earlier opening first, including a colour it still owed. Counting up the openings
    // then makes a close posted for that earlier one do nothing.
    finish();
    ++openings;
    keyboardUsed = closing = keysAtClose = false;
    keyTarget = 0;
    // The colour was set while the last opening's typing still held the field: the text shown is
    // this colour's, not what was typed then.
    refreshHex();
    holder = popup::openPopupWindow (
        *this, area, scale, [this] (const juce::KeyPress& key) { return handleKey (key); }, [this] { close(); });
    holder->setOpaque (true);
    holder->setFill (colours.background);
    ++openPickers;
    if (isShowing())
        grabKeyboardFocus();
    // Both start false for each opening, because the new window may not have the focus yet and the
    // press that opened it may still be held.
    hadFocus = buttonsReleased = false;
    startTimer (40);
}

void TolvenColourPicker::watch()
{
    if (holder == nullptr || closing)
    {
        stopTimer();
        return;
    }
    if (probe.hasFocus (*holder))
    {
        hadFocus = true;
        return;
    }
    // A window that never got the focus cannot lose it, so presses are watched instead. The
    // buttons must be seen up once before a press counts, and a press inside the window or during
    // a drag is ignored.
    if (!hadFocus)
    {
        if (!probe.buttonDown())
        {
            buttonsReleased = true;
            return;
        }
        if (!buttonsReleased || dragTarget != 2 || holder->getScreenBounds().contains (probe.pointer()))
            return;
    }
    // Says that the focus went elsewhere, so keysAtClose comes out false.
    close (true);
}

void TolvenColourPicker::close (bool focusLeft)
{
    if (closing)
        return;
    // Read before the window hides: hiding takes the keys away.
    keysAtClose = !focusLeft && hasKeyboardFocus (true);
    // With no window there is nothing to hide or destroy, so onClose runs directly.
    if (holder == nullptr)
    {
        if (onClose)
            onClose();
        return;
    }
    closing = true;
    if (juce::Component::getCurrentlyModalComponent() == holder.get())
        holder->exitModalState (0);
    holder->setVisible (false);
    // The window is hidden now but destroyed in a later message, because its own key or click
    // handler may still be running. The weak reference covers a picker deleted in the meantime.
    juce::MessageManager::callAsync (
        [weak = juce::WeakReference<TolvenColourPicker> (this), opening = openings]
        {
            // Opened again before this ran (a click on a swatch queued behind the close): that
            // window stays, and its pick goes on.
            if (auto* picker = weak.get(); picker != nullptr && picker->openings == opening)
            {
                picker->finish();
                if (picker->onClose)
                    picker->onClose();
            }
        });
}

// Does nothing without a window, so calling it twice lowers the count once.
void TolvenColourPicker::closeWindow()
{
    if (holder == nullptr)
        return;
    if (juce::Component::getCurrentlyModalComponent() == holder.get())
        holder->exitModalState (0);
    holder->removeFromDesktop();
    holder.reset();
    --openPickers;
}

// Ends an opening at once: a colour not yet given as final is sent, then the window goes. It does
// not call onClose, and a second call finds nothing left to do.
void TolvenColourPicker::finish()
{
    stopTimer();
    if (pending || deferredSend.isTimerRunning())
        send (true);
    dragTarget = 2;
    closeWindow();
}

std::unique_ptr<juce::AccessibilityHandler> TolvenColourPicker::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::group);
}

// Keeps the strip as an image in physical pixels and draws it anew only when that size changes, as
// it does not depend on the chosen colour.
void TolvenColourPicker::paintHues (juce::Graphics& g, juce::Rectangle<float> rect)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto w = std::max (1, juce::roundToInt (rect.getWidth() * scale));
    const auto h = std::max (1, juce::roundToInt (rect.getHeight() * scale));
    if (!hueImage.isValid() || hueImage.getWidth() != w || hueImage.getHeight() != h)
    {
        hueImage = juce::Image (juce::Image::RGB, w, h, false);
        juce::Graphics ig (hueImage);
        juce::ColourGradient gradient (juce::Colour::fromHSV (0.0f, 1.0f, 1.0f, 1.0f), 0.0f, 0.0f,
                                       juce::Colour::fromHSV (0.0f, 1.0f, 1.0f, 1.0f), static_cast<float> (w), 0.0f,
                                       false);
        // Stops at every sixth give the pure hues 60 degrees apart. Between two neighbours only
        // one of red, green and blue changes, so a plain blend passes through the right hues.
        for (int i = 1; i <= 5; ++i)
            gradient.addColour (i / 6.0, juce::Colour::fromHSV (static_cast<float> (i) / 6.0f, 1.0f, 1.0f, 1.0f));
        ig.setGradientFill (gradient);
        ig.fillRect (0, 0, w, h);
    }
    // drawImage uses the context's opacity, which earlier drawing may have changed.
    g.setOpacity (1.0f);
    g.drawImage (hueImage, rect, juce::RectanglePlacement::stretchToFit);
}

void TolvenColourPicker::paint (juce::Graphics& g)
{
    const auto saved = beginPixelGrid (g, *this);
    setPixelGridFor (*this);
    const auto w = static_cast<float> (getWidth());
    const auto u = span();

    g.fillAll (colours.background);
    g.setColour (colours.control);
    strokeCrispRect (g, getLocalBounds().toFloat(), 1.0f, false);

    g.setColour (colours.ink);
    g.setFont (themeFontByWeight (14.0f, 600, 0.0f));
    g.drawText (title, juce::Rectangle<float> (12.0f, 8.0f, w - 24.0f, 24.0f), juce::Justification::centredLeft, false);

    const juce::Rectangle<float> shadeFrame (11.0f, 37.0f, std::max (0.0f, u + 2.0f), 142.0f);
    const auto shade = frameInnerRect (shadeFrame, 1.0f, false);
    const auto pure = juce::Colour::fromHSV (hue, 1.0f, 1.0f, 1.0f);
    // White to the pure hue lays down saturation, and transparent to black over it lays down
    // brightness. For red at the middle of both, (255, 128, 128) is darkened to about (128, 64,
    // 64), which is what colour() gives there.
    g.setGradientFill (juce::ColourGradient::horizontal (juce::Colours::white, pure, shade));
    fillInset (g, shade);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::transparentBlack, juce::Colours::black, shade));
    fillInset (g, shade);
    g.setColour (colours.separator);
    strokeCrispRect (g, shadeFrame, 1.0f, false);
    // The centre is the inverse of the sum in apply, so the marker sits under the pointer that set
    // it.
    markerRing (g, {12.0f + saturation * u - 5.0f, 38.0f + (1.0f - brightness) * 140.0f - 5.0f, 10.0f, 10.0f},
                ringFor (colour()));

    const juce::Rectangle<float> hueFrame (11.0f, 187.0f, std::max (0.0f, u + 2.0f), 16.0f);
    paintHues (g, frameInnerRect (hueFrame, 1.0f, false));
    g.setColour (colours.separator);
    strokeCrispRect (g, hueFrame, 1.0f, false);
    markerRing (g, {12.0f + hue * u - 3.0f, 185.0f, 6.0f, 20.0f}, ringFor (pure));

    g.setColour (colour());
    fillCrispRect (g, {12.0f, 214.0f, 30.0f, 30.0f});
    g.setColour (colours.ink.withAlpha (0.6f));
    strokeCrispRect (g, {12.0f, 214.0f, 30.0f, 30.0f}, 1.0f, false);
    g.setColour (field->hasKeyboardFocus (true) ? colours.ink : colours.lineStrong);
    strokeCrispRect (g, {50.0f, 214.0f, 100.0f, 30.0f}, 1.0f, false);

    // The ring appears once Tab or an arrow has been used, and a mouse press on the picker hides
    // it again.
    if (keyboardUsed)
    {
        const juce::Rectangle<float> rings[] = {
            {11.0f, 37.0f, u + 2.0f, 142.0f}, {11.0f, 184.0f, u + 2.0f, 22.0f}, {50.0f, 214.0f, 100.0f, 30.0f}};
        drawFocusRing (g, rings[std::clamp (keyTarget, 0, 2)], popup::buttonColoursOf (colours), 0);
    }
    restorePixelGrid (saved);
}

} // namespace quorlin::tolven::ui
