// Every thread that touches the processor at once, as a busy session would:
// host automation, the user's capture clicks, the audio callback with its
// occasional re-prepare, the engine's passes and the editor's polling, with its
// window closed and opened again now and then.
#include "tests/ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

// The test passes only if no expectation fails while all four threads run at once for three
// seconds. The editor thread makes each check, on every result it manages to read.
TEST (Concurrency, PublishedResultsStayConsistentUnderLoad)
{
    using namespace std::chrono_literals;
    KSVVantoryAudioProcessor p;
    p.prepareToPlay (8000.0, 512);

    std::atomic<bool> done { false };
    std::atomic<int> resultsChecked { 0 };

    std::thread audio (
        [&]
        {
            std::mt19937 rng (1);
            // Block 999 re-prepares at rates[0] = 11025 and block 1999 at rates[1] = 11025, so the
            // rate stays the same. Block 2999 goes back to rates[2] = 8000. Re-prepares therefore
            // come both with and without a rate change.
            const double rates[] = { 11025.0, 11025.0, 8000.0 }; // every third re-prepare keeps the rate
            for (int block = 0; ! done; ++block)
            {
                if (block % 1000 == 999)
                    p.prepareToPlay (rates[(block / 1000) % 3], 512);
                // Block lengths run from 256 to 512 (256 + 0..256), so they change every block and
                // never go past the 512 given to prepareToPlay.
                vtest::runBlock (p, 256 + block % 257, rng);
                std::this_thread::sleep_for (500us);
            }
        });

    std::thread automation (
        [&]
        {
            std::mt19937 rng (2);
            std::uniform_real_distribution<float> value (0.0f, 1.0f);
            for (int i = 0; ! done; ++i)
            {
                // Cycles through every parameter ID in turn, one every 200 µs, each set to a
                // random normalised value the way host automation would.
                p.apvts.getParameter (parameterIDs()[i % numParameters])->setValueNotifyingHost (value (rng));
                std::this_thread::sleep_for (200us);
            }
        });

    std::thread user (
        [&]
        {
            std::mt19937 rng (3);
            std::uniform_int_distribution<int> pause (1, 40);
            while (! done)
            {
                const auto state = p.getCaptureState();
                // A capture is started from idle or captured. While one is running, roughly one
                // poll in three stops it, so some captures are cut short by hand and others are
                // left to run.
                if (state == KSVVantoryAudioProcessor::idle || state == KSVVantoryAudioProcessor::captured)
                    p.startCapture();
                else if (rng() % 3 == 0)
                    p.stopCapture();
                std::this_thread::sleep_for (std::chrono::milliseconds (pause (rng)));
            }
        });

    std::thread editor (
        [&]
        {
            SimulationResult r;
            // Starting from the current generation means only results published after this thread
            // began are checked.
            int seen = p.engine.getGeneration();
            std::unique_ptr<vsim::SimulationEngine::ScopedViewer> window;
            for (int poll = 0; ! done; ++poll)
            {
                // A viewer is opened at each hundredth poll and closed 80 polls later, so for 20
                // polls in every 100 no window is open.
                if (poll % 100 == 0)
                    window = std::make_unique<vsim::SimulationEngine::ScopedViewer> (p.engine);
                else if (poll % 100 == 80)
                    window.reset();
                const int now = p.engine.getGeneration();
                // seen moves forward only when a result was actually read, so a generation whose
                // read failed is tried again on the next poll.
                if (now != seen && p.engine.getLatestResult (r))
                {
                    seen = now;
                    // A result is consistent when it has at least one column, grMin holds one
                    // entry per column, and the view lies inside the capture with no more columns
                    // than view samples. The peak reduction must also be at or below 0 dB.
                    const bool consistent = r.columns >= 1 && (int) r.grMin.size() == r.columns && r.viewLength >= 1 &&
                                            r.viewStart + r.viewLength <= r.numSamples && r.columns <= r.viewLength &&
                                            r.peakReductionDb <= 0.0f;
                    EXPECT_TRUE (consistent);
                    // The per-column loop runs only for a consistent result, so it never indexes
                    // arrays whose size disagrees with columns.
                    for (int j = 0; j < r.columns && consistent; ++j)
                        EXPECT_TRUE (r.inMin[(size_t) j] <= 0.0f && r.inMax[(size_t) j] >= 0.0f &&
                                     r.grMin[(size_t) j] <= r.grMax[(size_t) j] && r.grMax[(size_t) j] <= 0.0f);
                    ++resultsChecked;
                }
                // The column request follows now % 5 and so moves between 64, 264, 464, 664 and
                // 864 as generations pass, resizing results while passes run.
                p.engine.setColumns (64 + (now % 5) * 200);
                std::this_thread::sleep_for (1ms);
            }
        });

    std::this_thread::sleep_for (3s);
    done = true;
    for (auto* t : { &audio, &automation, &user, &editor })
        t->join();

    // At least one result must have been read, or all the checks above would have passed without
    // testing anything.
    EXPECT_GT (resultsChecked.load(), 0);
}
