#include "processor/SimulationEngine.h"

#include "processor/CompressorModel.h"
#include "processor/PluginProcessor.h"
#include "processor/SimulationKernel.h"

#include <algorithm>
#include <mutex>
#include <shared_mutex>

namespace vsim
{
namespace
{
constexpr int waitForWakeMs = 200;
constexpr int debounceGapMs = 4;
constexpr juce::uint32 debounceLimitMs = 10;
constexpr int stopTimeoutMs = 2000;
constexpr int minViewLength = 64;
} // namespace

SimulationEngine::SimulationEngine (KSVVantoryAudioProcessor& owner)
    : juce::Thread ("KSV Vantory Sim"), processor (owner)
{
}

SimulationEngine::~SimulationEngine() { stop(); }

void SimulationEngine::start()
{
    if (! isThreadRunning())
        startThread (juce::Thread::Priority::low);
}

void SimulationEngine::stop()
{
    signalThreadShouldExit();
    wakeEvent.signal();
    stopThread (stopTimeoutMs);
}

void SimulationEngine::trigger()
{
    // Both sides store, then read the other's flag (sequentially consistent), so a
    // trigger that meets no viewer is always seen by the viewer that comes next.
    passWanted.store (true);
    if (viewers.load() > 0)
        wakeEvent.signal();
}

void SimulationEngine::addViewer()
{
    if (viewers.fetch_add (1) > 0 || ! passWanted.load())
        return;

    // The first viewer after passes were skipped: what is published shows older settings.
    bool stale = false;
    {
        const juce::ScopedLock lock (resultLock);
        stale = published.ready;
    }
    if (stale)
        invalidate();
    wakeEvent.signal();
}

void SimulationEngine::removeViewer() { viewers.fetch_sub (1); }

void SimulationEngine::setColumns (int count)
{
    const int clamped = juce::jlimit (minColumns, maxColumns, count);
    if (columns.exchange (clamped) != clamped)
        trigger();
}

void SimulationEngine::setView (int start, int length)
{
    const int s = std::max (start, 0);
    const int l = std::max (length, 0);
    const bool startChanged = viewStart.exchange (s) != s;
    const bool lengthChanged = viewLength.exchange (l) != l;
    if (startChanged || lengthChanged)
        trigger();
}

bool SimulationEngine::getLatestResult (SimulationResult& out) const
{
    const juce::ScopedLock lock (resultLock);
    if (! published.ready)
        return false;
    out = published;
    return true;
}

void SimulationEngine::invalidate()
{
    {
        const juce::ScopedLock lock (resultLock);
        published.ready = false;
    }
    generation.fetch_add (1, std::memory_order_acq_rel);
}

int SimulationEngine::getGeneration() const { return generation.load (std::memory_order_acquire); }

SimulationEngine::LevelsLoan SimulationEngine::lendLevels()
{
    levelsWanted.store (true, std::memory_order_release);
    std::unique_lock<std::mutex> lock (levelsLock);
    levelsWanted.store (false, std::memory_order_release);
    return { std::move (lock), levels };
}

void SimulationEngine::releaseLevels()
{
    const std::lock_guard<std::mutex> lock (levelsLock);
    levels.release();
}

void SimulationEngine::run()
{
    while (! threadShouldExit())
    {
        if (! wakeEvent.wait (waitForWakeMs))
            continue;

        // Absorb a burst of wakes (a knob drag, a preset load) into one pass.
        const auto firstWake = juce::Time::getMillisecondCounter();
        while (! threadShouldExit() && juce::Time::getMillisecondCounter() - firstWake < debounceLimitMs)
            if (! wakeEvent.wait (debounceGapMs))
                break;

        if (threadShouldExit())
            return;

        if (viewers.load() == 0)
            continue; // the viewer went meanwhile; passWanted stays for the next one

        passWanted.store (false); // before the pass reads its inputs: a later trigger asks again
        runPass();
    }
}

bool SimulationEngine::shouldAbandonPass() const
{
    return threadShouldExit() || processor.getCaptureState() != KSVVantoryAudioProcessor::captured ||
           levelsWanted.load (std::memory_order_acquire);
}

void SimulationEngine::runPass()
{
    // Held for the whole pass: prepareToPlay and startCapture wait for it before
    // they resize the capture or let the audio thread write to it again.
    const std::shared_lock<std::shared_mutex> captureReadLock (processor.getCaptureLock());

    if (processor.getCaptureState() != KSVVantoryAudioProcessor::captured)
        return;

    const auto& capture = processor.getCaptureBuffer();
    const int n = std::min (processor.getCapturedSamples(), capture.getNumSamples());
    const int channels = capture.getNumChannels();
    const double sampleRate = processor.getCaptureSampleRate();
    if (n <= 0 || channels <= 0)
        return;

    const int requestedStart = viewStart.load (std::memory_order_relaxed);
    const int requestedLength = viewLength.load (std::memory_order_relaxed);
    const int maxStart = n > minViewLength ? n - minViewLength : 0;

    int start = 0;
    int length = n;
    if (requestedLength > 0)
    {
        start = requestedStart < 0 ? 0 : std::min (requestedStart, maxStart);
        length = requestedLength;
    }

    const int span = length >= std::min (n, minViewLength) ? std::min (length, n - start) : std::min (n, minViewLength);
    const int numColumns = std::min (columns.load (std::memory_order_relaxed), span);
    if (numColumns < 1)
        return;

    // Taken before the settings are read: a pass that waited for SUGGEST simulates what it chose.
    const std::lock_guard<std::mutex> levelsGuard (levelsLock);
    const auto settings = processor.getCurrentSettings();
    CompressorState state;
    prepareCompressor (state, settings, sampleRate);

    if (working.columns != numColumns)
        working.resize (numColumns);
    working.numSamples = n;
    working.viewStart = start;
    working.viewLength = span;
    working.sampleRate = sampleRate;
    working.settings = settings;

    const float* left = capture.getReadPointer (0);
    const float* right = capture.getReadPointer (channels > 1 ? 1 : 0);

    const ColumnTraces traces { working.inMin.data(),  working.inMax.data(), working.outMin.data(),
                                working.outMax.data(), working.grMin.data(), working.grMax.data() };
    float peak = 0.0f;
    const auto abandon = [] (void* engine)
    { return static_cast<const SimulationEngine*> (engine)->shouldAbandonPass(); };

    levels.select (left, right, n, sampleRate, settings);
    if (! simulatePass (state, left, right, levels, start, span, numColumns, traces, peak, abandon, this))
    {
        if (levelsWanted.load (std::memory_order_acquire))
            trigger(); // gave way to SUGGEST: simulate once it is done
        return;
    }

    working.peakReductionDb = peak;
    working.ready = true;

    {
        const juce::ScopedLock lock (resultLock);
        published = working;
    }
    generation.fetch_add (1, std::memory_order_acq_rel);
}
} // namespace vsim
