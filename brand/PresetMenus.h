#pragma once

// The two menus of the header strip: the preset menu under the pill and the transfer
// menu under the transfer button, as built from the preset manager's state.

#include "presets/PresetManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kq
{
/** The menus' item ids; a dismissed menu gives 0. */
namespace menuItem
{
constexpr int saveAs = 1;
constexpr int showPresetFolder = 2;
constexpr int refreshList = 3;
constexpr int importFile = 4;
constexpr int exportCurrent = 5;
constexpr int deleteCurrent = 6;
constexpr int noPresets = -1;      // the disabled placeholder of an empty list
constexpr int firstFactory = 1000; // + list index
constexpr int firstUser = 100000;  // + index among the user presets
} // namespace menuItem

/** FACTORY and USER sections with the current preset ticked (or a disabled "No presets
    yet"), then "Save As...", the delete item, "Show Preset Folder" and "Refresh List". */
juce::PopupMenu makePresetMenu (const PresetManager& presets);

/** "Import Preset File...", "Export Current Preset..." and "Show Preset Folder". */
juce::PopupMenu makeTransferMenu();
} // namespace kq
