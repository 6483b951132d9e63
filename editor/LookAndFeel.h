#pragma once

// The editor's visual vocabulary: the palette, the four theme fonts,
// the two panel painters and the look-and-feel that the editor installs on itself.

#include <juce_gui_basics/juce_gui_basics.h>

/** The named ARGB colours from which the editor's own drawing takes its colours. */
struct Palette
{
    static inline const juce::Colour window { 0xff161514u };
    static inline const juce::Colour raised { 0xff252321u };
    static inline const juce::Colour deep { 0xff0c0b0bu };
    static inline const juce::Colour inputTrace { 0xffd2d0ccu };
    static inline const juce::Colour copper { 0xffc48452u };
    static inline const juce::Colour copperDark { 0xff7a4e32u };
    static inline const juce::Colour textDim { 0xff9a958eu };
    static inline const juce::Colour recordRed { 0xffc12c21u };
    static inline const juce::Colour hairline { 0x28d7cfc4u };
    static inline const juce::Colour inactive { 0xff4e4a46u };
    static inline const juce::Colour screen { 0xff070706u };
    static inline const juce::Colour amber { 0xffffb060u };
    static inline const juce::Colour amberBright { 0xffffe2c0u };
    static inline const juce::Colour text { 0xffe8e2d6u };
    static inline const juce::Colour well { 0xff090808u };
};

/** "Segoe UI" at the given height; style "Bold" when bold is true. */
juce::Font themeFont (float height, bool bold = false);
/** "Segoe UI Semibold" at the given height. */
juce::Font themeSemiboldFont (float height);
/** "Segoe UI Black" at the given height. */
juce::Font themeBlackFont (float height);
/** "Consolas" at the given height. */
juce::Font themeMonoFont (float height);

/** A recessed well: shadow, floor, inner light and rim. */
void drawInsetPanel (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize);
/** A thin double frame, nothing filled. */
void drawFlatPanel (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize);

/** The theme of the framework controls inside the editor and of the menus they open. */
class PyrelLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PyrelLookAndFeel();

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    void preparePopupMenuWindow (juce::Component& window) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    /** A thin copper line around the focused control, following its shape: a ring just
        inside a knob's square (outside its collar), around a round icon button, and a
        rounded rectangle around a lamp button's cap, a combo box or any other control. */
    std::unique_ptr<juce::FocusOutline> createFocusOutlineForComponent (juce::Component&) override;

    /** The focus outline's centre line in the control's own pixels. */
    static juce::Path focusOutlineOf (const juce::Component&);
    static constexpr float focusOutlineThickness = 1.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PyrelLookAndFeel)
};
