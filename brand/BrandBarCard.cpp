// The product card's showing and hiding: the card lies over the bar's parent, and the
// bar owns it; the card never deletes itself.

#include "brand/BrandBar.h"

namespace kq
{
void BrandBar::showInfoPanel()
{
    if (infoPanel != nullptr && infoPanel->isVisible())
    {
        hideInfoPanel();
        return;
    }

    // A hidden panel still waiting for its deferred deletion goes now.
    infoPanel.reset();

    auto* parent = getParentComponent();
    if (parent == nullptr)
        return;

    infoPanel = std::make_unique<InfoPanel> (productInfo, theme, logo, presetManager.getPresetFolder(),
                                             [this] { hideInfoPanel(); });
    infoPanel->onNotOpened = [this] (const juce::String& target) { tellNotOpened (target); };
    parent->addAndMakeVisible (*infoPanel);
    infoPanel->setBounds (parent->getLocalBounds());
    infoPanel->toFront (true);
    infoPanel->grabKeyboardFocus();
}

void BrandBar::hideInfoPanel()
{
    if (infoPanel == nullptr)
        return;

    // Called from the panel's own handlers, which are still running: delete it later,
    // unless it has gone already (a card opened again replaces the hidden one at once).
    infoPanel->setVisible (false);
    juce::MessageManager::callAsync (
        [bar = juce::Component::SafePointer<BrandBar> (this),
         hidden = juce::Component::SafePointer<InfoPanel> (infoPanel.get())]
        {
            if (bar != nullptr && hidden != nullptr && bar->infoPanel.get() == hidden.getComponent())
                bar->infoPanel.reset();
        });
}

void BrandBar::closeInfoPanel() { infoPanel.reset(); }
} // namespace kq
