#pragma once

// Shared pieces of the header strip's tests: the editor's set-up of the bar in a host
// component of the editor's size, and a clean presets folder per test.

#include "brand/BrandBar.h"
#include "brand/InfoPanel.h"
#include "editor/HeaderStrip.h"
#include "editor/LookAndFeel.h"
#include "processor/PluginProcessor.h"
#include "tests/MessageLoop.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

namespace brandtest
{
/** The embedded logo as the editor decodes it. */
inline juce::Image logoImage()
{
    return juce::ImageCache::getFromMemory (BinaryData::ksv_logo_png, BinaryData::ksv_logo_pngSize);
}

/** A stand-in for the editor window: 1060 x 640, its look-and-feel, the bar at (46, 4)
    with 968 x 38, set up as the editor sets it up. */
class BarHost : public juce::Component
{
public:
    explicit BarHost (KSVVantoryAudioProcessor& p) : bar (p.presetManager)
    {
        setLookAndFeel (&lookAndFeel);
        setUpHeaderStrip (bar, p.abSlots, logoImage());
        addAndMakeVisible (bar);
        setSize (1060, 640);
    }

    ~BarHost() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override { g.fillAll (Palette::window); }
    void resized() override { bar.setBounds (46, 4, 968, 38); }

    template <typename T = juce::Component> T& child (const juce::String& id)
    {
        auto* c = dynamic_cast<T*> (bar.findChildWithID (id));
        if (c == nullptr)
            throw std::runtime_error (("no child " + id).toStdString());
        return *c;
    }

    kq::InfoPanel* infoPanel() const
    {
        for (auto* c : getChildren())
            if (auto* panel = dynamic_cast<kq::InfoPanel*> (c))
                return panel;
        return nullptr;
    }

    PyrelLookAndFeel lookAndFeel; // outlives the bar and the menus it opens
    kq::BrandBar bar;
};

/** A processor whose presets folder starts empty. */
struct PresetsTest : testing::Test
{
    KSVVantoryAudioProcessor processor;
    kq::PresetManager& presets = processor.presetManager;

    void SetUp() override
    {
        folder().deleteRecursively();
        folder().createDirectory();
        presets.rescanUserPresets();
        vtest::deliverPendingMessages();
    }

    juce::File folder() const { return presets.getPresetFolder(); }

    void set (const char* id, float value)
    {
        auto* parameter = processor.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    /** Saves the current settings as a user preset and loads it, as the user would. */
    void saveUserPreset (const juce::String& name)
    {
        ASSERT_TRUE (presets.saveUserPreset (name));
        vtest::deliverPendingMessages();
    }
};
} // namespace brandtest
