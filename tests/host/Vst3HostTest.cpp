// Loads the built VST3 bundle through JUCE's own VST3 hosting and checks what a host sees.
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <X11/Xlib.h>

#include <cstring>
#include <random>

namespace
{
struct ExpectedParameter
{
    const char* name;
    const char* label;
    float defaultNormalised;
};

const ExpectedParameter expectedParameters[] = {
    { "Threshold", "dB", 1.0f },     { "Ratio", ":1", 0.0f },   { "Knee", "dB", 0.0f },
    { "Attack", "ms", 0.0f },        { "Release", "ms", 0.0f }, { "Lookahead", "ms", 0.0f },
    { "Sidechain HPF", "Hz", 0.0f }, { "Makeup", "dB", 0.0f },  { "Detector", "", 0.0f },
};

struct Vst3Host : testing::Test
{
    juce::VST3PluginFormat format;
    juce::PluginDescription description;

    void SetUp() override
    {
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, VANTORY_VST3_BUNDLE);
        ASSERT_EQ (types.size(), 1) << VANTORY_VST3_BUNDLE;
        description = *types[0];
    }

    std::unique_ptr<juce::AudioPluginInstance> makeInstance()
    {
        juce::String error;
        auto instance = format.createInstanceFromDescription (description, 48000.0, 512, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }
};

juce::AudioProcessor::BusesLayout layout (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout l;
    l.inputBuses.add (in);
    l.outputBuses.add (out);
    return l;
}
} // namespace

TEST_F (Vst3Host, DescribesThePlugin)
{
    EXPECT_EQ (description.name, "KSV Vantory");
    EXPECT_EQ (description.manufacturerName, "Brindlecote");
    EXPECT_EQ (description.category, "Fx|Analyzer");
    EXPECT_EQ (description.version, "0.2.0");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);

    auto instance = makeInstance();
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->getName(), "KSV Vantory");
    EXPECT_EQ (instance->getTotalNumInputChannels(), 2);
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);
    EXPECT_EQ (instance->getLatencySamples(), 0);
    EXPECT_FALSE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    EXPECT_TRUE (instance->hasEditor());
}

TEST_F (Vst3Host, ShowsTheNineParametersThenTheWrappersBypass)
{
    auto instance = makeInstance();
    ASSERT_NE (instance, nullptr);
    const auto& params = instance->getParameters();
    ASSERT_EQ (params.size(), 10);

    for (int i = 0; i < 9; ++i)
    {
        const auto& expected = expectedParameters[i];
        SCOPED_TRACE (expected.name);
        EXPECT_EQ (params[i]->getName (100), expected.name);
        EXPECT_EQ (params[i]->getLabel(), expected.label);
        EXPECT_FLOAT_EQ (params[i]->getDefaultValue(), expected.defaultNormalised);
        EXPECT_FLOAT_EQ (params[i]->getValue(), expected.defaultNormalised);
        EXPECT_TRUE (params[i]->isAutomatable());
    }
    EXPECT_EQ (params[8]->getNumSteps(), 2);
    EXPECT_EQ (params[9]->getName (100), "Bypass");
    EXPECT_EQ (instance->getBypassParameter(), params[9]);
}

// A VST3 host turns a bus off with activateBus, which JUCE's wrapper always grants
// (it keeps the processor on its last supported layout and drops that bus's audio),
// so the refusal a host can observe is that of an arrangement the processor rejects.
TEST_F (Vst3Host, AcceptsMonoOrStereoOutputOnly)
{
    using Set = juce::AudioChannelSet;
    auto instance = makeInstance();
    ASSERT_NE (instance, nullptr);
    EXPECT_TRUE (instance->setBusesLayout (layout (Set::stereo(), Set::mono())));
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 1);
    EXPECT_FALSE (instance->setBusesLayout (layout (Set::stereo(), Set::create5point1())));
    EXPECT_FALSE (instance->setBusesLayout (layout (Set::stereo(), Set::createLCR())));
    EXPECT_TRUE (instance->setBusesLayout (layout (Set::mono(), Set::stereo())));
    EXPECT_TRUE (instance->setBusesLayout (layout (Set::stereo(), Set::stereo())));
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);
}

TEST_F (Vst3Host, PassesAudioThroughWhileParametersAreAutomated)
{
    auto instance = makeInstance();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 512);

    std::mt19937 rng (11);
    std::uniform_real_distribution<float> sample (-1.0f, 1.0f);
    std::uniform_int_distribution<int> blockSize (1, 512);
    const auto& params = instance->getParameters();

    for (int block = 0; block < 200; ++block)
    {
        auto* param = params[block % 9];
        param->setValueNotifyingHost (std::uniform_real_distribution<float> (0.0f, 1.0f) (rng));

        const int n = blockSize (rng);
        juce::AudioBuffer<float> buffer (2, n);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                buffer.setSample (ch, i, sample (rng));
        const juce::AudioBuffer<float> input (buffer);

        juce::MidiBuffer midi;
        instance->processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            ASSERT_EQ (std::memcmp (buffer.getReadPointer (ch), input.getReadPointer (ch), sizeof (float) * (size_t) n),
                       0)
                << "block " << block << " channel " << ch;
    }
    instance->releaseResources();
}

TEST_F (Vst3Host, StateRestoresIntoASecondInstance)
{
    auto first = makeInstance();
    auto second = makeInstance();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    const float values[] = { 0.3f, 0.5f, 0.25f, 0.6f, 0.7f, 0.1f, 0.4f, 0.45f, 1.0f };
    for (int i = 0; i < 9; ++i)
        first->getParameters()[i]->setValueNotifyingHost (values[i]);

    juce::MemoryBlock state;
    first->getStateInformation (state);
    ASSERT_GT (state.getSize(), 8u);
    second->setStateInformation (state.getData(), (int) state.getSize());

    for (int i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ (second->getParameters()[i]->getValue(), first->getParameters()[i]->getValue())
            << expectedParameters[i].name;
}

TEST_F (Vst3Host, EditorOpensAndCloses)
{
    auto instance = makeInstance();
    ASSERT_NE (instance, nullptr);

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_GT (editor->getWidth(), 0);
    EXPECT_GT (editor->getHeight(), 0);

    juce::DocumentWindow window ("host", juce::Colours::black, 0, true);
    window.setUsingNativeTitleBar (false);
    window.setContentNonOwned (editor.get(), true);
    window.setVisible (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1500);

    if (const auto shot = juce::SystemStats::getEnvironmentVariable ("VANTORY_HOST_SCREENSHOT", {}); shot.isNotEmpty())
        std::system (("import -window root " + shot.quoted()).toRawUTF8());

    EXPECT_TRUE (editor->isShowing());
    window.clearContentComponent();
    editor.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
}
