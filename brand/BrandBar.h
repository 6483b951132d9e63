#pragma once

// The maker's header strip. From left to right: the logo (a link to the maker's web
// address), the A/B switch, undo (back to the loaded preset), save, the preset pill
// with previous/next arrows inside its ends (a click opens the preset menu), the
// transfer button (import/export menu) and the settings button (the product card).
// A power button is built and laid out too; the editor hides it.
//
// The bar drives the preset manager, listens to its change messages and also polls it
// twelve times a second while it is shown. Its menus and dialogs are asynchronous and outlive nothing:
// every late callback checks that the bar still exists. Message thread only.

#include "brand/BrandIcons.h"
#include "brand/BrandTheme.h"
#include "brand/InfoPanel.h"
#include "brand/ProductInfo.h"
#include "presets/PresetManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace kq
{
class BrandBar : public juce::Component, public juce::ChangeListener, public juce::Timer
{
public:
    using Icon = BrandIcon;

    /** A round icon button drawn with the bar's theme: an icon or a text label, an
        optional ring, and a soft glow while active. */
    class IconButton : public juce::Button
    {
    public:
        IconButton (BrandBar& owner, Icon icon, bool framed, float iconScale);
        ~IconButton() override;

        /** Draws with this colour instead of the theme's icon colours from now on. */
        void setOverrideColour (juce::Colour colour, bool active);
        /** A label drawn in place of the icon while not empty. */
        void setLabel (const juce::String& text);

        const juce::String& getLabel() const noexcept { return label; }
        juce::Colour getOverrideColour() const noexcept { return overrideColour; }
        bool isActive() const noexcept { return active; }

        void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    private:
        BrandBar& owner;
        Icon icon;
        bool framed;
        float iconScale;
        juce::Colour overrideColour;
        juce::String label;
        bool hasOverride = false;
        bool active = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconButton)
    };

    /** What the pill shows: the upper-cased name, its colour, and whether the modified
        dot goes beside it. */
    struct PillLabel
    {
        juce::String text;
        juce::Colour colour;
        bool modifiedDot = false;
    };

    explicit BrandBar (PresetManager& presetManager);
    ~BrandBar() override;

    /** The default theme with the maker's typeface. */
    static BrandTheme defaultTheme();

    /** Takes a theme for everything drawn from now on; the layout and a logo already
        tinted stay as they are. */
    void setTheme (BrandTheme newTheme);
    /** The logo, as it is or tinted to the theme's icon colour by its brightness. */
    void setLogo (const juce::Image& image, bool tint);
    /** Where a click on the logo leads, and the logo's tooltip. */
    void setLogoLink (const juce::URL& url, const juce::String& tooltip);
    /** The product card's content; an open card is rebuilt with it at once. */
    void setProductInfo (ProductInfo info);
    /** Deletes the product card at once, open or closed. The card lies on the bar's
        parent: a parent that is being torn down calls this before its other parts go. */
    void closeInfoPanel();
    /** Shows the A/B switch: isB tells which slot is active, toggle switches. */
    void enableABCompare (std::function<bool()> isB, std::function<void()> toggle);

    /** Brings the pill, the buttons' states and the tooltips up to date. */
    void refresh();
    /** Stops the poll while nothing shows the bar; started again, it brings the bar up
        to date at once. */
    void setPolling (bool shouldPoll);

    juce::Rectangle<int> getLogoBounds() const noexcept { return logoBounds; }
    juce::Rectangle<int> getPillBounds() const noexcept { return pillBounds; }
    PillLabel getPillLabel() const;

    void paint (juce::Graphics&) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;

private:
    // The logo's link, opened without a shell (brand/DesktopOpener.h). The address is
    // kept as text: assigning a juce::URL copies its empty post data with a null memcpy.
    struct LogoLink final : juce::HyperlinkButton
    {
        void clicked() override;
        juce::String address;
    };

    // The menus and dialogs (BrandBarMenus.cpp).
    void showPresetMenu();
    void showTransferMenu();
    void showMenu (const juce::PopupMenu& menu, juce::PopupMenu::Options options,
                   void (BrandBar::*chosen) (int itemId));
    void presetMenuChosen (int itemId);
    void loadChosen (int index);
    void transferMenuChosen (int itemId);
    void chooseImportFile();
    void importFrom (const juce::File& file);
    void chooseExportFile();
    void exportTo (const juce::File& file);
    void saveCurrentPreset();
    void promptSaveAs();
    void saveAs (const juce::String& name);
    // Runs write at once, or after asking when target already holds a preset.
    void replaceAsked (const juce::File& target, const juce::String& name, std::function<void()> write);
    void confirmDelete();
    void showMessage (const juce::String& text, const juce::String& title = "PRESET");
    // Says that nothing could be started to open an address or a path.
    void tellNotOpened (const juce::String& target);
    // The presets folder in the file manager; a missing one shows nothing.
    void revealPresetFolder();
    // A box with the action's button and Cancel; onConfirm runs, only while the bar
    // is there, when the action is chosen.
    void confirm (const juce::String& title, const juce::String& text, juce::MessageBoxIconType icon,
                  const juce::String& action, std::function<void()> onConfirm);
    void keepDialog (juce::Component& dialog);
    juce::String folderFailureText() const;

    // The product card (BrandBarCard.cpp).
    void showInfoPanel();
    void hideInfoPanel();

    PresetManager& presetManager;
    BrandTheme theme;
    juce::Image logo;
    juce::Rectangle<int> logoBounds;
    juce::Rectangle<int> pillBounds;
    LogoLink logoLink;
    IconButton undoButton, saveButton, transferButton, settingsButton, powerButton, abButton, prevButton, nextButton;
    std::unique_ptr<juce::Button> pillButton;
    std::function<bool()> isCompareB;
    ProductInfo productInfo;
    std::unique_ptr<InfoPanel> infoPanel;
    juce::String shownName { "INIT" };
    bool shownModified = false;
    bool shownUserPreset = false; // whether the save button's tooltip names a user preset
    std::unique_ptr<juce::FileChooser> fileChooser;
    std::vector<juce::Component::SafePointer<juce::Component>> openDialogs; // closed with the bar
    bool menuShowing = false;                                               // closed with the bar too

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrandBar)
};
} // namespace kq
