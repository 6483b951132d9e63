/*
 * Checks the processor as a host would see it: its fixed self-description, which bus layouts it
 * accepts, bit-exact audio pass-through while capturing, tolerance of non-finite samples through
 * capture, simulation and suggestion, the lifetime of its simulation thread and the files it
 * creates, and saving and restoring its state. The helpers in the anonymous namespace compare
 * buffers byte by byte, snapshot a directory tree, count threads by name and poll a condition
 * against a deadline. Each test builds its own processor. The non-finite test must fill the
 * capture before it triggers the engine and reads its result.
 */
#include "tests/ProcessorTestSupport.h"
#include "tests/TestHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

using vtest::TestPlayHead;
using State = KSVVantoryAudioProcessor::CaptureState;

namespace
{
// memcmp compares raw bytes, so a NaN matches only a NaN with the same bits and -0.0 differs from
// 0.0; a float == comparison could never confirm that NaN passed through unchanged.
bool bitEqual (const float* a, const float* b, int n) { return std::memcmp (a, b, sizeof (float) * (size_t) n) == 0; }

std::set<std::string> filesUnder (const juce::File& folder)
{
    std::set<std::string> paths;
    // Walks recursively and lists folders as well as files, so empty folders created by the code
    // under test also show up. Sorted full paths let the later difference come out in a fixed
    // order.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
        paths.insert (entry.getFile().getFullPathName().toStdString());
    return paths;
}

// Threads of this process that carry the simulation thread's name.
int simulationThreads()
{
    int count = 0;
    // Linux only: each directory under /proc/self/task is one thread of this process, and its comm
    // file holds the thread name followed by a newline, which trim removes before the comparison.
    for (const auto& entry :
         juce::RangedDirectoryIterator (juce::File ("/proc/self/task"), false, "*", juce::File::findDirectories))
        count += entry.getFile().getChildFile ("comm").loadFileAsString().trim() == "KSV Vantory Sim" ? 1 : 0;
    return count;
}

// Waits for a condition with a generous deadline, for what another thread finishes.
bool eventually (const std::function<bool()>& condition)
{
    // A 60-second deadline polled every millisecond; on timeout it returns false, so the caller's
    // expectation fails instead of the test hanging.
    const auto deadline = juce::Time::getMillisecondCounter() + 60000;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        juce::Thread::sleep (1);
    }
    return true;
}
} // namespace

TEST (Processor, DescribesItself)
{
    KSVVantoryAudioProcessor p;
    EXPECT_EQ (p.getName(), "KSV Vantory");
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getLatencySamples(), 0);
    EXPECT_EQ (p.getBypassParameter(), nullptr);
    EXPECT_EQ (p.getTotalNumInputChannels(), 2);
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");

    EXPECT_EQ (p.getNumPrograms(), 1);
    // There is only program 0: an out-of-range index leaves it current, and the program name
    // ignores both the index and any rename.
    p.setCurrentProgram (3);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (5), "KSV Vantory");
    p.changeProgramName (0, "other");
    EXPECT_EQ (p.getProgramName (0), "KSV Vantory");
}

TEST (Processor, AcceptsMonoOrStereoOutputWhateverTheInput)
{
    using Set = juce::AudioChannelSet;
    struct Row
    {
        Set in, out;
        bool supported;
    };
    // The output must be mono or stereo; any input, including a disabled bus, is accepted.
    const Row rows[] = {
        { Set::stereo(), Set::stereo(), true },    { Set::mono(), Set::stereo(), true },
        { Set::stereo(), Set::mono(), true },      { Set::create5point1(), Set::mono(), true },
        { Set::disabled(), Set::stereo(), true },  { Set::stereo(), Set::create5point1(), false },
        { Set::stereo(), Set::disabled(), false },
    };

    KSVVantoryAudioProcessor p;
    for (const auto& row : rows)
        EXPECT_EQ (p.checkBusesLayoutSupported (vtest::layout (row.in, row.out)), row.supported)
            << row.in.getDescription() << " -> " << row.out.getDescription();

    // A layout with an input bus but no output bus at all is rejected.
    juce::AudioProcessor::BusesLayout noOutputBus;
    noOutputBus.inputBuses.add (Set::stereo());
    EXPECT_FALSE (p.checkBusesLayoutSupported (noOutputBus));
}

TEST (Processor, PassesAudioThroughBitForBit)
{
    using Set = juce::AudioChannelSet;
    std::mt19937 rng (7);

    for (const auto& in : { Set::stereo(), Set::mono() })
    {
        KSVVantoryAudioProcessor p;
        ASSERT_TRUE (p.setBusesLayout (vtest::layout (in, Set::stereo())));
        p.prepareToPlay (44100.0, 512);
        p.startCapture(); // capturing must not disturb the audio either

        // The sizes cover a single sample, an odd length, exactly the prepared maximum and 4097,
        // which is longer than the 512 passed to prepareToPlay.
        for (const int n : { 1, 17, 511, 512, 4097 })
        {
            juce::AudioBuffer<float> block (2, n);
            vtest::fillRandom (block, rng);
            juce::AudioBuffer<float> input (block);
            juce::MidiBuffer midi;
            p.processBlock (block, midi);

            SCOPED_TRACE (in.getDescription() + " block " + juce::String (n));
            EXPECT_TRUE (bitEqual (block.getReadPointer (0), input.getReadPointer (0), n));
            if (in == Set::stereo())
                EXPECT_TRUE (bitEqual (block.getReadPointer (1), input.getReadPointer (1), n));
            else
                EXPECT_EQ (block.findMinMax (1, 0, n), juce::Range<float>()); // no input there: silence
        }
        EXPECT_EQ (p.getCaptureState(), State::capturing);
    }
}

// A broken plug-in upstream can send NaN and infinities. They pass through untouched,
// and a capture holding them is still simulated and suggested from.
TEST (Processor, NonFiniteInputPassesThroughAndIsStillSimulated)
{
    KSVVantoryAudioProcessor p;
    p.prepareToPlay (1000.0, 512); // a one-minute capture of 60,000 samples
    p.startCapture();
    std::mt19937 rng (21);
    const float specials[] = { std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                               std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() };
    // Runs until the capture is full; at 1000 Hz, 60,000 samples need 118 blocks of 512, because
    // 117 blocks give only 59,904. If the state never reached captured, this loop would never end.
    for (int blockIndex = 0; p.getCaptureState() != State::captured; ++blockIndex)
    {
        juce::AudioBuffer<float> block (2, 512);
        vtest::fillRandom (block, rng);
        // Blocks 10, 30, 50 and so on get eight specials at samples 0, 37, …, 259, alternating
        // channels, so each of the four values appears twice.
        if (blockIndex % 20 == 10)
            for (int k = 0; k < 8; ++k)
                block.setSample (k % 2, 37 * k, specials[k % 4]);
        const juce::AudioBuffer<float> input (block);
        juce::MidiBuffer midi;
        p.processBlock (block, midi);
        for (int ch = 0; ch < 2; ++ch)
            ASSERT_TRUE (bitEqual (block.getReadPointer (ch), input.getReadPointer (ch), 512))
                << "block " << blockIndex;
    }

    // A full buffer wakes nobody; the timer of an open window would.
    const vsim::SimulationEngine::ScopedViewer window (p.engine);
    const int before = p.engine.getGeneration();
    p.engine.trigger();
    // The generation changes only when the background thread has published a new result, so the
    // test polls for it rather than reading at once.
    ASSERT_TRUE (eventually ([&] { return p.engine.getGeneration() != before; }));
    SimulationResult r;
    ASSERT_TRUE (p.engine.getLatestResult (r));
    EXPECT_EQ (r.numSamples, 60000);
    EXPECT_EQ (r.columns, 900);

    // All 18 type and goal pairs are tried, and after each suggestion every parameter must still
    // hold a finite value.
    for (int type = 0; type < 6; ++type)
        for (int goal = 0; goal < 3; ++goal)
        {
            p.suggest (type, goal);
            for (auto* parameter : p.getParameters())
                ASSERT_TRUE (std::isfinite (parameter->getValue())) << type << "/" << goal;
        }
}

// Built and destroyed at once, a processor starts and stops its simulation thread
// and leaves nothing on disk but the presets folder.
TEST (Processor, ConstructsAndDestroysAtOnceCleanly)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto configHome = home.getChildFile ("fresh-config");
    // Points the configuration directory at a fresh folder under home, so the snapshot taken next
    // shows exactly what construction adds.
    const vtest::ScopedConfigHome config (configHome.getFullPathName().toStdString());
    const auto before = filesUnder (home);

    for (int i = 0; i < 3; ++i)
    {
        auto p = std::make_unique<KSVVantoryAudioProcessor>();
        EXPECT_TRUE (p->engine.isThreadRunning());
        // Starting and stopping the thread happen asynchronously, so the thread count is polled
        // both after construction and after reset destroys the processor.
        EXPECT_TRUE (eventually ([] { return simulationThreads() == 1; }));
        p.reset();
        EXPECT_TRUE (eventually ([] { return simulationThreads() == 0; }));
    }

    std::vector<std::string> added;
    for (const auto& path : filesUnder (home))
        if (before.count (path) == 0)
            added.push_back (path);
    const auto base = configHome.getFullPathName().toStdString();
    // The set yields paths in sorted order, so this compares the exact sequence: three processors
    // together create only the nested presets folder and its parents, and no files.
    EXPECT_EQ (added, (std::vector<std::string> { base, base + "/Brindlecote", base + "/Brindlecote/KSV Vantory",
                                                  base + "/Brindlecote/KSV Vantory/Presets" }));
    configHome.deleteRecursively();
}

TEST (Processor, RestoresItsOwnStateAndIgnoresForeignBlobs)
{
    KSVVantoryAudioProcessor a;
    a.apvts.getParameter ("threshold")->setValueNotifyingHost (0.25f);
    a.apvts.getParameter ("detector")->setValueNotifyingHost (1.0f);
    juce::MemoryBlock blob;
    a.getStateInformation (blob);

    KSVVantoryAudioProcessor b;
    // The blob taken from a is expected to restore threshold as -45 and detector as 1 in a
    // separate instance.
    b.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_FLOAT_EQ (b.getCurrentSettings().threshold, -45.0f);
    EXPECT_EQ (b.getCurrentSettings().detector, 1);

    juce::MemoryBlock foreign;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("KQPRESET"), foreign);
    const char shortBlob[8] = { 'V', 'C', '2', '!', 1, 0, 0, 0 };
    // Foreign XML, a truncated eight-byte blob and a null pointer with zero size must each leave
    // the restored settings untouched.
    b.setStateInformation (foreign.getData(), (int) foreign.getSize());
    b.setStateInformation (shortBlob, sizeof (shortBlob));
    b.setStateInformation (nullptr, 0);
    EXPECT_FLOAT_EQ (b.getCurrentSettings().threshold, -45.0f);
}
