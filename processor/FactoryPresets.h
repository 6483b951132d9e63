#pragma once

// The product's six factory presets, compiled in: the processor hands them to its
// preset manager once, at construction.

#include "presets/PresetManager.h"

#include <vector>

// Each preset lists only some parameters, in parameter order; the rest take their
// defaults when it is loaded.
std::vector<kq::FactoryPreset> makeFactoryPresets();
