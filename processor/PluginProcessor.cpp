#include "processor/PluginProcessor.h"

#include "editor/PluginEditor.h"
#include "processor/FactoryPresets.h"
#include "support/UntrustedXml.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <type_traits>
#include <utility>

namespace
{
// One field of CompressorSettings as a parameter's float value; the detector's
// float index truncates toward zero to its integer.
struct SettingsField
{
    float (*read) (const CompressorSettings&);
    void (*write) (CompressorSettings&, float);
};

template <auto member> constexpr SettingsField fieldOf()
{
    using Field = std::remove_reference_t<decltype (std::declval<CompressorSettings&>().*member)>;
    return { [] (const CompressorSettings& s) { return (float) (s.*member); },
             [] (CompressorSettings& s, float value) { s.*member = (Field) value; } };
}
} // namespace

struct KSVVantoryAudioProcessor::LiveParameter
{
    const char* id;
    std::atomic<float>* KSVVantoryAudioProcessor::*raw;
    SettingsField field;
};

// Bound by ID; listed in the host's order, in which SUGGEST writes them.
const KSVVantoryAudioProcessor::LiveParameter KSVVantoryAudioProcessor::liveParameters[numParameters] {
    { "threshold", &KSVVantoryAudioProcessor::rawThreshold, fieldOf<&CompressorSettings::threshold>() },
    { "ratio", &KSVVantoryAudioProcessor::rawRatio, fieldOf<&CompressorSettings::ratio>() },
    { "knee", &KSVVantoryAudioProcessor::rawKnee, fieldOf<&CompressorSettings::knee>() },
    { "attack", &KSVVantoryAudioProcessor::rawAttack, fieldOf<&CompressorSettings::attack>() },
    { "release", &KSVVantoryAudioProcessor::rawRelease, fieldOf<&CompressorSettings::release>() },
    { "lookahead", &KSVVantoryAudioProcessor::rawLookahead, fieldOf<&CompressorSettings::lookahead>() },
    { "sidechain", &KSVVantoryAudioProcessor::rawSidechain, fieldOf<&CompressorSettings::sidechain>() },
    { "makeup", &KSVVantoryAudioProcessor::rawMakeup, fieldOf<&CompressorSettings::makeup>() },
    { "detector", &KSVVantoryAudioProcessor::rawDetector, fieldOf<&CompressorSettings::detector>() },
};

KSVVantoryAudioProcessor::KSVVantoryAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "PARAMETERS", createParameterLayout()),
      presetManager (apvts, "Brindlecote", "KSV Vantory"), stateMirror (apvts), engine (*this), abSlots (apvts)
{
    presetManager.setFactoryPresets (makeFactoryPresets());

    for (const auto& live : liveParameters)
        this->*live.raw = apvts.getRawParameterValue (live.id);

    const auto* ids = parameterIDs();
    for (int i = 0; i < numParameters; ++i)
    {
        if (auto* parameter = apvts.getParameter (ids[i]))
            parameter->setValueNotifyingHost (parameter->getDefaultValue());
        apvts.addParameterListener (ids[i], this);
    }

    engine.start(); // last: the thread never sees a half-built processor
}

KSVVantoryAudioProcessor::~KSVVantoryAudioProcessor()
{
    const auto* ids = parameterIDs();
    for (int i = 0; i < numParameters; ++i)
        apvts.removeParameterListener (ids[i], this);

    engine.stop();
}

const juce::String KSVVantoryAudioProcessor::getName() const { return "KSV Vantory"; }

void KSVVantoryAudioProcessor::prepareToPlay (double sampleRate, int)
{
    // Hosts and audio devices re-prepare for reasons that change nothing for the capture
    // (a new block size, a reactivation, a JACK port connected or dropped). At the rate it
    // was recorded at, a capture stays exactly as it is: armed, running or finished, its
    // samples, its levels and its picture. Only this call writes the rate and the buffer's
    // shape, and it never runs during a block, so reading them here races nobody.
    const auto capacity = (int) std::ceil (sampleRate * maxCaptureSeconds);
    if (sampleRate == captureSampleRate.load (std::memory_order_acquire) && capacity == captureCapacity &&
        captureBuffer.getNumChannels() == 2)
        return;

    // Send any running reader away first: a pass checks the state before every column.
    captureState.store (idle, std::memory_order_release);

    {
        std::unique_lock<std::shared_mutex> exclusive (captureLock);

        captureSampleRate.store (sampleRate, std::memory_order_release);

        if (capacity != captureCapacity || captureBuffer.getNumChannels() != 2)
        {
            captureBuffer.setSize (2, capacity, false, true, false);
            captureCapacity = capacity;
        }

        if (! captureBuffer.hasBeenCleared())
            captureBuffer.clear();

        captureWritePos.store (0, std::memory_order_release);
        captureState.store (idle, std::memory_order_release);
        engine.releaseLevels();
    }

    engine.invalidate();
}

void KSVVantoryAudioProcessor::releaseResources() {}

void KSVVantoryAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const int ins = getTotalNumInputChannels();
    const int outs = std::min (getTotalNumOutputChannels(), buffer.getNumChannels());
    const int n = buffer.getNumSamples();

    for (int channel = ins; channel < outs; ++channel)
        buffer.clear (channel, 0, n);

    captureBlock (buffer);
}

bool KSVVantoryAudioProcessor::transportAllowsRecording()
{
    // JUCE's standalone player reports a position that never plays, so there an
    // armed capture starts with the next block; in a host the transport decides.
    if (wrapperType == wrapperType_Standalone)
        return true;

    if (auto* playHead = getPlayHead())
        if (const auto position = playHead->getPosition())
            return position->getIsPlaying();

    return true;
}

void KSVVantoryAudioProcessor::captureBlock (const juce::AudioBuffer<float>& buffer)
{
    // Every transition below is conditional on the state loaded here, so a cancel
    // or restart from the message thread in the middle of a block always wins.
    int state = captureState.load (std::memory_order_acquire);

    if (state == armed)
    {
        if (! transportAllowsRecording())
            return;

        if (! captureState.compare_exchange_strong (state, capturing, std::memory_order_acq_rel))
            return;

        state = capturing;
    }

    if (state != capturing)
        return;

    const int ins = std::min (getTotalNumInputChannels(), buffer.getNumChannels());
    if (ins <= 0)
        return;

    const int n = buffer.getNumSamples();
    const int p = captureWritePos.load (std::memory_order_acquire);
    const int k = std::min (captureCapacity - p, n);

    if (k > 0)
    {
        juce::FloatVectorOperations::copy (captureBuffer.getWritePointer (0, p), buffer.getReadPointer (0), k);
        juce::FloatVectorOperations::copy (captureBuffer.getWritePointer (1, p),
                                           buffer.getReadPointer (ins > 1 ? 1 : 0), k);

        int expected = p;
        if (! captureWritePos.compare_exchange_strong (expected, p + k, std::memory_order_acq_rel))
            return; // the capture was reset while this block was copied
    }

    if (k < n || p + k >= captureCapacity)
    {
        int expected = capturing;
        captureState.compare_exchange_strong (expected, captured, std::memory_order_acq_rel);
    }
}

double KSVVantoryAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool KSVVantoryAudioProcessor::acceptsMidi() const { return false; }
bool KSVVantoryAudioProcessor::producesMidi() const { return false; }
bool KSVVantoryAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* KSVVantoryAudioProcessor::createEditor()
{
    return new KSVVantoryAudioProcessorEditor (*this);
}

bool KSVVantoryAudioProcessor::hasEditor() const { return true; }

int KSVVantoryAudioProcessor::getNumPrograms() { return 1; }
int KSVVantoryAudioProcessor::getCurrentProgram() { return 0; }
void KSVVantoryAudioProcessor::setCurrentProgram (int) {}
const juce::String KSVVantoryAudioProcessor::getProgramName (int) { return getName(); }
void KSVVantoryAudioProcessor::changeProgramName (int, const juce::String&) {}

void KSVVantoryAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::ValueTree state;
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        abSlots.storeActiveSlot();
        state = apvts.copyState();
    }
    else
    {
        // Some hosts save on a thread of their own, while the editor reads and changes
        // the live tree on the message thread: this save leaves the live tree alone.
        state = stateMirror.copyForSave();
    }

    if (! state.isValid())
        return;

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

namespace
{
// The blob as copyXmlToBinary writes it: a magic number, the text's length, the text.
std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes)
{
    constexpr int headerBytes = 8;
    constexpr juce::uint32 magic = 0x21324356;
    if (data == nullptr || sizeInBytes <= headerBytes)
        return {};
    const auto* bytes = static_cast<const juce::uint8*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != magic)
        return {};
    const auto length =
        std::min<size_t> (juce::ByteOrder::littleEndianInt (bytes + 4), (size_t) (sizeInBytes - headerBytes));
    return support::parseUntrustedXml (reinterpret_cast<const char*> (bytes + headerBytes), length);
}

const juce::Identifier detectorAutoProperty ("detectorAuto");
using support::idProperty;
using support::valueProperty;

// The framework reads a restored parameter value as it stands, "nan" and "inf" included,
// and lets it through to the parameter. Each value is read here instead: one that is no
// finite number is ignored (the parameter keeps the value it had), a finite one is
// clamped into the parameter's range. Every child with a parameter's ID counts, whatever
// its type, as the framework connects them all.
void readRestoredValues (juce::ValueTree& root, const juce::AudioProcessorValueTreeState& apvts)
{
    for (auto child : root)
    {
        auto* parameter = apvts.getParameter (child.getProperty (idProperty).toString());
        if (parameter == nullptr || ! child.hasProperty (valueProperty))
            continue;
        const auto& range = parameter->getNormalisableRange();
        const auto number = support::readFiniteNumber (child.getProperty (valueProperty));
        child.setProperty (valueProperty,
                           number ? juce::jlimit ((double) range.start, (double) range.end, *number)
                                  : (double) parameter->convertFrom0to1 (parameter->getValue()),
                           nullptr);
    }
    if (root.hasProperty (detectorAutoProperty) &&
        ! support::readFiniteNumber (root.getProperty (detectorAutoProperty)))
        root.removeProperty (detectorAutoProperty, nullptr); // reads as absent
    ABSlotStore::readRestoredSlots (root);
}
} // namespace

void KSVVantoryAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // The tag must match exactly: hasTagName ignores case, and the restored tree would
    // take the blob's spelling as its type, which every later save would write.
    const auto xml = readStateXml (data, sizeInBytes);
    if (xml == nullptr || xml->getTagName() != apvts.state.getType().toString())
        return;
    auto restored = juce::ValueTree::fromXml (*xml);
    readRestoredValues (restored, apvts);
    const support::ScopedTreeOperation restoring (apvts);
    apvts.replaceState (restored);
}

bool KSVVantoryAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    return output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo();
}

void KSVVantoryAudioProcessor::parameterChanged (const juce::String&, float) { engine.trigger(); }

void KSVVantoryAudioProcessor::treeOperationBegins() { stateMirror.operationBegins(); }
void KSVVantoryAudioProcessor::treeOperationEnds() { stateMirror.operationEnds(); }

CompressorSettings KSVVantoryAudioProcessor::getCurrentSettings() const
{
    CompressorSettings settings;
    for (const auto& live : liveParameters)
        live.field.write (settings, (this->*live.raw)->load());
    return settings;
}

bool KSVVantoryAudioProcessor::getDetectorAuto() const { return apvts.state.getProperty (detectorAutoProperty, true); }

void KSVVantoryAudioProcessor::setDetectorAuto (bool shouldChoose)
{
    apvts.state.setProperty (detectorAutoProperty, shouldChoose, nullptr);
}

Suggestion KSVVantoryAudioProcessor::suggest (int trackType, int goal)
{
    Suggestion result;
    {
        // Held while the capture is read: prepareToPlay may not resize it meanwhile.
        const std::shared_lock<std::shared_mutex> captureReadLock (captureLock);
        if (getCaptureState() != captured)
            return result;

        const int n = getCapturedSamples();
        const double sampleRate = getCaptureSampleRate();
        const auto analysis = vsim::analyseCapture (captureBuffer, n, sampleRate);
        const int detectorChoice = getDetectorAuto() ? -1 : (int) rawDetector->load();
        const auto loan = engine.lendLevels(); // the next pass reuses what this computes
        result = vsim::suggestSettings (captureBuffer, n, sampleRate, analysis, trackType, goal, detectorChoice,
                                        loan.levels);
    }

    if (! result.valid)
        return result;

    const support::ScopedTreeOperation applying (apvts);
    for (const auto& live : liveParameters)
        if (auto* parameter = apvts.getParameter (live.id))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (live.field.read (result.settings)));

    return result;
}

void KSVVantoryAudioProcessor::startCapture()
{
    // A pass may still be reading the finished capture that this one replaces:
    // send it away and wait until it lets go before the audio thread may write.
    captureState.store (idle, std::memory_order_release);
    {
        const std::unique_lock<std::shared_mutex> exclusive (captureLock);
        engine.releaseLevels();
        captureWritePos.store (0, std::memory_order_release);
        captureState.store (armed, std::memory_order_release);
    }
    engine.invalidate();
}

void KSVVantoryAudioProcessor::stopCapture()
{
    const int state = captureState.load (std::memory_order_acquire);

    if (state == capturing && captureWritePos.load (std::memory_order_acquire) > 0)
    {
        captureState.store (captured, std::memory_order_release);
        engine.trigger();
        return;
    }

    if (state == captured)
        return;

    captureWritePos.store (0, std::memory_order_release);
    captureState.store (idle, std::memory_order_release);
    engine.invalidate();
}

KSVVantoryAudioProcessor::CaptureState KSVVantoryAudioProcessor::getCaptureState() const
{
    return (CaptureState) captureState.load (std::memory_order_acquire);
}

int KSVVantoryAudioProcessor::getCapturedSamples() const { return captureWritePos.load (std::memory_order_acquire); }
double KSVVantoryAudioProcessor::getCaptureSampleRate() const
{
    return captureSampleRate.load (std::memory_order_acquire);
}
const juce::AudioBuffer<float>& KSVVantoryAudioProcessor::getCaptureBuffer() const { return captureBuffer; }

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new KSVVantoryAudioProcessor(); }
