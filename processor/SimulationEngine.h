#pragma once

#include <juce_core/juce_core.h>

#include "processor/DetectorLevels.h"
#include "processor/SimulationResult.h"

#include <atomic>
#include <mutex>

class KSVVantoryAudioProcessor;

namespace vsim
{
// The effect's background thread: whenever it is woken, it simulates the
// compressor over the finished capture with the current parameters and
// publishes the requested view reduced to columns.
//
// Passes are only run while something shows them (a viewer: the editor). Without
// one, a wake only notes that the picture is out of date; the first viewer to
// come drops such a picture and asks for a fresh one, so it never shows settings
// that are no longer in force.
class SimulationEngine : public juce::Thread
{
public:
    static constexpr int minColumns = 64;
    static constexpr int maxColumns = 4096;

    explicit SimulationEngine (KSVVantoryAudioProcessor& owner);
    ~SimulationEngine() override;

    void start();
    void stop();

    // Asks for a pass, which runs once a viewer exists; safe from any thread, the
    // audio thread included.
    void trigger();

    // Counts what shows the engine's pictures; any thread.
    void addViewer();
    void removeViewer();

    // A viewer for as long as it lives.
    class ScopedViewer
    {
    public:
        explicit ScopedViewer (SimulationEngine& e) : engine (e) { engine.addViewer(); }
        ~ScopedViewer() { engine.removeViewer(); }

    private:
        SimulationEngine& engine;
        JUCE_DECLARE_NON_COPYABLE (ScopedViewer)
    };

    void setColumns (int count);
    // (0, 0) asks for the whole capture.
    void setView (int start, int length);

    // Copies the published result into `out`; false, with `out` untouched, when none is ready.
    bool getLatestResult (SimulationResult& out) const;
    void invalidate();
    int getGeneration() const;

    // The finished capture's detector levels, kept from pass to pass while the
    // capture lives. SUGGEST borrows them for as long as it holds the loan (a pass
    // that has them lets go before its next column, and runs again afterwards).
    struct LevelsLoan
    {
        std::unique_lock<std::mutex> lock;
        DetectorLevels& levels;
    };
    LevelsLoan lendLevels();

    // Frees the levels with the capture they belong to. The caller keeps every
    // reader of the capture away (the capture lock held exclusively).
    void releaseLevels();

    void run() override;

private:
    void runPass();
    bool shouldAbandonPass() const;

    KSVVantoryAudioProcessor& processor;
    juce::WaitableEvent wakeEvent; // automatic reset
    std::atomic<int> columns { 900 };
    std::atomic<int> viewStart { 0 };
    std::atomic<int> viewLength { 0 };
    std::atomic<int> generation { 0 };
    std::atomic<int> viewers { 0 };
    std::atomic<bool> passWanted { false }; // a trigger since the last pass began
    juce::CriticalSection resultLock;
    SimulationResult published;
    SimulationResult working; // the engine thread's own
    std::mutex levelsLock;    // guards levels: held by a pass or by SUGGEST's loan
    DetectorLevels levels;
    std::atomic<bool> levelsWanted { false }; // SUGGEST waits for the levels

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimulationEngine)
};
} // namespace vsim
