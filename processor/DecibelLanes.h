#pragma once

namespace vsim::detail
{
// levelToDb of `count` offset detector levels, four at a time. The C library's
// log10f costs more than the rest of a simulation step; its algorithm (a 16-entry
// table and a polynomial in double) is repeated here in SSE lanes, operation for
// operation, so that every result is the library's to the last bit. Whether the
// library in use really computes that way is checked once, over a spread of inputs;
// if it does not, every level goes through the library itself.
void levelsToDb (const float* offsetLevels, float* levelsDb, int count);

// Whether levelsToDb runs in lanes here (false: it calls the library per level).
bool decibelLanesMatchLibrary();
} // namespace vsim::detail
