/*
 * Draws the header strip and keeps it in step with the preset manager. The constructor wires each
 * button's click to a manager call or a menu, registers for change messages and starts a
 * twelve-a-second poll. Both paths end in refresh, which turns the name, the modified flag and the
 * preset counts into button states, tooltips and the cached shownName, shownModified and
 * shownUserPreset. resized stores the logo and pill bounds that paint and getPillLabel later read,
 * and each IconButton paints from its owning bar's theme through a reference.
 */
#include "brand/BrandBar.h"

#include "brand/DesktopOpener.h"

namespace kq
{
namespace
{
// Catches clicks and tracks the mouse over the pill; the bar draws the pill beneath.
class TransparentButton final : public juce::Button
{
public:
    // No text and an empty paintButton, so the pill that BrandBar::paint draws stays visible
    // beneath the button.
    TransparentButton() : juce::Button ({}) {}
    void paintButton (juce::Graphics&, bool, bool) override {}

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransparentButton)
};

juce::String saveTooltip (bool userPresetLoaded, const juce::String& presetName)
{
    // The preset name appears only when a user preset is loaded, the case in which saving writes
    // over it.
    return userPresetLoaded ? "Save the current settings over \"" + presetName + "\""
                            : juce::String ("Save the current settings as a new preset");
}

// refresh runs twelve times a second: a tooltip is set only when its text changes.
void setTooltipOnChange (juce::SettableTooltipClient& client, const char* text)
{
    if (client.getTooltip() != text)
        client.setTooltip (text);
}
} // namespace

//==============================================================================
BrandBar::IconButton::IconButton (BrandBar& bar, Icon iconPaths, bool ring, float scale)
    : juce::Button ({}), owner (bar), icon (std::move (iconPaths)), framed (ring), iconScale (scale)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

BrandBar::IconButton::~IconButton() = default;

// The early return skips the repaint when nothing changed, which matters because refresh calls
// this for the power and A/B buttons on every poll. Once set, hasOverride stays true for the
// button's life.
void BrandBar::IconButton::setOverrideColour (juce::Colour colour, bool isActiveNow)
{
    if (hasOverride && colour == overrideColour && isActiveNow == active)
        return;
    overrideColour = colour;
    active = isActiveNow;
    hasOverride = true;
    repaint();
}

void BrandBar::IconButton::setLabel (const juce::String& text)
{
    // Same early return as setOverrideColour: refresh sets the A/B label on every poll.
    if (text == label)
        return;
    label = text;
    repaint();
}

void BrandBar::IconButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto& t = owner.theme;
    const auto b = getLocalBounds().toFloat();
    const bool enabled = isEnabled();

    // Priority is disabled, then override (brightened 0.35 on hover), then pressed, hover and
    // idle; an override colour therefore hides the pressed state.
    const auto c = ! enabled     ? t.disabled
                   : hasOverride ? (highlighted ? overrideColour.brighter (0.35f) : overrideColour)
                   : down        ? t.iconDown
                   : highlighted ? t.iconHover
                                 : t.icon;

    if (active && enabled)
    {
        // Two layers of glow: the whole circle at 5.5% alpha, then an inner one inset by 26% of
        // the width on each side at 7.5%. For a width of 40 the inset is 10.4 and the inner
        // diameter 19.2.
        g.setColour (c.withAlpha (0.055f));
        g.fillEllipse (b);
        const auto inset = 0.26f * b.getWidth();
        g.setColour (c.withAlpha (0.075f));
        g.fillEllipse (b.getX() + inset, b.getY() + inset, juce::jmax (0.0f, b.getWidth() - 2.0f * inset),
                       juce::jmax (0.0f, b.getHeight() - 2.0f * inset));
    }

    if (framed)
    {
        // Ring thickness is 5% of the width, at least 1, times strokeScale; the inset of half the
        // stroke plus half a pixel keeps the ring inside the bounds. Width 30 and strokeScale 1
        // give k = 1.5 and inset 1.25.
        const float k = juce::jmax (1.0f, 0.05f * b.getWidth()) * t.strokeScale;
        const float inset = k / 2.0f + 0.5f;
        g.setColour (! enabled ? t.disabled : highlighted ? t.ringHover : t.ring);
        g.drawEllipse (b.getX() + inset, b.getY() + inset, juce::jmax (0.0f, b.getWidth() - 2.0f * inset),
                       juce::jmax (0.0f, b.getHeight() - 2.0f * inset), k);
    }

    g.setColour (c);

    if (label.isNotEmpty())
    {
        // A label replaces the icon entirely, at 48% of the height; the return skips the icon
        // paths.
        g.setFont (t.titleFont (0.48f * b.getHeight()));
        g.drawText (label, b, juce::Justification::centred, false);
        return;
    }

    auto box = juce::Rectangle<float> (b.getWidth() * iconScale, b.getHeight() * iconScale).withCentre (b.getCentre());
    // A press shrinks the icon box by 8% about its centre.
    if (down && enabled)
        box = box.withSizeKeepingCentre (box.getWidth() * 0.92f, box.getHeight() * 0.92f);

    // Icon paths live in a 100 by 100 space; unit maps it onto the shorter side of the box and the
    // translation centres it. A 20 by 20 box gives unit 0.2 and moves the path's centre (50, 50)
    // to the box's centre.
    const float unit = juce::jmin (box.getWidth(), box.getHeight()) / 100.0f;
    const auto toBox = juce::AffineTransform::scale (unit).translated (box.getCentreX() - 50.0f * unit,
                                                                       box.getCentreY() - 50.0f * unit);
    if (! icon.stroke.isEmpty())
        g.strokePath (icon.stroke,
                      juce::PathStrokeType (juce::jmax (0.85f, unit * 7.0f * t.strokeScale * icon.strokeFactor),
                                            juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                      toBox);
    if (! icon.fill.isEmpty())
        g.fillPath (icon.fill, toBox);
}

//==============================================================================
void BrandBar::LogoLink::clicked()
{
    const juce::URL url (address);
    // An address that is not well formed does nothing at all; only a failed open is reported, and
    // only when a BrandBar is found among the parents.
    if (url.isWellFormed() && ! openWithDesktop (url))
        if (auto* bar = findParentComponentOfClass<BrandBar>())
            bar->tellNotOpened (address);
}

//==============================================================================
BrandTheme BrandBar::defaultTheme()
{
    // Only the typeface differs from a default-constructed BrandTheme.
    BrandTheme t;
    t.fontName = "Segoe UI Semibold";
    return t;
}

// The power button is the only one without a ring and has the largest icon scale; the A/B button
// has an empty icon because it always draws its label.
BrandBar::BrandBar (PresetManager& manager)
    : presetManager (manager), theme (defaultTheme()), undoButton (*this, makeUndoIcon(), true, 0.5f),
      saveButton (*this, makeSaveIcon(), true, 0.52f), transferButton (*this, makeTransferIcon(), true, 0.52f),
      settingsButton (*this, makeSettingsIcon(), true, 0.6f), powerButton (*this, makePowerIcon(), false, 0.9f),
      abButton (*this, Icon {}, true, 0.52f), prevButton (*this, makePreviousIcon(), false, 0.52f),
      nextButton (*this, makeNextIcon(), false, 0.52f), pillButton (std::make_unique<TransparentButton>())
{
    pillButton->setMouseCursor (juce::MouseCursor::PointingHandCursor);

    addAndMakeVisible (logoLink);
    logoLink.setTooltip ({});
    logoLink.setColour (juce::HyperlinkButton::textColourId, juce::Colours::transparentBlack);
    addAndMakeVisible (*pillButton);
    for (auto* button :
         { &undoButton, &saveButton, &transferButton, &settingsButton, &powerButton, &prevButton, &nextButton })
        addAndMakeVisible (*button);
    // Added hidden: enableABCompare shows it and makes it part of the layout.
    addChildComponent (abButton);
    // Neither the strip nor its buttons take the keyboard when clicked.
    setMouseClickGrabsKeyboardFocus (false);
    // This loop covers only children that already exist, so it must follow every add above.
    for (auto* child : getChildren())
        child->setMouseClickGrabsKeyboardFocus (false);

    abButton.setLabel ("A");

    undoButton.setComponentID ("undo");
    saveButton.setComponentID ("save");
    transferButton.setComponentID ("transfer");
    settingsButton.setComponentID ("settings");
    powerButton.setComponentID ("power");
    prevButton.setComponentID ("prev");
    nextButton.setComponentID ("next");
    pillButton->setComponentID ("pill");
    logoLink.setComponentID ("logo");
    abButton.setComponentID ("ab");

    undoButton.setTooltip ("Revert to the preset as it was loaded");
    // shownUserPreset and shownName still hold their initial values here, so this gives the
    // new-preset text until refresh sees a loaded user preset.
    saveButton.setTooltip (saveTooltip (shownUserPreset, shownName));
    transferButton.setTooltip ("Import or export a preset file");
    settingsButton.setTooltip ("Settings, manual and product info");
    powerButton.setTooltip ("Bypass the plugin");
    prevButton.setTooltip ("Previous preset");
    nextButton.setTooltip ("Next preset");
    pillButton->setTooltip ("Browse presets");

    // Undo and the arrows leave the update to the manager's change message.
    undoButton.onClick = [this] { presetManager.revertToLoaded(); };
    saveButton.onClick = [this] { saveCurrentPreset(); };
    transferButton.onClick = [this] { showTransferMenu(); };
    settingsButton.onClick = [this] { showInfoPanel(); };
    prevButton.onClick = [this] { presetManager.loadPreviousPreset(); };
    nextButton.onClick = [this] { presetManager.loadNextPreset(); };
    pillButton->onClick = [this] { showPresetMenu(); };

    // setPolling (true) runs refresh at once, so the bar is correct before the first timer tick or
    // change message.
    presetManager.addChangeListener (this);
    setPolling (true);
}

BrandBar::~BrandBar()
{
    // The listener and timer go first so that no refresh runs during the teardown below.
    presetManager.removeChangeListener (this);
    stopTimer();

    // A menu or dialog left open would act on a bar that is gone; they close with it.
    // (The framework's menu notices its target's deletion only at the next mouse move.)
    if (menuShowing)
        juce::PopupMenu::dismissAllActiveMenus();
    // A SafePointer is null for a dialog already deleted; the rest are closed with result 0.
    for (auto& dialog : openDialogs)
        if (dialog != nullptr)
            dialog->exitModalState (0);
}

void BrandBar::setTheme (BrandTheme newTheme)
{
    // Children repaint too because every IconButton reads this theme when painting; the layout and
    // an already tinted logo do not change.
    theme = std::move (newTheme);
    repaint();
    for (auto* child : getChildren())
        child->repaint();
}

void BrandBar::setLogo (const juce::Image& image, bool tint)
{
    if (! tint || ! image.isValid())
    {
        // Tinting an invalid image clears the logo; without tinting the image is kept as it is,
        // valid or not.
        logo = tint ? juce::Image() : image;
    }
    else
    {
        // A silhouette in the icon colour whose opacity follows the source's brightness.
        auto tinted = image.convertedToFormat (juce::Image::ARGB);
        tinted.duplicateIfShared();
        juce::Image::BitmapData data (tinted, juce::Image::BitmapData::readWrite);
        for (int y = 0; y < data.height; ++y)
            for (int x = 0; x < data.width; ++x)
            {
                const auto c = data.getPixelColour (x, y);
                const auto m = juce::jmax (c.getRed(), c.getGreen(), c.getBlue());
                // Opacity is the brightest channel over 255 times the source alpha: a pixel (200,
                // 100, 50) at alpha 0.5 becomes the icon colour at about 0.39.
                data.setPixelColour (x, y, theme.icon.withAlpha ((float) m / 255.0f * c.getFloatAlpha()));
            }
        logo = tinted;
    }
    // The logo's aspect ratio sets its width, which moves every other part of the layout.
    resized();
    repaint();
}

void BrandBar::setLogoLink (const juce::URL& url, const juce::String& tooltip)
{
    logoLink.address = url.toString (true);
    logoLink.setTooltip (tooltip);
}

void BrandBar::setProductInfo (ProductInfo info)
{
    productInfo = std::move (info);
    // A hidden card is one the user has closed: it stays closed.
    if (infoPanel != nullptr && infoPanel->isVisible())
    {
        // Resetting before showing makes showInfoPanel build a new card from the new info.
        infoPanel.reset();
        showInfoPanel();
    }
}

void BrandBar::enableABCompare (std::function<bool()> isB, std::function<void()> toggle)
{
    isCompareB = std::move (isB);
    // refresh runs after the toggle so the label, colour and tooltip show the new slot at once
    // rather than at the next poll; an empty toggle only refreshes.
    abButton.onClick = [this, toggle = std::move (toggle)]
    {
        if (toggle)
            toggle();
        refresh();
    };
    abButton.setVisible (true);
    // The A/B button joins the left group ahead of undo and save, so the group is laid out again.
    resized();
    refresh();
}

//==============================================================================
void BrandBar::refresh()
{
    const auto name = presetManager.getCurrentPresetName();
    const bool modified = presetManager.isModified();

    undoButton.setEnabled (modified);
    // The arrows work when any preset exists, factory or user.
    const bool anyPreset = presetManager.getNumFactoryPresets() + presetManager.getNumUserPresets() > 0;
    prevButton.setEnabled (anyPreset);
    nextButton.setEnabled (anyPreset);

    if (abButton.isVisible())
    {
        // Without a callback the switch always reads as slot A.
        const bool b = isCompareB ? isCompareB() : false;
        abButton.setLabel (b ? "B" : "A");
        abButton.setOverrideColour (b ? theme.accent : theme.icon, b);
        setTooltipOnChange (abButton, b ? "Comparing slot B - click for A" : "Comparing slot A - click for B");
    }

    powerButton.setOverrideColour (theme.powerOn, true);

    // The save button's tooltip names a loaded user preset.
    if (const bool userPreset = presetManager.isUserPresetLoaded(); userPreset != shownUserPreset || name != shownName)
    {
        shownUserPreset = userPreset;
        saveButton.setTooltip (saveTooltip (userPreset, name));
    }

    // The pill repaints only when its name or modified flag changes; getPillLabel reads these
    // cached values.
    if (name != shownName || modified != shownModified)
    {
        shownName = name;
        shownModified = modified;
        repaint();
    }
}

void BrandBar::setPolling (bool shouldPoll)
{
    if (! shouldPoll)
    {
        stopTimer();
        return;
    }
    refresh();
    startTimerHz (12);
}

void BrandBar::changeListenerCallback (juce::ChangeBroadcaster*) { refresh(); }
void BrandBar::timerCallback() { refresh(); }

BrandBar::PillLabel BrandBar::getPillLabel() const
{
    // Modified wins over loaded: the accent colour, then the loaded-preset colour, then the empty
    // colour.
    const auto colour = shownModified                     ? theme.accent
                        : presetManager.hasPresetLoaded() ? theme.presetText
                                                          : theme.presetTextEmpty;
    return { shownName.toUpperCase(), colour, shownModified };
}

//==============================================================================
void BrandBar::resized()
{
    const int W = getWidth(), H = getHeight();
    // A zero-sized bar keeps its previous bounds.
    if (W <= 0 || H <= 0)
        return;

    const auto r = [] (float x) { return juce::roundToInt (x); };
    const float h = (float) H;
    // Every size follows the height. For H = 40: margin 10, button 22, power 25, pill height 24,
    // gap 5, group gap 7.
    const int margin = r (0.26f * h), button = r (0.56f * h), power = r (0.62f * h), pillH = r (0.6f * h);
    const int gap = juce::jmax (3, r (0.13f * h)), groupGap = juce::jmax (5, r (0.18f * h));

    const int logoW = logo.isValid() && logo.getHeight() > 0
                          ? r ((float) logo.getWidth() * (float) pillH / (float) logo.getHeight())
                          : 0;
    logoBounds = { margin, H / 2 - pillH / 2, logoW, pillH };
    logoLink.setBounds (logoBounds);
    logoLink.setVisible (logoW > 0);

    powerButton.setBounds (W - power - margin, H / 2 - power / 2, power, power);

    std::vector<IconButton*> left;
    if (abButton.isVisible())
        left.push_back (&abButton);
    left.push_back (&undoButton);
    left.push_back (&saveButton);
    IconButton* const right[] = { &transferButton, &settingsButton };
    const int n = (int) left.size() + 2;

    // n buttons, n - 2 gaps inside the two groups, and a group gap on each side of the pill. For H
    // = 40 without A/B, n = 4 and run = 14 + 10 + 88 = 112.
    const int run = 2 * groupGap + (n - 2) * gap + n * button;
    const int start = logoBounds.getRight() + (logoW > 0 ? groupGap : 0);
    const int end = powerButton.getX() - groupGap;
    const int room = juce::jmax (0, end - start);

    // The pill takes what is left after the run and two more group gaps, capped at 3.9 times the
    // height (156 for H = 40) and floored at 0.
    int pillW = room - run - 2 * groupGap;
    pillW = pillW < 0 ? 0 : juce::jmin (pillW, r (3.9f * h));

    const int total = run + pillW;
    // The whole run is centred on the bar first; if that overlaps the logo or the power button it
    // is centred between them instead, and never starts left of 0.
    int x = (W - total) / 2;
    if (x < start || x + total > end)
        x = start + (room - total) / 2;
    x = juce::jmax (0, x);

    for (size_t i = 0; i < left.size(); ++i)
    {
        left[i]->setBounds (x, H / 2 - button / 2, button, button);
        // After the last left button comes the group gap before the pill.
        x += button + (i + 1 < left.size() ? gap : groupGap);
    }

    pillBounds = { x, H / 2 - pillH / 2, pillW, pillH };
    pillButton->setBounds (pillBounds);

    x += pillW + groupGap;
    for (auto* b : right)
    {
        b->setBounds (x, H / 2 - button / 2, button, button);
        x += button + gap;
    }

    const int inset = juce::jmax (1, r (0.1f * (float) pillH));
    const int arrowW = r (0.8f * (float) pillH);
    // Arrows show only when the pill is wider than both arrows plus 8: with pill height 24, arrows
    // are 19 wide, so the pill needs more than 46.
    const bool arrowsFit = pillW > 2 * arrowW + 8;
    prevButton.setBounds (pillBounds.getX() + inset, pillBounds.getY(), arrowW, pillH);
    nextButton.setBounds (pillBounds.getX() + pillW - arrowW - inset, pillBounds.getY(), arrowW, pillH);
    prevButton.setVisible (arrowsFit);
    nextButton.setVisible (arrowsFit);
}

void BrandBar::paint (juce::Graphics& g)
{
    const float W = (float) getWidth(), H = (float) getHeight();

    g.setGradientFill (juce::ColourGradient (theme.barTop, 0.0f, 0.0f, theme.barBottom, 0.0f, H, false));
    g.fillRect (0.0f, 0.0f, W, H);
    g.setColour (theme.barHighlight);
    g.fillRect (0.0f, 0.0f, W, 1.0f);
    // A one-pixel edge at the bottom and a one-pixel shadow line above it; a bar under 1 pixel
    // high gets only the edge, at its own height.
    const float a = juce::jmin (1.0f, H), b = juce::jmin (1.0f, H - a);
    g.setColour (theme.barEdge);
    g.fillRect (0.0f, H - a, W, a);
    g.setColour (theme.barShadow);
    g.fillRect (0.0f, H - a - b, W, b);

    if (logo.isValid() && ! logoBounds.isEmpty())
    {
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (logo, logoBounds.toFloat(), juce::RectanglePlacement::centred);
    }

    if (pillBounds.isEmpty())
        return;

    const auto p = pillBounds.toFloat();
    const float radius = p.getHeight() / 2.0f;
    g.setColour (theme.pillFill);
    g.fillRoundedRectangle (p, radius);

    const auto outline = pillButton->isMouseOver (true) ? theme.pillOutline.brighter (0.4f) : theme.pillOutline;
    g.setColour (outline);
    g.drawRoundedRectangle (p.getX() + 0.6f, p.getY() + 0.6f, juce::jmax (0.0f, p.getWidth() - 1.2f),
                            juce::jmax (0.0f, p.getHeight() - 1.2f), radius,
                            juce::jmax (1.0f, 0.045f * p.getHeight()) * theme.strokeScale);

    // The trim is taken from both sides, so the text stays centred on the pill and clear of either
    // arrow.
    const float inset = 0.12f * p.getHeight() + (prevButton.isVisible() ? (float) prevButton.getWidth() : 0.0f);
    const auto textArea = p.withTrimmedLeft (inset).withWidth (juce::jmax (0.0f, p.getWidth() - 2.0f * inset));
    if (textArea.getWidth() <= 4.0f)
        return;

    const auto label = getPillLabel();
    const auto font = theme.font (0.46f * p.getHeight());
    g.setFont (font);
    g.setColour (label.colour);
    g.drawText (label.text, textArea, juce::Justification::centred, false);

    if (label.modifiedDot)
    {
        // The text is measured so the dot sits left of the centred name, 4 dot radii from its
        // start, leaving a gap of one dot diameter; a dot that would fall outside the text area is
        // not drawn.
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, label.text, 0.0f, 0.0f);
        const float tw = glyphs.getBoundingBox (0, -1, true).getWidth();
        const float d = 0.09f * p.getHeight();
        const float dotX = textArea.getCentreX() - tw / 2.0f - 4.0f * d;
        if (dotX >= textArea.getX())
        {
            g.setColour (theme.accent);
            g.fillEllipse (dotX, p.getY() + p.getHeight() / 2.0f - d, 2.0f * d, 2.0f * d);
        }
    }
}
} // namespace kq
