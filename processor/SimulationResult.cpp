/*
 * Resizes all six per-column traces together to a new column count, zero-filled.
 */
#include "processor/SimulationResult.h"

#include <cstddef>

void SimulationResult::resize (int newColumns)
{
    columns = newColumns;
    for (auto* trace : { &inMin, &inMax, &outMin, &outMax, &grMin, &grMax })
        trace->assign ((std::size_t) newColumns, 0.0f);
}
