/*
 * Gives the header strip's alert windows their look. DialogLook sets the card's colours in its
 * constructor and overrides the fonts and the painting of the box. BrandDialog installs its own
 * DialogLook and only then sets its message. addActionButtons adds the action and Cancel pair and
 * tints the action's text in the accent.
 */
#include "brand/BrandDialog.h"

namespace kq
{
DialogLook::DialogLook (const BrandTheme& brandTheme) : theme (brandTheme)
{
    setColour (juce::AlertWindow::textColourId, theme.cardText);
    setColour (juce::ComboBox::outlineColourId, theme.ring); // outlines of the name box and the buttons
    setColour (juce::TextEditor::backgroundColourId, theme.pillFill);
    setColour (juce::TextEditor::textColourId, theme.presetText);
    setColour (juce::TextEditor::focusedOutlineColourId, theme.accent);
    setColour (juce::TextEditor::highlightColourId, theme.accent.withAlpha (0.35f));
    setColour (juce::TextEditor::highlightedTextColourId, theme.presetText);
    setColour (juce::CaretComponent::caretColourId, theme.accent);
    setColour (juce::TextButton::buttonColourId, theme.barTop);
    setColour (juce::TextButton::buttonOnColourId, theme.barTop);
    setColour (juce::TextButton::textColourOffId, theme.cardText);
    setColour (juce::TextButton::textColourOnId, theme.cardText);
}

juce::Font DialogLook::getAlertWindowTitleFont() { return theme.titleFont (14.0f); }
// theme.font applies the theme's kerning; setting it back to zero keeps message and field text at
// natural spacing.
juce::Font DialogLook::getAlertWindowMessageFont() { return theme.font (13.0f).withExtraKerningFactor (0.0f); }
juce::Font DialogLook::getAlertWindowFont() { return theme.font (12.0f).withExtraKerningFactor (0.0f); }

juce::Font DialogLook::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // Height is half the button's, capped at 12 before the theme's fontScale: a 20-pixel button
    // gets 10, a 30-pixel one 12.
    return theme.font (juce::jmin (12.0f, 0.5f * (float) buttonHeight)).withExtraKerningFactor (0.04f);
}

void DialogLook::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                               juce::TextLayout& textLayout)
{
    const auto bounds = alert.getLocalBounds();
    const auto b = bounds.toFloat();
    // Runs from a slightly brightened card fill at the top to a much darker one at the window's
    // bottom edge.
    g.setGradientFill (juce::ColourGradient (theme.cardFill.brighter (0.06f), 0.0f, 0.0f, theme.cardFill.darker (0.45f),
                                             0.0f, b.getBottom(), false));
    g.fillRect (b); // a top-level window may not be see-through: square corners
    g.setColour (theme.cardOutline);
    g.drawRect (b, 1.0f);

    int iconSpace = 0;
    if (alert.getAlertType() == juce::MessageBoxIconType::WarningIcon)
    {
        // A 34 x 30 box, 20 right of the text area's left edge and 32 from the top, holds a
        // triangle with its tip at the top centre.
        const juce::Rectangle<float> box ((float) textArea.getX() + 20.0f, 32.0f, 34.0f, 30.0f);
        juce::Path sign;
        sign.addTriangle (box.getCentreX(), box.getY(), box.getRight(), box.getBottom(), box.getX(), box.getBottom());
        g.setColour (theme.accent);
        g.strokePath (sign.createPathWithRoundedCorners (3.0f), juce::PathStrokeType (2.0f));
        // With the box spanning y 32 to 62, the bar covers 42 to 52 and the dot 55 to 59.
        g.fillRoundedRectangle (box.getCentreX() - 1.5f, box.getY() + 10.0f, 3.0f, 10.0f, 1.5f);
        g.fillEllipse (box.getCentreX() - 2.0f, box.getBottom() - 7.0f, 4.0f, 4.0f);
        iconSpace = 80; // the room the window keeps for an icon
    }

    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    // Text starts 30 down and leaves the button height plus 20 free at the bottom for the buttons.
    textLayout.draw (g, juce::Rectangle<int> (bounds.getX() + iconSpace, 30, bounds.getWidth(),
                                              bounds.getHeight() - getAlertWindowButtonHeight() - 20)
                            .toFloat());
}

//==============================================================================
BrandDialog::BrandDialog (const BrandTheme& theme, const juce::String& title, const juce::String& message,
                          juce::MessageBoxIconType icon, juce::Component& bar)
    : OwnedDialogLook (theme), juce::AlertWindow (title, {}, icon, bar.getTopLevelComponent())
{
    setLookAndFeel (&look);
    // The message is set here, after the look, rather than in the base constructor, so its layout
    // is measured with this look's fonts.
    setMessage (message);
}

void BrandDialog::addActionButtons (const juce::String& action, juce::Colour accent)
{
    // The return value also becomes the button's command ID, which the loop below matches.
    addButton (action, 1, juce::KeyPress (juce::KeyPress::returnKey));
    addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    // Only the button with ID 1 gets the accent; Cancel keeps the card's text colour.
    for (auto* child : getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getCommandID() == 1)
            button->setColour (juce::TextButton::textColourOffId, accent);
}
} // namespace kq
