#pragma once

// Lets the standalone program's window work by keyboard as a desktop program's does. A
// click or Tab gives a button, box or knob of the editor the keyboard, and the focused one
// wears the look-and-feel's focus outline; Return and Space press a focused button, the
// arrows turn a focused knob as the framework's slider has them, and Tab reaches the
// controls also while the window itself holds the keyboard, as it does when it opens. In
// a host's window the editor's controls do not take the keyboard (HostKeyboard).

#include <juce_gui_basics/juce_gui_basics.h>

class ProgramKeyboard : private juce::KeyListener, private juce::ComponentListener
{
public:
    // Made once the editor's controls exist; the editor outlives this.
    explicit ProgramKeyboard (juce::Component& editor);
    ~ProgramKeyboard() override;

private:
    bool keyPressed (const juce::KeyPress&, juce::Component* origin) override;
    void componentParentHierarchyChanged (juce::Component&) override;

    juce::Component& editor;
    juce::Component::SafePointer<juce::Component> window; // the desktop window that holds the editor

    JUCE_DECLARE_NON_COPYABLE (ProgramKeyboard)
};
