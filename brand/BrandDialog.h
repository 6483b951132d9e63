#pragma once

// The header strip's dialogs (the name box, the overwrite and delete questions and the
// failure messages): an alert window in the product card's colours and the theme's
// typefaces, centred on the window that holds the bar and deleted when dismissed.

#include "brand/BrandTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kq
{
/** The dialogs' look: the card's colours and the theme's typefaces. */
class DialogLook final : public juce::LookAndFeel_V4
{
public:
    explicit DialogLook (const BrandTheme& brandTheme);

    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;

    // The card's face, and a small warning sign in the accent instead of the stock one.
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;

private:
    BrandTheme theme;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DialogLook)
};

// Holds the look so that it is built before the window and outlives it.
struct OwnedDialogLook
{
    explicit OwnedDialogLook (const BrandTheme& theme) : look (theme) {}
    DialogLook look;
};

/** An alert window in the dialogs' look, centred on the window that holds the bar;
    deleted when dismissed. */
class BrandDialog final : private OwnedDialogLook, public juce::AlertWindow
{
public:
    BrandDialog (const BrandTheme& theme, const juce::String& title, const juce::String& message,
                 juce::MessageBoxIconType icon, juce::Component& bar);

    /** The usual pair of buttons: the action in the accent on Return (result 1),
        "Cancel" on Escape (0). */
    void addActionButtons (const juce::String& action, juce::Colour accent);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrandDialog)
};
} // namespace kq
