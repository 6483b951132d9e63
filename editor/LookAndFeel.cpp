#include "editor/LookAndFeel.h"

#include "brand/BrandBar.h"
#include "editor/LampButton.h"
#include "support/Typefaces.h"

#include <algorithm>
#include <cmath>

//==============================================================================
// Theme fonts: named after Windows typefaces, resolved by the typeface layer to the
// embedded faces (Inter for "Segoe UI", JetBrains Mono for "Consolas").

juce::Font themeFont (float height, bool bold)
{
    return ksv::typefaces::makeFont ("Segoe UI", bold ? "Bold" : "Regular", height);
}

juce::Font themeSemiboldFont (float height)
{
    return ksv::typefaces::makeFont ("Segoe UI Semibold", "Regular", height);
}

juce::Font themeBlackFont (float height) { return ksv::typefaces::makeFont ("Segoe UI Black", "Regular", height); }

juce::Font themeMonoFont (float height) { return ksv::typefaces::makeFont ("Consolas", "Regular", height); }

//==============================================================================
void drawInsetPanel (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillRoundedRectangle (x, y + 1.2f, w, h, cornerSize);

    g.setColour (Palette::well);
    g.fillRoundedRectangle (x, y, w, h, cornerSize);

    g.setColour (juce::Colours::white.withAlpha (0.04f));
    g.drawRoundedRectangle (x + 0.6f, y + 1.2f, juce::jmax (0.0f, w - 1.2f), juce::jmax (0.0f, h - 1.2f), cornerSize,
                            1.0f);

    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.drawRoundedRectangle (x + 0.4f, y - 0.1f, juce::jmax (0.0f, w - 0.8f), juce::jmax (0.0f, h - 0.8f), cornerSize,
                            1.0f);
}

void drawFlatPanel (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    g.setColour (Palette::copperDark.withAlpha (0.55f));
    g.drawRoundedRectangle (x, y, w, h, cornerSize, 0.8f);

    g.setColour (juce::Colours::white.withAlpha (0.05f));
    g.drawRoundedRectangle (x + 1.0f, y + 1.0f, juce::jmax (0.0f, w - 2.0f), juce::jmax (0.0f, h - 2.0f), cornerSize,
                            0.7f);
}

//==============================================================================
PyrelLookAndFeel::PyrelLookAndFeel()
{
    setColour (juce::ResizableWindow::backgroundColourId, Palette::window);
    setColour (juce::ComboBox::backgroundColourId, Palette::well);
    setColour (juce::ComboBox::textColourId, Palette::amberBright);
    setColour (juce::ComboBox::outlineColourId, Palette::hairline);
    setColour (juce::ComboBox::arrowColourId, Palette::copper);
    setColour (juce::PopupMenu::backgroundColourId, Palette::screen);
    setColour (juce::PopupMenu::textColourId, Palette::text);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, Palette::copperDark);
    setColour (juce::PopupMenu::highlightedTextColourId, Palette::amberBright);
    setColour (juce::TextButton::textColourOffId, Palette::textDim);
    setColour (juce::TextButton::textColourOnId, Palette::amberBright);
    setColour (juce::ToggleButton::textColourId, Palette::text);
    setColour (juce::CaretComponent::caretColourId, Palette::amber);
    setColour (juce::TextEditor::backgroundColourId, Palette::screen);
    setColour (juce::TextEditor::textColourId, Palette::amberBright);
    setColour (juce::TextEditor::highlightColourId, Palette::copperDark);
    setColour (juce::TextEditor::highlightedTextColourId, Palette::amberBright);
    setColour (juce::TextEditor::outlineColourId, Palette::copperDark);
    setColour (juce::TextEditor::focusedOutlineColourId, Palette::copper);
    setColour (juce::AlertWindow::backgroundColourId, Palette::screen);
    setColour (juce::AlertWindow::textColourId, Palette::text);
    setColour (juce::AlertWindow::outlineColourId, Palette::copperDark);
}

//==============================================================================
namespace
{
// What a menu item keeps free on each side of its text: the tick column on the left,
// as much again on the right.
constexpr int menuTextInset = 22;

// Whether a window on the desktop can leave pixels out, so that what lies beneath shows
// through. Where it cannot, the framework keeps menu windows opaque and fills them white
// before their background is drawn.
bool menuWindowsCanBeTransparent() { return juce::Desktop::canUseSemiTransparentWindows(); }
} // namespace

void PyrelLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto w = (float) width, h = (float) height;

    // An opaque window has no pixels to leave out: outside the rounded corners it takes
    // the colour of the window the menu usually opens over.
    if (! menuWindowsCanBeTransparent())
        g.fillAll (Palette::window);

    g.setColour (Palette::screen);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 3.0f);

    g.setColour (Palette::copperDark.withAlpha (0.8f));
    g.drawRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, 3.0f, 0.8f);
}

void PyrelLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                          bool isActive, bool isHighlighted, bool isTicked, bool /*hasSubMenu*/,
                                          const juce::String& text, const juce::String& /*shortcutKeyText*/,
                                          const juce::Drawable* /*icon*/, const juce::Colour* /*textColour*/)
{
    const int x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const int halfH = h / 2;

    if (isSeparator)
    {
        g.setColour (Palette::hairline);
        g.fillRect (x + 10, y + halfH, juce::jmax (0, w - 20), 1);
        return;
    }

    if (isHighlighted)
    {
        const auto hx = (float) (x + 6), hy = (float) (y + 1);
        const auto hw = (float) juce::jmax (0, w - 12), hh = (float) juce::jmax (0, h - 2);

        g.setColour (Palette::amber.withAlpha (0.14f));
        g.fillRoundedRectangle (hx, hy, hw, hh, 2.0f);

        g.setColour (Palette::amber);
        g.fillRect (hx, hy + 3.0f, 2.0f, juce::jmax (0.0f, hh - 6.0f));
    }

    g.setFont (themeMonoFont (12.0f));
    g.setColour (isActive ? Palette::amberBright : Palette::textDim);
    g.drawText (text,
                juce::Rectangle<int> (x + menuTextInset, y, juce::jmax (0, w - 2 * menuTextInset), juce::jmax (0, h)),
                juce::Justification::centredLeft, true);

    if (isTicked)
    {
        g.setColour (Palette::amber);
        g.fillEllipse ((float) (x + 9), (float) (y + halfH) - 2.5f, 5.0f, 5.0f);
    }
}

juce::Font PyrelLookAndFeel::getPopupMenuFont() { return themeMonoFont (12.0f); }

void PyrelLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                  int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    LookAndFeel_V4::getIdealPopupMenuItemSize (text, isSeparator, standardMenuItemHeight, idealWidth, idealHeight);

    // The framework leaves one item height beside the text, measured in a font it may
    // shrink; the item draws its text at full size between two fixed insets.
    if (! isSeparator)
        idealWidth = (int) std::ceil (getPopupMenuFont().getStringWidthFloat (text)) + 2 * menuTextInset;
}

void PyrelLookAndFeel::preparePopupMenuWindow (juce::Component& window)
{
    // The framework makes a menu window opaque because its background colour is; the
    // rounded background then needs the window to leave its corners out.
    if (menuWindowsCanBeTransparent())
        window.setOpaque (false);
}

//==============================================================================
void PyrelLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int /*buttonX*/,
                                     int /*buttonY*/, int /*buttonW*/, int /*buttonH*/, juce::ComboBox& box)
{
    const auto W = (float) width, H = (float) height;
    const auto iw = juce::jmax (0.0f, W - 3.0f);
    const auto ih = juce::jmax (0.0f, H - 3.0f);
    const auto cy = H / 2.0f;
    const bool active = box.isMouseOver (true) || isButtonDown || box.isPopupActive();
    const bool enabled = box.isEnabled();

    // 1. The recessed well.
    drawInsetPanel (g, { 0.0f, 0.0f, W, H }, 3.0f);

    // 2. Face.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1a1816u), 0.0f, 1.5f, juce::Colour (0xff080707u), 0.0f,
                                             ih + 1.5f, false));
    g.fillRoundedRectangle (1.5f, 1.5f, iw, ih, 2.5f);

    // 3. Gloss.
    g.setColour (juce::Colours::white.withAlpha (0.045f));
    g.fillRoundedRectangle (2.5f, 2.0f, juce::jmax (0.0f, iw - 2.0f),
                            juce::jmax (0.0f, juce::jmax (0.0f, 0.45f * ih) - 1.0f), 2.0f);

    // 4. Top light (drawHorizontalLine draws nothing for an empty span).
    g.setColour (juce::Colours::white.withAlpha (0.07f));
    g.drawHorizontalLine (2, 4.5f, iw - 1.5f);

    // 5. Outline.
    g.setColour (active ? Palette::copper.withAlpha (0.8f) : Palette::copperDark.withAlpha (0.55f));
    g.drawRoundedRectangle (1.5f, 1.5f, iw, ih, 2.5f, 0.9f);

    // 6. Status light.
    g.setColour (Palette::amber.withAlpha (enabled ? 0.25f : 0.08f));
    g.fillEllipse (5.5f, cy - 3.5f, 7.0f, 7.0f);
    g.setColour (enabled ? Palette::amber : Palette::copperDark);
    g.fillEllipse (7.4f, cy - 1.6f, 3.2f, 3.2f);

    // 7. Divider (drawVerticalLine draws nothing for an empty span).
    g.setColour (Palette::hairline);
    g.drawVerticalLine (width - 20, 5.5f, ih - 2.5f);

    // 8. Arrow.
    const auto ax = W - 10.0f;
    juce::Path arrow;
    arrow.startNewSubPath (ax - 3.5f, cy - 1.5f);
    arrow.lineTo (ax, cy + 2.0f);
    arrow.lineTo (ax + 3.5f, cy - 1.5f);
    g.setColour (active ? Palette::amber : Palette::copper);
    g.strokePath (arrow, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::Font PyrelLookAndFeel::getComboBoxFont (juce::ComboBox&) { return themeMonoFont (11.0f); }

void PyrelLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    label.setBounds (16, 0, juce::jmax (0, box.getWidth() - 38), box.getHeight());
    label.setFont (getComboBoxFont (box));
    label.setJustificationType (juce::Justification::centredLeft);
    label.setColour (juce::Label::textColourId, box.isEnabled() ? Palette::amber : Palette::textDim);
}

//==============================================================================
juce::Path PyrelLookAndFeel::focusOutlineOf (const juce::Component& c)
{
    // Clear of the control's own edge by this much, so that the line reads as a mark
    // around it, not as part of its art; the lamp buttons stand 4 px apart.
    constexpr float gap = 1.0f;
    const auto b = c.getLocalBounds().toFloat();
    const float side = std::min (b.getWidth(), b.getHeight());
    const float out = gap + 0.5f * focusOutlineThickness;
    juce::Path outline;
    if (dynamic_cast<const juce::Slider*> (&c) != nullptr)
    {
        // The collar reaches to 0.46 of the side: the ring stays inside the square.
        const float d = side - focusOutlineThickness;
        outline.addEllipse (b.withSizeKeepingCentre (d, d));
    }
    else if (dynamic_cast<const kq::BrandBar::IconButton*> (&c) != nullptr)
    {
        const float d = side + 2.0f * out;
        outline.addEllipse (b.withSizeKeepingCentre (d, d));
    }
    else if (dynamic_cast<const LampButton*> (&c) != nullptr)
        outline.addRoundedRectangle (b.expanded (out), 0.14f * b.getHeight() + out); // the cap's bezel
    else if (dynamic_cast<const juce::ComboBox*> (&c) != nullptr)
        outline.addRoundedRectangle (b.expanded (out), 3.0f + out); // the box's well
    else
        outline.addRoundedRectangle (b.expanded (out), 0.5f * b.getHeight() + out);
    return outline;
}

std::unique_ptr<juce::FocusOutline> PyrelLookAndFeel::createFocusOutlineForComponent (juce::Component&)
{
    struct Outline final : juce::FocusOutline::OutlineWindowProperties
    {
        juce::Rectangle<int> getOutlineBounds (juce::Component& focused) override
        {
            // Asked again whenever the control moves or changes its size.
            line = focusOutlineOf (focused);
            const auto area = line.getBounds().expanded (focusOutlineThickness).getSmallestIntegerContainer();
            line.applyTransform (juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()));
            return focused.localAreaToGlobal (area);
        }

        void drawOutline (juce::Graphics& g, int, int) override
        {
            g.setColour (Palette::copper);
            g.strokePath (line, juce::PathStrokeType (focusOutlineThickness));
        }

        juce::Path line;
    };

    return std::make_unique<juce::FocusOutline> (std::make_unique<Outline>());
}
