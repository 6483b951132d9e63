// The actions behind the header strip's buttons: the preset and transfer menus, the
// import and export choosers, saving, and the name, overwrite, delete and message boxes
// (brand/BrandDialog.h). Every menu and dialog is asynchronous; a callback that comes
// after the bar is gone does nothing.

#include "brand/BrandBar.h"
#include "brand/BrandDialog.h"
#include "brand/DesktopOpener.h"
#include "brand/PresetMenus.h"

#include <algorithm>

namespace kq
{
namespace
{
const juce::String presetExtension (".kqpreset");

juce::String quoted (const juce::String& name) { return "\"" + name + "\""; }

// A box with a name field gives the keyboard to that field, whose text the framework
// selects when it gets the focus: typing replaces the name and Return confirms. Left
// alone, the framework gives it to the box's first button (the name box) or keeps it for
// the window itself (its file chooser). Under a window manager the window is not mapped
// yet when it opens and cannot take the focus then; it gets it with its focus event and
// hands it to its first focusable child. So the window hands it on, and the field comes
// first among its siblings (the buttons have the same explicit order and lie below it).
void giveKeyboardToField (juce::Component& window, juce::TextEditor& field)
{
    window.setWantsKeyboardFocus (false);
    field.setExplicitFocusOrder (1);
    if (window.isShowing())
        field.grabKeyboardFocus();
}

template <typename T> T* findInside (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* found = dynamic_cast<T*> (child))
            return found;
        if (auto* deeper = findInside<T> (*child))
            return deeper;
    }
    return nullptr;
}

/** The file name field of the framework's own file chooser: its browser's one text box. */
juce::TextEditor* fileNameField (juce::FileChooserDialogBox& box)
{
    if (auto* browser = findInside<juce::FileBrowserComponent> (box))
        for (auto* child : browser->getChildren())
            if (auto* field = dynamic_cast<juce::TextEditor*> (child))
                return field;
    return nullptr;
}
} // namespace

//==============================================================================
juce::PopupMenu makePresetMenu (const PresetManager& presets)
{
    const int factoryCount = presets.getNumFactoryPresets();
    const int userCount = presets.getNumUserPresets();
    const int current = presets.getCurrentPresetIndex();

    juce::PopupMenu menu;
    if (factoryCount > 0)
    {
        menu.addSectionHeader ("FACTORY");
        for (int i = 0; i < factoryCount; ++i)
            menu.addItem (menuItem::firstFactory + i, presets.getPresetName (i), true, i == current);
    }
    if (userCount > 0)
    {
        menu.addSectionHeader ("USER");
        for (int j = 0; j < userCount; ++j)
            menu.addItem (menuItem::firstUser + j, presets.getPresetName (factoryCount + j), true,
                          factoryCount + j == current);
    }
    if (factoryCount + userCount == 0)
        menu.addItem (menuItem::noPresets, "No presets yet", false, false);

    menu.addSeparator();
    menu.addItem (menuItem::saveAs, "Save As...");
    if (presets.isCurrentUserPresetListed())
        menu.addItem (menuItem::deleteCurrent, "Delete " + quoted (presets.getCurrentPresetName()));
    else
        menu.addItem (menuItem::deleteCurrent, "Delete Preset", false);

    menu.addSeparator();
    menu.addItem (menuItem::showPresetFolder, "Show Preset Folder");
    menu.addItem (menuItem::refreshList, "Refresh List");
    return menu;
}

juce::PopupMenu makeTransferMenu()
{
    juce::PopupMenu menu;
    menu.addItem (menuItem::importFile, "Import Preset File...");
    menu.addItem (menuItem::exportCurrent, "Export Current Preset...");
    menu.addSeparator();
    menu.addItem (menuItem::showPresetFolder, "Show Preset Folder");
    return menu;
}

//==============================================================================
void BrandBar::showMenu (const juce::PopupMenu& menu, juce::PopupMenu::Options options,
                         void (BrandBar::*chosen) (int itemId))
{
    auto themed = menu;
    themed.setLookAndFeel (&getLookAndFeel());
    menuShowing = true;
    themed.showMenuAsync (options.withStandardItemHeight (juce::jmax (18, getHeight() / 2)).withDeletionCheck (*this),
                          [bar = juce::Component::SafePointer<BrandBar> (this), chosen] (int itemId)
                          {
                              if (bar == nullptr)
                                  return;
                              bar->menuShowing = false;
                              (bar.getComponent()->*chosen) (itemId);
                          });
}

void BrandBar::showPresetMenu()
{
    showMenu (
        makePresetMenu (presetManager),
        juce::PopupMenu::Options().withTargetComponent (pillButton.get()).withMinimumWidth (pillBounds.getWidth()),
        &BrandBar::presetMenuChosen);
}

void BrandBar::presetMenuChosen (int itemId)
{
    if (itemId >= menuItem::firstUser)
        loadChosen (presetManager.getNumFactoryPresets() + itemId - menuItem::firstUser);
    else if (itemId >= menuItem::firstFactory)
        loadChosen (itemId - menuItem::firstFactory);
    else if (itemId == menuItem::saveAs)
        promptSaveAs();
    else if (itemId == menuItem::deleteCurrent)
        confirmDelete();
    else if (itemId == menuItem::showPresetFolder)
        revealPresetFolder();
    else if (itemId == menuItem::refreshList)
    {
        presetManager.rescanUserPresets();
        refresh();
    }
}

void BrandBar::loadChosen (int index)
{
    // A load refreshes the bar through the manager's change message. A file that cannot
    // be read leaves everything as it was, and says so.
    if (! presetManager.loadPreset (index))
        if (const auto file = presetManager.getPresetFile (index); file != juce::File())
            showMessage ("Could not read the preset file:\n" + file.getFullPathName());
}

void BrandBar::showTransferMenu()
{
    showMenu (makeTransferMenu(), juce::PopupMenu::Options().withTargetComponent (&transferButton),
              &BrandBar::transferMenuChosen);
}

void BrandBar::transferMenuChosen (int itemId)
{
    if (itemId == menuItem::showPresetFolder)
        revealPresetFolder();
    else if (itemId == menuItem::importFile)
        chooseImportFile();
    else if (itemId == menuItem::exportCurrent)
        chooseExportFile();
}

//==============================================================================
// The chooser belongs to the bar, so its callback cannot outlive it.

void BrandBar::chooseImportFile()
{
    fileChooser.reset();
    fileChooser =
        std::make_unique<juce::FileChooser> ("Import preset", presetManager.getPresetFolder(), "*" + presetExtension);
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [this] (const juce::FileChooser& chooser)
                              {
                                  // A cancelled dialog gives the empty file.
                                  if (const auto file = chooser.getResult(); file.existsAsFile())
                                      importFrom (file);
                              });
}

void BrandBar::importFrom (const juce::File& file)
{
    const auto import = [this, file]
    {
        // A file that is no preset leaves everything as it was, and says so. One whose copy
        // cannot be written is still applied.
        const auto imported = presetManager.importPreset (file);
        if (! imported)
            showMessage ("Could not import this file; it holds no preset that can be read:\n" + file.getFullPathName());
        else if (! imported.copied)
            showMessage (folderFailureText());
    };

    const auto destination = presetManager.importDestination (file);
    if (destination == juce::File() || destination == file)
        import();
    else
        replaceAsked (destination, destination.getFileNameWithoutExtension(), import);
}

void BrandBar::chooseExportFile()
{
    const auto initial = presetManager.getPresetFolder().getChildFile (
        juce::File::createLegalFileName (presetManager.getCurrentPresetName()) + presetExtension);
    fileChooser.reset();
    fileChooser = std::make_unique<juce::FileChooser> ("Export preset", initial, "*" + presetExtension);
    fileChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                                  juce::FileBrowserComponent::warnAboutOverwriting,
                              [this] (const juce::FileChooser& chooser)
                              {
                                  const auto chosen = chooser.getResult();
                                  if (chosen == juce::File())
                                      return;
                                  if (chosen.hasFileExtension (presetExtension))
                                  {
                                      exportTo (chosen);
                                      return;
                                  }

                                  // A name typed without the extension gets it; the dialog
                                  // could not warn about a file of that name.
                                  const auto target = chosen.getSiblingFile (chosen.getFileName() + presetExtension);
                                  if (! target.exists())
                                  {
                                      exportTo (target);
                                      return;
                                  }
                                  confirm ("EXPORT PRESET",
                                           "There is already a file called:\n" + target.getFullPathName() +
                                               "\n\nDo you want to overwrite it?",
                                           juce::MessageBoxIconType::WarningIcon, "Overwrite",
                                           [this, target] { exportTo (target); });
                              });
    // The framework's own chooser; a native one looks after itself.
    if (auto* box = dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent()))
        if (auto* field = fileNameField (*box))
            giveKeyboardToField (*box, *field);
}

void BrandBar::exportTo (const juce::File& file)
{
    if (! presetManager.exportPreset (file))
        showMessage ("Could not write the preset file:\n" + file.getFullPathName());
}

//==============================================================================
juce::String BrandBar::folderFailureText() const
{
    return "Could not write to the preset folder:\n" + presetManager.getPresetFolder().getFullPathName();
}

void BrandBar::saveCurrentPreset()
{
    if (! presetManager.isUserPresetLoaded())
    {
        promptSaveAs();
        return;
    }
    if (! presetManager.overwriteCurrentPreset())
        showMessage (folderFailureText());
    refresh();
}

void BrandBar::promptSaveAs()
{
    auto* dialog = new BrandDialog (theme, "SAVE PRESET", "Name this preset:", juce::MessageBoxIconType::NoIcon, *this);
    const auto initial =
        presetManager.hasPresetLoaded() ? presetManager.getCurrentPresetName() + " copy" : juce::String ("My Preset");
    dialog->addTextEditor ("name", initial, {}, false);
    dialog->addActionButtons ("Save", theme.accent);
    keepDialog (*dialog);

    dialog->enterModalState (true,
                             juce::ModalCallbackFunction::create (
                                 [window = juce::Component::SafePointer<juce::AlertWindow> (dialog),
                                  bar = juce::Component::SafePointer<BrandBar> (this)] (int result)
                                 {
                                     if (window == nullptr || bar == nullptr || result != 1)
                                         return;
                                     const auto name = window->getTextEditorContents ("name").trim();
                                     if (name.isNotEmpty())
                                         bar->saveAs (name);
                                 }),
                             true);
    giveKeyboardToField (*dialog, *dialog->getTextEditor ("name"));
}

void BrandBar::saveAs (const juce::String& name)
{
    replaceAsked (presetManager.fileForName (name), name,
                  [this, name]
                  {
                      if (! presetManager.saveUserPreset (name))
                          showMessage (folderFailureText());
                      refresh();
                  });
}

// Writing over another preset's file would lose that preset without a word.
void BrandBar::replaceAsked (const juce::File& target, const juce::String& name, std::function<void()> write)
{
    if (! target.existsAsFile())
    {
        write();
        return;
    }
    confirm ("OVERWRITE PRESET", "A preset named " + quoted (name) + " already exists. Replace it?",
             juce::MessageBoxIconType::NoIcon, "Replace", std::move (write));
}

void BrandBar::confirmDelete()
{
    if (! presetManager.isCurrentUserPresetListed())
        return;

    confirm ("DELETE PRESET", "Permanently delete " + quoted (presetManager.getCurrentPresetName()) + "?",
             juce::MessageBoxIconType::NoIcon, "Delete",
             [this]
             {
                 presetManager.deleteCurrentPreset();
                 refresh();
             });
}

void BrandBar::confirm (const juce::String& title, const juce::String& text, juce::MessageBoxIconType icon,
                        const juce::String& action, std::function<void()> onConfirm)
{
    auto* dialog = new BrandDialog (theme, title, text, icon, *this);
    dialog->addActionButtons (action, theme.accent);
    keepDialog (*dialog);
    dialog->enterModalState (
        true,
        juce::ModalCallbackFunction::create (
            [bar = juce::Component::SafePointer<BrandBar> (this), onConfirm = std::move (onConfirm)] (int result)
            {
                if (bar != nullptr && result == 1)
                    onConfirm();
            }),
        true);
}

void BrandBar::revealPresetFolder()
{
    const auto folder = presetManager.getPresetFolder();
    if (folder.isDirectory() && ! revealWithDesktop (folder))
        tellNotOpened (folder.getFullPathName());
}

void BrandBar::tellNotOpened (const juce::String& target)
{
    showMessage ("Could not start xdg-open to open:\n" + target, "OPEN");
}

void BrandBar::showMessage (const juce::String& text, const juce::String& title)
{
    auto* dialog = new BrandDialog (theme, title, text, juce::MessageBoxIconType::WarningIcon, *this);
    dialog->addButton ("OK", 0, juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::escapeKey));
    keepDialog (*dialog);
    dialog->enterModalState (true, nullptr, true);
}

void BrandBar::keepDialog (juce::Component& dialog)
{
    openDialogs.erase (std::remove_if (openDialogs.begin(), openDialogs.end(), [] (auto& d) { return d == nullptr; }),
                       openDialogs.end());
    openDialogs.emplace_back (&dialog);
}
} // namespace kq
