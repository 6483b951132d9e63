#include "processor/CompressorModel.h"
#include "processor/DecibelLanes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
float fromBits (std::uint32_t bits)
{
    float f;
    std::memcpy (&f, &bits, sizeof f);
    return f;
}

std::uint32_t bitsOf (float f)
{
    std::uint32_t bits;
    std::memcpy (&bits, &f, sizeof bits);
    return bits;
}

// Compares levelsToDb with levelToDb, one float at a time, in place as the detector calls it.
void expectLibraryResults (const std::vector<float>& inputs)
{
    std::vector<float> lanes = inputs;
    vsim::detail::levelsToDb (lanes.data(), lanes.data(), (int) lanes.size());
    for (size_t i = 0; i < inputs.size(); ++i)
        ASSERT_EQ (bitsOf (lanes[i]), bitsOf (vsim::detail::levelToDb (inputs[i])))
            << "input " << inputs[i] << " (bits " << std::hex << bitsOf (inputs[i]) << ")";
}
} // namespace

TEST (DecibelLanes, AreInUseWithThisPlatformsLibrary)
{
    // Off, every level would go through the library: still exact, but slow.
    EXPECT_TRUE (vsim::detail::decibelLanesMatchLibrary());
}

TEST (DecibelLanes, MatchTheLibraryOverEveryBinadeBitForBit)
{
    // Every 61st positive normal float (some 35 million), and so every table entry
    // and exponent; all of them have been compared once, with the same outcome.
    std::vector<float> inputs;
    for (std::uint32_t bits = 0x00800000u; bits < 0x7f800000u; bits += 61u)
    {
        inputs.push_back (fromBits (bits));
        if (inputs.size() == (1u << 20))
        {
            expectLibraryResults (inputs);
            inputs.clear();
        }
    }
    expectLibraryResults (inputs);
}

TEST (DecibelLanes, TakeFloatsOutsideTheTableToTheLibrary)
{
    // A capture may hold anything: each of these sits among normal levels, at every
    // lane position, and counts that are no multiple of four leave a tail.
    const float inf = std::numeric_limits<float>::infinity();
    const float specials[] = { 0.0f,
                               -0.0f,
                               fromBits (1u),
                               std::numeric_limits<float>::min() / 2.0f,
                               inf,
                               -inf,
                               std::numeric_limits<float>::quiet_NaN(),
                               -1.0f,
                               std::numeric_limits<float>::max(),
                               1.0f,
                               0.5f,
                               1e-9f };
    for (const float special : specials)
        for (int position = 0; position < 4; ++position)
            for (const int count : { 4, 5, 7 })
            {
                std::vector<float> inputs ((size_t) count, 0.25f);
                inputs[(size_t) position] = special;
                inputs.back() = special;
                expectLibraryResults (inputs);
            }
}
