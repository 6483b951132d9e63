#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "presets/PresetManager.h"
#include "processor/ABSlotStore.h"
#include "processor/CaptureAnalysis.h"
#include "processor/CompressorSettings.h"
#include "processor/ParameterLayout.h"
#include "processor/SimulationEngine.h"
#include "processor/StateMirror.h"
#include "support/ParameterTree.h"

#include <atomic>
#include <shared_mutex>

class KSVVantoryAudioProcessor : public juce::AudioProcessor,
                                 public juce::AudioProcessorValueTreeState::Listener,
                                 public support::TreeOperations
{
public:
    enum CaptureState : int
    {
        idle = 0,
        armed = 1,
        capturing = 2,
        captured = 3
    };

    static constexpr double maxCaptureSeconds = 60.0;

    KSVVantoryAudioProcessor();
    ~KSVVantoryAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // Operations of several steps on the parameter tree (support::ScopedTreeOperation).
    void treeOperationBegins() override;
    void treeOperationEnds() override;

    // The live parameter values as one record (one atomic load per field).
    CompressorSettings getCurrentSettings() const;

    // Proposes settings from the finished capture for a track type and a goal
    // and applies them; message thread.
    Suggestion suggest (int trackType, int goal);

    // Whether SUGGEST may choose the detector (true until first set).
    bool getDetectorAuto() const;
    void setDetectorAuto (bool shouldChoose);

    // Capture controls, message thread.
    void startCapture();
    void stopCapture();

    CaptureState getCaptureState() const;
    int getCapturedSamples() const;
    double getCaptureSampleRate() const;
    const juce::AudioBuffer<float>& getCaptureBuffer() const;

    // Readers of the capture buffer (simulation pass, SUGGEST) hold this shared
    // while they read. prepareToPlay holds it exclusively while it resizes and
    // clears the buffer, and startCapture while it re-arms, so that the audio
    // thread never writes samples that a pass is still reading. It is never taken
    // on the audio thread. Before they wait, both return the capture to idle, so a
    // running pass, which checks the state before every column, lets go promptly.
    std::shared_mutex& getCaptureLock() const { return captureLock; }

private:
    // Each parameter's ID, the member that holds its live value and its field of
    // CompressorSettings.
    struct LiveParameter;
    static const LiveParameter liveParameters[numParameters];

    void captureBlock (const juce::AudioBuffer<float>& buffer);
    bool transportAllowsRecording();

    // Data members in construction order; the editor reaches the public ones directly.
public:
    juce::AudioProcessorValueTreeState apvts;
    kq::PresetManager presetManager;

private:
    std::atomic<float>* rawThreshold = nullptr;
    std::atomic<float>* rawRatio = nullptr;
    std::atomic<float>* rawKnee = nullptr;
    std::atomic<float>* rawAttack = nullptr;
    std::atomic<float>* rawRelease = nullptr;
    std::atomic<float>* rawLookahead = nullptr;
    std::atomic<float>* rawSidechain = nullptr;
    std::atomic<float>* rawMakeup = nullptr;
    std::atomic<float>* rawDetector = nullptr;

    juce::AudioBuffer<float> captureBuffer;
    int captureCapacity = 0;
    std::atomic<double> captureSampleRate { 44100.0 }; // atomic: the editor polls it while a host may re-prepare
    std::atomic<int> captureState { idle };
    std::atomic<int> captureWritePos { 0 };
    mutable std::shared_mutex captureLock;
    StateMirror stateMirror; // what a save off the message thread writes

public:
    vsim::SimulationEngine engine;
    ABSlotStore abSlots;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KSVVantoryAudioProcessor)
};
