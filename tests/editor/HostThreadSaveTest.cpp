// A host that saves the plug-in's state from a thread of its own while the user works
// in the editor: the editor's timer and the header strip's poll read the parameter tree,
// and the A/B switch, the preset arrows and the detector lamps write it. Run under the
// thread sanitizer, this shows whether a save touches the tree behind the message
// thread's back.

#include "editor/PluginEditor.h"
#include "tests/editor/EditorWindowSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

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

    std::atomic<bool> done { false };
    std::atomic<int> saves { 0 };
    std::thread host (
        [&]
        {
            while (! done)
            {
                juce::MemoryBlock blob;
                processor.getStateInformation (blob);
                EXPECT_TRUE (isCompleteState (blob));
                ++saves;
            }
        });

    // The message thread: ticks and polls throughout, with a click every few rounds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);
    int rounds = 0;
    while ((saves < 200 || rounds < 200) && std::chrono::steady_clock::now() < deadline)
    {
        tick (*editor);
        barPoll.timerCallback();
        const int step = rounds++ % 8;
        if (step == 1)
            dynamic_cast<juce::Button&> (abSwitch).onClick();
        else if (step == 3)
            processor.presetManager.loadNextPreset();
        else if (step == 5)
            processor.setDetectorAuto (rounds % 16 < 8);
    }
    done = true;
    host.join();
    EXPECT_GE (saves.load(), 200);
    EXPECT_GE (rounds, 200);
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
