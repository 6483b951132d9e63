// A host that saves the plug-in's state from a thread of its own while the user works
// in the editor: the editor's timer and the header strip's poll read the parameter tree,
// and the A/B switch, the preset arrows and the detector lamps write it. Run under the
// thread sanitizer, this shows whether a save touches the tree behind the message
// thread's back; and every blob saved must hold a state that stood between two of the
// user's operations, never one caught halfway through.

#include "editor/PluginEditor.h"
#include "tests/editor/EditorWindowSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <thread>
#include <vector>

using edtest::childAt;
using edtest::openEditor;
using edtest::tick;

namespace
{
// What every saved blob must hold, whenever it was taken: the whole tree with the
// active slot filled.
::testing::AssertionResult isCompleteState (const juce::MemoryBlock& blob)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
    if (xml == nullptr || xml->getTagName() != "PARAMETERS")
        return ::testing::AssertionFailure() << "not a state blob";
    int params = 0;
    for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
        params += child->hasAttribute ("value") ? 1 : 0;
    const auto* ab = xml->getChildByName ("AB");
    if (params != 9 || ab == nullptr)
        return ::testing::AssertionFailure() << params << " parameters, A/B node " << (ab != nullptr);
    const auto* slot = ab->getChildByName (ab->getIntAttribute ("slot") == 0 ? "SlotA" : "SlotB");
    if (slot == nullptr || slot->getNumAttributes() != 9)
        return ::testing::AssertionFailure() << "the active slot is not filled";
    return ::testing::AssertionSuccess();
}

juce::String textOf (const juce::MemoryBlock& blob)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
    return xml != nullptr ? xml->toString() : juce::String ("not a state blob");
}

// The states that loading factory presets, switching and copying A/B, reverting and
// restoring can leave when no knob moves: a fresh processor's values or one preset's,
// with that preset's snapshot in a named record.
struct StatesBetweenOperations
{
    std::vector<std::vector<double>> values, normalised; // in parameter order
    std::map<juce::String, std::unique_ptr<juce::XmlElement>> loadedByName;

    StatesBetweenOperations()
    {
        KSVVantoryAudioProcessor reference;
        addCurrent (reference);
        for (int i = 0; i < reference.presetManager.getNumFactoryPresets(); ++i)
        {
            reference.presetManager.loadPreset (i);
            addCurrent (reference);
            loadedByName[reference.presetManager.getCurrentPresetName()] =
                reference.apvts.state.getChildWithName ("KQ_PRESET").getChildWithName ("LOADED").createXml();
        }
    }

    void addCurrent (KSVVantoryAudioProcessor& p)
    {
        auto& real = values.emplace_back();
        auto& unit = normalised.emplace_back();
        for (int i = 0; i < numParameters; ++i)
        {
            real.push_back (p.apvts.getRawParameterValue (parameterIDs()[i])->load());
            unit.push_back (p.apvts.getParameter (parameterIDs()[i])->getValue());
        }
    }

    // Which of the value sets the nine numbers are, or -1.
    static int find (const std::vector<std::vector<double>>& sets, const std::vector<double>& numbers)
    {
        for (size_t k = 0; k < sets.size(); ++k)
        {
            bool same = numbers.size() == sets[k].size();
            for (size_t i = 0; same && i < numbers.size(); ++i)
                same = std::abs (numbers[i] - sets[k][i]) <= 1e-6 * std::max (1.0, std::abs (sets[k][i]));
            if (same)
                return (int) k;
        }
        return -1;
    }

    ::testing::AssertionResult holds (const juce::MemoryBlock& blob) const
    {
        const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
        if (xml == nullptr)
            return ::testing::AssertionFailure() << "not a state blob";

        std::vector<double> params;
        for (int i = 0; i < numParameters; ++i)
            if (auto* param = xml->getChildByAttribute ("id", parameterIDs()[i]))
                params.push_back (param->getDoubleAttribute ("value"));
        const int k = find (values, params);
        if (k < 0)
            return ::testing::AssertionFailure() << "the parameters mix two states: " << xml->toString();

        const auto* ab = xml->getChildByName ("AB");
        const auto slotValues = [&] (const char* name)
        {
            std::vector<double> numbers;
            if (const auto* slot = ab != nullptr ? ab->getChildByName (name) : nullptr)
                for (int i = 0; i < numParameters; ++i)
                    if (slot->hasAttribute (parameterIDs()[i]))
                        numbers.push_back (slot->getDoubleAttribute (parameterIDs()[i]));
            return numbers;
        };
        const bool onB = ab != nullptr && ab->getIntAttribute ("slot") == 1;
        if (find ({ normalised[(size_t) k] }, slotValues (onB ? "SlotB" : "SlotA")) != 0)
            return ::testing::AssertionFailure() << "the active slot differs from the parameters: " << xml->toString();
        const auto other = slotValues (onB ? "SlotA" : "SlotB");
        if (! other.empty() && find (normalised, other) < 0)
            return ::testing::AssertionFailure() << "the other slot mixes two states: " << xml->toString();

        if (const auto* record = xml->getChildByName ("KQ_PRESET"))
        {
            const auto name = record->getStringAttribute ("name");
            const auto* loaded = record->getChildByName ("LOADED");
            const auto expected = loadedByName.find (name);
            if (name.isNotEmpty() && (loaded == nullptr || expected == loadedByName.end() ||
                                      ! loaded->isEquivalentTo (expected->second.get(), false)))
                return ::testing::AssertionFailure()
                       << "the record of " << name << " lacks its snapshot: " << xml->toString();
        }
        return ::testing::AssertionSuccess();
    }
};

juce::MemoryBlock saveFromHostThread (KSVVantoryAudioProcessor& processor)
{
    juce::MemoryBlock blob;
    std::thread ([&] { processor.getStateInformation (blob); }).join();
    return blob;
}

// The state of a fresh processor with one factory preset loaded into slot A, another
// into slot B, and B active.
juce::MemoryBlock stateWithPresetsInBothSlots (int presetOnA, int presetOnB)
{
    KSVVantoryAudioProcessor p;
    p.presetManager.loadPreset (presetOnA);
    p.abSlots.selectSlot (1);
    p.presetManager.loadPreset (presetOnB);
    juce::MemoryBlock blob;
    p.getStateInformation (blob);
    return blob;
}
} // namespace

TEST (HostThreadSave, SavesWhileTheEditorTicksAndTheUserSwitches)
{
    KSVVantoryAudioProcessor processor;
    auto editor = openEditor (processor);
    ASSERT_NE (editor, nullptr);
    auto& bar = childAt<kq::BrandBar> (*editor, 500, 20);
    auto& abSwitch = *bar.findChildWithID ("ab");
    auto& barPoll = static_cast<juce::Timer&> (bar);
    barPoll.stopTimer(); // polled by hand below, as often as the editor ticks

    const StatesBetweenOperations between;
    const auto restored = stateWithPresetsInBothSlots (4, 1);

    std::atomic<bool> done { false };
    std::atomic<int> saves { 0 };
    int strays = 0;
    ::testing::AssertionResult firstStray = ::testing::AssertionSuccess();
    std::thread host (
        [&]
        {
            while (! done)
            {
                juce::MemoryBlock blob;
                processor.getStateInformation (blob);
                EXPECT_TRUE (isCompleteState (blob));
                if (auto result = between.holds (blob); ! result && strays++ == 0)
                    firstStray = result;
                ++saves;
            }
        });

    // The message thread: ticks and polls throughout, with an action every other round.
    int rounds = 0;
    auto& presets = processor.presetManager;
    const std::function<void()> actions[] = {
        [&] { dynamic_cast<juce::Button&> (abSwitch).onClick(); },
        [&] { presets.loadNextPreset(); },
        [&] { processor.setDetectorAuto (rounds % 16 < 8); },
        [&] { presets.loadPreset ((rounds / 7) % presets.getNumFactoryPresets()); },
        [&] { processor.abSlots.copyCurrentTo (1 - processor.abSlots.currentSlot()); },
        [&] { presets.revertToLoaded(); },
        [&] { processor.setStateInformation (restored.getData(), (int) restored.getSize()); },
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);
    while ((saves < 200 || rounds < 400) && std::chrono::steady_clock::now() < deadline)
    {
        tick (*editor);
        barPoll.timerCallback();
        if (rounds++ % 2 == 1)
            actions[(size_t) (rounds / 2) % std::size (actions)]();
    }
    done = true;
    host.join();
    EXPECT_EQ (strays, 0) << "of " << saves.load() << " saves";
    EXPECT_TRUE (firstStray);
    EXPECT_GE (saves.load(), 200);
    EXPECT_GE (rounds, 400);
}

TEST (HostThreadSave, SaveOffTheMessageThreadWritesTheSameBlobAndLeavesTheTree)
{
    // Twins brought to one state: one saved from the host's thread, one on the message
    // thread. The blobs agree; only the save on the message thread fills the active slot
    // in the tree itself.
    const auto setParameter = [] (KSVVantoryAudioProcessor& p, const char* id, float value)
    { p.apvts.getParameter (id)->setValueNotifyingHost (value); };

    const juce::MemoryBlock savedOnB = [&]
    {
        KSVVantoryAudioProcessor p;
        p.presetManager.loadPreset (4);
        p.abSlots.selectSlot (1);
        setParameter (p, "makeup", 0.9f);
        juce::MemoryBlock blob;
        p.getStateInformation (blob);
        return blob;
    }();

    const std::pair<const char*, std::function<void (KSVVantoryAudioProcessor&)>> setups[] = {
        { "fresh", [] (KSVVantoryAudioProcessor&) {} },
        { "preset and a knob",
          [&] (KSVVantoryAudioProcessor& p)
          {
              p.presetManager.loadPreset (2);
              setParameter (p, "ratio", 0.25f);
          } },
        { "slot B with a knob moved",
          [&] (KSVVantoryAudioProcessor& p)
          {
              p.abSlots.selectSlot (1);
              setParameter (p, "threshold", 0.3f);
          } },
        { "detector flag off", [] (KSVVantoryAudioProcessor& p) { p.setDetectorAuto (false); } },
        { "restored",
          [&] (KSVVantoryAudioProcessor& p) { p.setStateInformation (savedOnB.getData(), (int) savedOnB.getSize()); } },
    };

    for (const auto& [name, setUp] : setups)
    {
        SCOPED_TRACE (name);
        KSVVantoryAudioProcessor offThread, onThread;
        setUp (offThread);
        setUp (onThread);

        const auto before = offThread.apvts.state.toXmlString();
        juce::MemoryBlock fromHost, fromMessageThread;
        std::thread ([&] { offThread.getStateInformation (fromHost); }).join();
        EXPECT_EQ (offThread.apvts.state.toXmlString(), before);

        onThread.getStateInformation (fromMessageThread);
        EXPECT_TRUE (onThread.apvts.state.getChildWithName ("AB").getChildWithName ("SlotA").isValid());
        EXPECT_TRUE (isCompleteState (fromHost));
        EXPECT_EQ (textOf (fromHost), textOf (fromMessageThread));
        EXPECT_EQ (fromHost, fromMessageThread);
    }
}

TEST (HostThreadSave, ASaveDuringAnOperationWritesTheStateBeforeOrAfterIt)
{
    // A save from the host's thread at every step each change takes (each parameter it
    // sets, each change of the tree): every one writes the state before the change or
    // the one after it. Automation made just before an operation is part of the state
    // before it.
    KSVVantoryAudioProcessor processor;
    struct SaveAtEveryStep : juce::ValueTree::Listener, juce::AudioProcessorParameter::Listener
    {
        KSVVantoryAudioProcessor& p;
        std::vector<juce::MemoryBlock> blobs;

        explicit SaveAtEveryStep (KSVVantoryAudioProcessor& processorToWatch) : p (processorToWatch)
        {
            p.apvts.state.addListener (this);
            for (auto* parameter : p.getParameters())
                parameter->addListener (this);
        }
        ~SaveAtEveryStep() override
        {
            p.apvts.state.removeListener (this);
            for (auto* parameter : p.getParameters())
                parameter->removeListener (this);
        }
        void save() { blobs.push_back (saveFromHostThread (p)); }
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { save(); }
        void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { save(); }
        void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { save(); }
        void valueTreeRedirected (juce::ValueTree&) override { save(); }
        void parameterValueChanged (int, float) override { save(); }
        void parameterGestureChanged (int, bool) override {}
    };

    const auto onSlotB = stateWithPresetsInBothSlots (5, 2);
    const auto automate = [&] (const char* id, float value)
    { std::thread ([&] { processor.apvts.getParameter (id)->setValueNotifyingHost (value); }).join(); };

    auto& presets = processor.presetManager;
    auto& slots = processor.abSlots;
    const std::pair<const char*, std::function<void()>> changes[] = {
        { "load a preset", [&] { presets.loadPreset (0); } },
        { "automation", [&] { automate ("makeup", 0.7f); } },
        { "load the next preset", [&] { presets.loadNextPreset(); } },
        { "switch to B", [&] { slots.selectSlot (1); } },
        { "load a preset on B", [&] { presets.loadPreset (3); } },
        { "automation on B", [&] { automate ("ratio", 0.1f); } },
        { "switch to A", [&] { slots.selectSlot (0); } },
        { "copy A to B", [&] { slots.copyCurrentTo (1); } },
        { "revert", [&] { presets.revertToLoaded(); } },
        { "save a user preset", [&] { presets.saveUserPreset ("Between"); } },
        { "restore", [&] { processor.setStateInformation (onSlotB.getData(), (int) onSlotB.getSize()); } },
        { "detector flag", [&] { processor.setDetectorAuto (false); } },
    };

    for (const auto& [name, change] : changes)
    {
        SCOPED_TRACE (name);
        const auto before = saveFromHostThread (processor);
        std::vector<juce::MemoryBlock> during;
        {
            SaveAtEveryStep watcher (processor);
            change();
            during = std::move (watcher.blobs);
        }
        const auto after = saveFromHostThread (processor);
        EXPECT_FALSE (during.empty());
        EXPECT_NE (before, after);
        for (const auto& blob : during)
            EXPECT_TRUE (blob == before || blob == after) << textOf (blob);
    }
}
