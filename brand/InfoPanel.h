#pragma once

// The product card: an overlay that dims the whole editor and shows, on a centred
// card, the maker's logo, the product name, the tagline with the version, a row per
// link, a row that opens the presets folder, the footer and a close button. The bar
// creates it over its parent and deletes it; the panel only calls onClose, and
// onNotOpened when a row's target could not be opened.

#include "brand/BrandTheme.h"
#include "brand/ProductInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace kq
{
class InfoPanel : public juce::Component
{
public:
    /** A clickable line of the card: an upper-cased label over a dimmer detail, an arrow
        at its right end. */
    class Row : public juce::Button
    {
    public:
        Row (const BrandTheme& theme, juce::String label, juce::String detail, bool showArrow,
             const juce::String& tooltip);
        ~Row() override;

        void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

        const juce::String& getLabel() const noexcept { return label; }
        const juce::String& getDetail() const noexcept { return detail; }

    private:
        const BrandTheme& theme;
        juce::String label;
        juce::String detail;
        bool showArrow;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Row)
    };

    InfoPanel (ProductInfo info, BrandTheme theme, juce::Image logo, juce::File presetFolder,
               std::function<void()> onClose);
    ~InfoPanel() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    void parentSizeChanged() override;

    juce::Rectangle<int> getCardBounds() const noexcept { return cardBounds; }

    /** Called with the address or path of a row that nothing could be started to open. */
    std::function<void (const juce::String& target)> onNotOpened;

private:
    void close();
    void notOpened (const juce::String& target);

    juce::Rectangle<int> cardBounds;
    ProductInfo info;
    BrandTheme theme;
    juce::Image logo;
    juce::File presetFolder;
    std::function<void()> onClose;
    std::vector<std::unique_ptr<Row>> rows;
    std::unique_ptr<juce::Button> closeButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoPanel)
};

/** A path as the card shows it: the user's home folder at its start written as "~". */
juce::String pathForDisplay (const juce::File& file);
} // namespace kq
