// What the user waits for while dragging a knob over a finished 60 s / 48 kHz
// capture: the time from each parameter change to the published result that
// shows it (or a later one), through the real processor, parameter tree and
// engine. The knob is a juce::ParameterAttachment, which slider attachments are
// built on, moved at the editor's 60 Hz within one gesture. The editor's own
// 60 Hz poll adds up to one frame to what is printed here.
//
// It also counts every operator new of the process, to tell the memory that the
// first pass, a drag and SUGGEST allocate.
//
// Usage: vantory_knob_drag [changes per drag, default 240 (four seconds)]

#include "bench/BenchProcessor.h"
#include "tests/TestHome.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <pthread.h>
#include <thread>
#include <vector>

namespace
{
std::atomic<long long> liveBytes { 0 };
std::atomic<long long> peakBytes { 0 };
std::atomic<long long> engineAllocated { 0 }; // every byte the simulation thread asked for
std::atomic<pthread_t> engineThread {};

// Size in front of every block, so that delete knows what it gives back.
constexpr std::size_t header = alignof (std::max_align_t);

void* counted (std::size_t size)
{
    auto* block = static_cast<char*> (std::malloc (size + header));
    if (block == nullptr)
        throw std::bad_alloc();
    *reinterpret_cast<std::size_t*> (block) = size;
    if (pthread_equal (pthread_self(), engineThread.load()))
        engineAllocated += (long long) size;
    const long long now = liveBytes += (long long) size;
    for (long long peak = peakBytes.load(); now > peak && ! peakBytes.compare_exchange_weak (peak, now);)
        ;
    return block + header;
}

void uncounted (void* p) noexcept
{
    if (p == nullptr)
        return;
    auto* block = static_cast<char*> (p) - header;
    liveBytes -= (long long) *reinterpret_cast<std::size_t*> (block);
    std::free (block);
}

// Peak of the counted bytes above what was live when the phase began, and what
// the simulation thread allocated meanwhile.
struct Phase
{
    long long start = liveBytes.load();
    long long engineStart = engineAllocated.load();
    Phase() { peakBytes = start; }
    double peakMegabytes() const { return (double) (peakBytes.load() - start) / 1.0e6; }
    double keptMegabytes() const { return (double) (liveBytes.load() - start) / 1.0e6; }
    long long engineBytes() const { return engineAllocated.load() - engineStart; }
};
} // namespace

void* operator new (std::size_t size) { return counted (size); }
void* operator new[] (std::size_t size) { return counted (size); }
void operator delete (void* p) noexcept { uncounted (p); }
void operator delete[] (void* p) noexcept { uncounted (p); }
void operator delete (void* p, std::size_t) noexcept { uncounted (p); }
void operator delete[] (void* p, std::size_t) noexcept { uncounted (p); }

namespace
{
using Clock = std::chrono::steady_clock;

double millisecondsBetween (Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli> (to - from).count();
}

float settingOf (const CompressorSettings& s, const juce::String& id)
{
    if (id == "threshold")
        return s.threshold;
    if (id == "ratio")
        return s.ratio;
    if (id == "attack")
        return s.attack;
    if (id == "sidechain")
        return s.sidechain;
    return s.lookahead;
}

// Waits until the engine publishes after `since`; returns when it did.
Clock::time_point nextPublication (const KSVVantoryAudioProcessor& p, int since)
{
    while (p.engine.getGeneration() == since)
        std::this_thread::sleep_for (std::chrono::microseconds (100));
    return Clock::now();
}

struct Publication
{
    Clock::time_point time;
    float value; // the dragged setting that the result shows
};

// Publications as they happen, seen by polling every 0.1 ms.
class Monitor
{
public:
    // Made before a counted phase: its own memory is taken here.
    Monitor (const KSVVantoryAudioProcessor& processor, juce::String parameterID)
        : p (processor), id (std::move (parameterID))
    {
        result.resize (vsim::SimulationEngine::maxColumns);
        seen.reserve (4096);
        thread = std::thread ([this] { watch(); });
    }

    std::vector<Publication> stop()
    {
        done = true;
        thread.join();
        return seen;
    }

private:
    void watch()
    {
        int generation = p.engine.getGeneration();
        while (! done)
        {
            const int now = p.engine.getGeneration();
            if (now != generation && p.engine.getLatestResult (result))
                seen.push_back ({ Clock::now(), settingOf (result.settings, id) });
            generation = now;
            std::this_thread::sleep_for (std::chrono::microseconds (100));
        }
    }

    const KSVVantoryAudioProcessor& p;
    const juce::String id;
    SimulationResult result;
    std::vector<Publication> seen;
    std::atomic<bool> done { false };
    std::thread thread;
};

struct Drag
{
    const char* what;
    const char* parameterID;
    float from, to;
};

void drag (KSVVantoryAudioProcessor& p, const Drag& d, int changes)
{
    auto* parameter = p.apvts.getParameter (d.parameterID);
    juce::ParameterAttachment knob (*parameter, [] (float) {});
    const int before = p.engine.getGeneration();
    knob.setValueAsCompleteGesture (d.from);
    p.engine.trigger(); // in case the knob was there already
    nextPublication (p, before);
    std::this_thread::sleep_for (std::chrono::milliseconds (50));

    std::vector<Clock::time_point> changedAt;
    std::vector<float> shown; // the value each change leaves in the parameter
    changedAt.reserve ((size_t) changes);
    shown.reserve ((size_t) changes);
    SimulationResult latest;
    latest.resize (vsim::SimulationEngine::maxColumns);
    Monitor monitor (p, d.parameterID);
    const Phase memory;
    const auto period = std::chrono::microseconds (16667);
    const auto start = Clock::now();
    knob.beginGesture();
    for (int k = 0; k < changes; ++k)
    {
        std::this_thread::sleep_until (start + k * period);
        changedAt.push_back (Clock::now());
        knob.setValueAsPartOfGesture (d.from + (d.to - d.from) * (float) (k + 1) / (float) changes);
        shown.push_back (settingOf (p.getCurrentSettings(), d.parameterID));
    }
    knob.endGesture();
    const auto last = shown.back();
    for (auto deadline = Clock::now() + std::chrono::seconds (2); Clock::now() < deadline;)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
        if (p.engine.getLatestResult (latest) && settingOf (latest.settings, d.parameterID) == last)
            break;
    }
    const auto publications = monitor.stop();
    const long long passBytes = memory.engineBytes();
    const double peak = memory.peakMegabytes();

    // Change k is on screen with the first publication after it that shows it or a later change.
    std::vector<double> latencies;
    int newest = -1; // the latest change a publication so far has shown
    size_t next = 0;
    std::vector<int> shownBy (publications.size());
    for (size_t i = 0; i < publications.size(); ++i)
    {
        int k = (int) changedAt.size() - 1;
        while (k >= 0 && (changedAt[(size_t) k] > publications[i].time || shown[(size_t) k] != publications[i].value))
            --k;
        newest = std::max (newest, k);
        shownBy[i] = newest;
    }
    for (int k = 0; k < changes; ++k)
    {
        while (next < publications.size() && shownBy[next] < k)
            ++next;
        if (next == publications.size())
        {
            std::printf ("%s: change %d never shown\n", d.what, k);
            return;
        }
        latencies.push_back (millisecondsBetween (changedAt[(size_t) k], publications[next].time));
    }
    std::sort (latencies.begin(), latencies.end());
    const double seconds = millisecondsBetween (start, changedAt.back()) / 1000.0;
    std::printf ("%-26s %d changes: latency median %6.2f ms, 90%% %6.2f ms, worst %6.2f ms; %5.1f pictures/s; "
                 "passes allocated %lld bytes, the process at most %.3f MB more%s\n",
                 d.what, changes, latencies[latencies.size() / 2], latencies[latencies.size() * 9 / 10],
                 latencies.back(), (double) publications.size() / seconds, passBytes, peak,
                 publications.back().value == last ? "" : " (LAST VALUE NOT SHOWN)");
}
} // namespace

int main (int argc, char** argv)
{
    const vtest::TemporaryHome home; // the processor's presets folder is not the user's
    juce::ScopedJuceInitialiser_GUI juce;
    const int changes = argc > 1 ? std::max (2, std::atoi (argv[1])) : 240;

    KSVVantoryAudioProcessor p;
    const vsim::SimulationEngine::ScopedViewer window (p.engine); // the knobs are dragged in an open window
    engineThread = (pthread_t) p.engine.getThreadId();
    const std::pair<const char*, float> busy[] = { { "threshold", -24.0f }, { "ratio", 4.0f },    { "knee", 6.0f },
                                                   { "attack", 5.0f },      { "release", 80.0f }, { "lookahead", 2.0f },
                                                   { "sidechain", 100.0f }, { "makeup", 3.0f } };
    for (const auto& [id, value] : busy)
        if (auto* parameter = p.apvts.getParameter (id))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));

    // The first pass of a capture, woken as the editor's timer wakes it when the
    // capture is finished; five captures, the levels of each freed with it.
    const auto capture = vsim::bench::makeBenchCapture();
    std::vector<double> firstPasses;
    for (int round = 0; round < 5; ++round)
    {
        if (! vsim::bench::recordCapture (p, capture))
            return 1;
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
        const Phase memory;
        const int before = p.engine.getGeneration();
        const auto woken = Clock::now();
        p.engine.trigger();
        firstPasses.push_back (millisecondsBetween (woken, nextPublication (p, before)));
        std::printf ("first pass of capture %d: %.2f ms; the simulation thread allocated %.2f MB and keeps %.2f MB\n",
                     round + 1, firstPasses.back(), (double) memory.engineBytes() / 1.0e6, memory.keptMegabytes());
    }
    std::sort (firstPasses.begin(), firstPasses.end());
    std::printf ("first pass of a capture, from the wake-up: median %.2f ms, worst %.2f ms (best %.2f ms)\n",
                 firstPasses[2], firstPasses[4], firstPasses[0]);

    const Drag drags[] = {
        { "threshold -40 .. -10 dB", "threshold", -40.0f, -10.0f },
        { "ratio 2 .. 8", "ratio", 2.0f, 8.0f },
        { "attack 1 .. 50 ms", "attack", 1.0f, 50.0f },
        { "sidechain 60 .. 300 Hz", "sidechain", 60.0f, 300.0f },
        { "lookahead 0 .. 10 ms", "lookahead", 0.0f, 10.0f },
    };
    for (const auto& d : drags)
        drag (p, d, changes);

    {
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
        const Phase memory;
        const auto start = Clock::now();
        const auto suggestion = p.suggest (5, 1);
        std::printf ("SUGGEST (Full Mix, Control): %.2f ms, the process at most %.3f MB more, valid %d\n",
                     millisecondsBetween (start, Clock::now()), memory.peakMegabytes(), (int) suggestion.valid);
    }
    return 0;
}
