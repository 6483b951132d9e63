#include "editor/TourOverlay.h"

#include "editor/LookAndFeel.h"
#include "support/Typefaces.h"

#include <cmath>

namespace
{
constexpr float calloutWidth = 340.0f;
constexpr float textWidth = calloutWidth - 36.0f; // the card's content width
constexpr float cardChrome = 112.0f;              // the card's height beyond its text
constexpr float areaMargin = 14.0f;               // the callout stays this far inside the overlay
constexpr float targetGap = 16.0f;                // between the highlight and the card
constexpr float highlightCorner = 6.0f;
constexpr float glideFraction = 0.22f;
constexpr float snapDistance = 0.3f;

// The body text's face: where the framework's default sans-serif would be, the embedded
// face of "Segoe UI", so that the text is measured and drawn alike on every machine.
juce::Font bodyFont() { return themeFont (13.5f); }

// themeSemiboldFont made bold. The framework's own boldened() would drop the embedded
// face and look its name up among the machine's fonts.
juce::Font boldSemiboldFont (float height) { return ksv::typefaces::makeFont ("Segoe UI Semibold", "Bold", height); }

// What the highlight's glow rings and outline cover.
juce::Rectangle<int> glowArea (juce::Rectangle<float> shown)
{
    return shown.expanded (8.0f).getSmallestIntegerContainer();
}
} // namespace

//==============================================================================
TourOverlay::TextLink::TextLink (const juce::String& text) : juce::Button (text) {}

void TourOverlay::TextLink::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool)
{
    g.setFont (boldSemiboldFont (11.0f));
    g.setColour (! isEnabled() ? Palette::inactive : shouldDrawButtonAsHighlighted ? Palette::amber : Palette::textDim);
    g.drawText (getButtonText(), getLocalBounds(), juce::Justification::centred, false);
}

//==============================================================================
TourOverlay::TourOverlay (std::vector<Step> s) : steps (std::move (s))
{
    setWantsKeyboardFocus (true);
    setAlwaysOnTop (true);

    nextButton.onClick = [this] { goToStep (currentStep + 1); };
    backButton.onClick = [this] { goToStep (currentStep - 1); };
    skipButton.onClick = [this] { finish(); };

    // Clicking a button leaves the keyboard focus with the overlay, so that Return and
    // Space always mean NEXT rather than the button clicked last.
    for (auto* button : { static_cast<juce::Button*> (&nextButton), static_cast<juce::Button*> (&backButton),
                          static_cast<juce::Button*> (&skipButton) })
    {
        button->setWantsKeyboardFocus (false);
        addAndMakeVisible (button);
    }

    setVisible (false);
}

TourOverlay::~TourOverlay() { stopTimer(); }

void TourOverlay::start()
{
    setVisible (true);
    toFront (true);
    currentStep = 0;
    targetRect = shownRect = getStepTarget (0);
    setCalloutAlpha (0.0f);
    layoutCallout();
    startTimerHz (60);
    grabKeyboardFocus();
}

void TourOverlay::goToStep (int index)
{
    if (index >= (int) steps.size())
    {
        finish();
        return;
    }
    if (index < 0 || index == currentStep)
        return;

    currentStep = index;
    targetRect = getStepTarget (index);
    if (shownRect.isEmpty() || targetRect.isEmpty())
        shownRect = targetRect;
    setCalloutAlpha (0.0f);
    layoutCallout();
    startTimerHz (60);
}

void TourOverlay::finish()
{
    stopTimer();
    setVisible (false);
    if (onFinish)
        onFinish();
}

// The buttons fade with the card from the same moment, so none shows on a card that has
// not appeared yet.
void TourOverlay::setCalloutAlpha (float alpha)
{
    calloutAlpha = alpha;
    nextButton.setAlpha (alpha);
    backButton.setAlpha (alpha);
    skipButton.setAlpha (alpha);
}

juce::Rectangle<float> TourOverlay::getStepTarget (int index) const
{
    if (index < 0 || index >= (int) steps.size() || ! steps[(size_t) index].target)
        return {};

    const auto r = steps[(size_t) index].target().toFloat();
    const juce::Rectangle<float> grown (r.getX() - 6.0f, r.getY() - 6.0f, juce::jmax (0.0f, r.getWidth() + 12.0f),
                                        juce::jmax (0.0f, r.getHeight() + 12.0f));

    // Kept inside the overlay, so that the whole ring shows around a control near the
    // window's edge (the header strip is 4 px from the top).
    const auto inside = getLocalBounds().toFloat().reduced (1.0f);
    return inside.isEmpty() ? grown : grown.getIntersection (inside);
}

juce::String TourOverlay::getStepCounterText() const
{
    return "STEP " + juce::String (currentStep + 1) + " OF " + juce::String ((int) steps.size());
}

//==============================================================================
void TourOverlay::layoutCallout()
{
    const auto bounds = getLocalBounds().toFloat();
    const float ax = bounds.getX() + areaMargin, ay = bounds.getY() + areaMargin;
    const float aw = juce::jmax (0.0f, bounds.getWidth() - 2.0f * areaMargin);
    const float ah = juce::jmax (0.0f, bounds.getHeight() - 2.0f * areaMargin);
    if (aw <= 0.0f || ah <= 0.0f || steps.empty())
        return;

    const auto& step = steps[(size_t) currentStep];
    bodyGlyphs.clear();
    bodyGlyphs.addJustifiedText (bodyFont(), step.text, 0.0f, 0.0f, textWidth, juce::Justification::left);
    bodyHeight = bodyGlyphs.getBoundingBox (0, -1, true).getHeight();
    const float H = bodyHeight + cardChrome;

    pointerLeft = pointerRight = pointerTip = {};

    if (targetRect.isEmpty())
    {
        calloutRect = { ax + aw / 2.0f - calloutWidth / 2.0f, ay + ah / 2.0f - H / 2.0f, calloutWidth, H };
    }
    else
    {
        // Centred under or over the target, but inside the area.
        const float cx = targetRect.getCentreX(), preferred = cx - calloutWidth / 2.0f;
        const float left = ax > preferred ? ax : juce::jmin (ax + aw - calloutWidth, preferred);
        // The pointer's tip: under the target's centre, but at least 20 px inside the card.
        const float px = left + 20.0f > cx ? left + 20.0f : juce::jmin (left + calloutWidth - 20.0f, cx);

        if (targetRect.getBottom() + targetGap + H <= ay + ah)
        {
            calloutRect = { left, targetRect.getBottom() + targetGap, calloutWidth, H };
            const float top = calloutRect.getY();
            pointerLeft = { px - 9.0f, top + 1.0f };
            pointerRight = { px + 9.0f, top + 1.0f };
            pointerTip = { px, top - 10.0f };
        }
        else if (targetRect.getY() - targetGap - H >= ay)
        {
            calloutRect = { left, targetRect.getY() - targetGap - H, calloutWidth, H };
            const float bottom = calloutRect.getBottom();
            pointerLeft = { px - 9.0f, bottom - 1.0f };
            pointerRight = { px + 9.0f, bottom - 1.0f };
            pointerTip = { px, bottom + 10.0f };
        }
        else
        {
            // No room above or below: level with the target's middle, as far inside the
            // area as it goes.
            const float x = ax > preferred ? ax : juce::jmin (ax + juce::jmax (0.0f, aw - calloutWidth), preferred);
            const float centredTop = targetRect.getCentreY() - H / 2.0f;
            const float y = ay > centredTop ? ay : juce::jmin (ay + juce::jmax (0.0f, ah - H), centredTop);
            calloutRect = { x, y, juce::jmin (aw, calloutWidth), juce::jmin (ah, H) };
        }
    }

    // The button row: SKIP at the left, NEXT at the right, BACK 6 px left of NEXT; its
    // bottom 12 px above the card's.
    const float inner = juce::jmax (0.0f, calloutRect.getHeight() - 24.0f);
    const float bh = juce::jmin (inner, 30.0f);
    const int bx = juce::roundToInt (calloutRect.getX() + 18.0f);
    const int by = juce::roundToInt (calloutRect.getY() + 12.0f + inner - bh);
    const int rw = juce::roundToInt (juce::jmax (0.0f, calloutRect.getWidth() - 36.0f));
    const int h = juce::roundToInt (bh);
    const int sw = juce::jmin (rw, 52);
    const int nw = juce::jmin (rw - sw, 92);
    const int gap = juce::jmin (rw - sw - nw, 6);
    const int bw = juce::jmin (rw - sw - nw - gap, 60);
    skipButton.setBounds (bx, by, sw, h);
    nextButton.setBounds (bx + rw - nw, by, nw, h);
    backButton.setBounds (bx + rw - nw - gap - bw, by, bw, h);

    const bool last = currentStep == (int) steps.size() - 1;
    backButton.setEnabled (currentStep > 0);
    nextButton.setButtonText (last ? "DONE" : "NEXT");
    skipButton.setVisible (! last);
    nextButton.setToggleState (true, juce::dontSendNotification);
    repaint();
}

void TourOverlay::resized()
{
    targetRect = shownRect = getStepTarget (currentStep);
    layoutCallout();
}

void TourOverlay::timerCallback()
{
    const auto shownBefore = shownRect;
    const float alphaBefore = calloutAlpha;
    bool moving = false;

    if (! targetRect.isEmpty())
    {
        // Each edge covers a share of what is left, and snaps on once close enough.
        const auto glide = [&moving] (float from, float to)
        {
            if (std::abs (to - from) <= snapDistance)
                return to;
            moving = true;
            return from + glideFraction * (to - from);
        };
        shownRect = juce::Rectangle<float>::leftTopRightBottom (
            glide (shownRect.getX(), targetRect.getX()), glide (shownRect.getY(), targetRect.getY()),
            glide (shownRect.getRight(), targetRect.getRight()), glide (shownRect.getBottom(), targetRect.getBottom()));
    }

    // The card fades in slowly while the highlight travels, fast once it has arrived.
    if (calloutAlpha < 1.0f)
    {
        setCalloutAlpha (juce::jmin (1.0f, calloutAlpha + (moving ? 0.04f : 0.16f)));
        moving = true;
    }

    if (shownRect != shownBefore)
        repaint (glowArea (shownBefore).getUnion (glowArea (shownRect)));
    if (calloutAlpha != alphaBefore)
        repaint (cardArea());

    if (! moving)
        stopTimer();
}

bool TourOverlay::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return true;

    if (key.isKeyCode (juce::KeyPress::escapeKey))
        finish();
    else if (key.isKeyCode (juce::KeyPress::rightKey) || key.isKeyCode (juce::KeyPress::returnKey) ||
             key.isKeyCode (juce::KeyPress::spaceKey))
        goToStep (currentStep + 1);
    else if (key.isKeyCode (juce::KeyPress::leftKey))
        goToStep (currentStep - 1);

    // Nothing reaches the editor beneath while the tour has the focus.
    return true;
}

// A window that becomes active after the tour has started hands the focus to itself; the
// keys belong to the tour while it shows, so it takes the focus back from the window or
// the editor. Focus that goes elsewhere (another window, the program's own bar) stays.
void TourOverlay::focusLost (FocusChangeType)
{
    auto* focused = getCurrentlyFocusedComponent();
    if (isVisible() && focused != nullptr && focused->isParentOf (this))
        grabKeyboardFocus();
}

//==============================================================================
// The card's outline with its pointer as one contour, so that the edge runs around the
// pointer without crossing its base.
juce::Path TourOverlay::cardPath() const
{
    const auto r = calloutRect;
    const float c = juce::jmin (8.0f, r.getWidth() / 2.0f, r.getHeight() / 2.0f), k = 0.45f * c;
    const float x = r.getX(), y = r.getY(), right = r.getRight(), bottom = r.getBottom();
    const bool hasPointer = pointerLeft.getDistanceFrom (pointerRight) > 0.0f;
    const bool pointsUp = hasPointer && pointerTip.y < y;

    juce::Path p;
    p.startNewSubPath (x, y + c);
    p.cubicTo (x, y + k, x + k, y, x + c, y);
    if (pointsUp)
    {
        p.lineTo (pointerLeft.x, y);
        p.lineTo (pointerTip);
        p.lineTo (pointerRight.x, y);
    }
    p.lineTo (right - c, y);
    p.cubicTo (right - k, y, right, y + k, right, y + c);
    p.lineTo (right, bottom - c);
    p.cubicTo (right, bottom - k, right - k, bottom, right - c, bottom);
    if (hasPointer && ! pointsUp)
    {
        p.lineTo (pointerRight.x, bottom);
        p.lineTo (pointerTip);
        p.lineTo (pointerLeft.x, bottom);
    }
    p.lineTo (x + c, bottom);
    p.cubicTo (x + k, bottom, x, bottom - k, x, bottom - c);
    p.closeSubPath();
    return p;
}

// What the card covers with its pointer, edge and shadow.
juce::Rectangle<int> TourOverlay::cardArea() const
{
    return cardPath().getBounds().expanded (1.0f).withTrimmedBottom (-5.0f).getSmallestIntegerContainer();
}

void TourOverlay::paint (juce::Graphics& g)
{
    juce::Path backdrop;
    backdrop.addRectangle (getLocalBounds().toFloat());
    if (! shownRect.isEmpty())
        backdrop.addRoundedRectangle (shownRect, highlightCorner);
    backdrop.setUsingNonZeroWinding (false);
    g.setColour (juce::Colours::black.withAlpha (0.68f));
    g.fillPath (backdrop);

    if (! shownRect.isEmpty())
    {
        const std::pair<float, float> rings[] = { { 6.0f, 0.07f }, { 4.0f, 0.14f }, { 2.0f, 0.21f } };
        for (const auto& [d, alpha] : rings)
        {
            g.setColour (Palette::amber.withAlpha (alpha));
            g.drawRoundedRectangle (shownRect.expanded (d), d + highlightCorner, 2.0f);
        }
        g.setColour (Palette::amber.withAlpha (0.9f));
        g.drawRoundedRectangle (shownRect, highlightCorner, 1.4f);
    }

    if (calloutRect.isEmpty() || calloutAlpha <= 0.0f || steps.empty())
        return;

    // One layer for the whole card, so that the shadow under its face does not show
    // through while it fades.
    g.beginTransparencyLayer (calloutAlpha);

    const auto card = cardPath();
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillPath (card, juce::AffineTransform::translation (0.0f, 4.0f));
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff24221fu), calloutRect.getY(),
                                                       juce::Colour (0xff141311u), calloutRect.getBottom()));
    g.fillPath (card);
    g.setColour (Palette::amber.withAlpha (0.75f));
    g.strokePath (card, juce::PathStrokeType (1.2f));

    // Content rows from the top: step counter, gap, title, gap; the button row and the
    // gap above it take the bottom, and the text the rest.
    const float cx = calloutRect.getX() + 18.0f, cw = juce::jmax (0.0f, calloutRect.getWidth() - 36.0f);
    float y = calloutRect.getY() + 14.0f, remaining = juce::jmax (0.0f, calloutRect.getHeight() - 28.0f);
    const auto row = [&] (float wanted)
    {
        const float h = juce::jmin (remaining, wanted);
        const juce::Rectangle<float> area (cx, y, cw, h);
        remaining -= h;
        y += h;
        return area;
    };

    const auto header = row (14.0f);
    const int numSteps = (int) steps.size();
    g.setFont (themeSemiboldFont (10.0f));
    g.setColour (Palette::textDim);
    g.drawText (getStepCounterText(), header, juce::Justification::centredLeft, false);
    for (int i = 0; i < numSteps; ++i)
    {
        g.setColour (i == currentStep ? Palette::amber : Palette::inactive);
        g.fillEllipse (cx + cw - (float) numSteps * 10.0f + 5.0f + (float) i * 10.0f, header.getCentreY() - 2.5f, 5.0f,
                       5.0f);
    }

    row (6.0f);
    const auto& step = steps[(size_t) currentStep];
    g.setFont (boldSemiboldFont (17.0f));
    g.setColour (Palette::amber);
    g.drawText (step.title.toUpperCase(), row (24.0f), juce::Justification::centredLeft, true);

    row (4.0f);
    const auto body = row (remaining - juce::jmin (remaining, 36.0f)).toNearestInt();
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (body);
        g.setColour (Palette::text);
        const float baseline = (float) body.getY() - bodyGlyphs.getBoundingBox (0, -1, true).getY();
        bodyGlyphs.draw (g, juce::AffineTransform::translation ((float) body.getX(), baseline));
    }

    g.endTransparencyLayer();
}
