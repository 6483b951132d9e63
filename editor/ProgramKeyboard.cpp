#include "editor/ProgramKeyboard.h"

#include <algorithm>
#include <limits>

namespace
{
bool isControl (const juce::Component& c)
{
    return dynamic_cast<const juce::Button*> (&c) != nullptr || dynamic_cast<const juce::ComboBox*> (&c) != nullptr ||
           dynamic_cast<const juce::Slider*> (&c) != nullptr;
}

// Tab goes by the top edge first, then from left to right: children side by side in one
// row whose tops differ by a pixel (the header strip's) would be visited out of order.
void orderOneRowLeftToRight (juce::Component& parent)
{
    auto children = parent.getChildren();
    if (children.size() < 2)
        return;
    int top = std::numeric_limits<int>::min(), bottom = std::numeric_limits<int>::max();
    for (auto* child : children)
    {
        top = std::max (top, child->getY());
        bottom = std::min (bottom, child->getBottom());
    }
    if (top >= bottom)
        return;
    std::stable_sort (children.begin(), children.end(),
                      [] (const juce::Component* a, const juce::Component* b) { return a->getX() < b->getX(); });
    for (int i = 0; i < children.size(); ++i)
        children[i]->setExplicitFocusOrder (i + 1);
}

// The framework's own behaviour, which the editor's controls turn off for a host's window: a
// click on a control takes the keyboard. Knobs take it as well, and every control shows it
// while it has it (one that never takes it, as the tour's buttons, never shows it). A click
// on the background or the display leaves it where it was.
void takeKeyboardWhenClicked (juce::Component& c)
{
    if (isControl (c))
    {
        c.setMouseClickGrabsKeyboardFocus (true);
        if (auto* slider = dynamic_cast<juce::Slider*> (&c))
            slider->setWantsKeyboardFocus (true);
        c.setHasFocusOutline (true);
    }
    orderOneRowLeftToRight (c);
    for (auto* child : c.getChildren())
        takeKeyboardWhenClicked (*child);
}
} // namespace

ProgramKeyboard::ProgramKeyboard (juce::Component& e) : editor (e)
{
    takeKeyboardWhenClicked (editor);
    // Holds the keyboard while no control does: the tour, when it ends, hands it to the
    // editor, which would otherwise pass it on to the first control and show it there.
    editor.setWantsKeyboardFocus (true);
    editor.addKeyListener (this);
    editor.addComponentListener (this);
    componentParentHierarchyChanged (editor);
}

ProgramKeyboard::~ProgramKeyboard()
{
    if (window != nullptr)
        window->removeKeyListener (this);
    editor.removeComponentListener (this);
    editor.removeKeyListener (this);
}

void ProgramKeyboard::componentParentHierarchyChanged (juce::Component&)
{
    auto* top = editor.getTopLevelComponent();
    if (top == &editor)
        top = nullptr;
    if (top == window.getComponent())
        return;
    if (window != nullptr)
        window->removeKeyListener (this);
    window = top;
    if (window != nullptr)
        window->addKeyListener (this);
}

bool ProgramKeyboard::keyPressed (const juce::KeyPress& key, juce::Component* origin)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    // The framework presses a focused button with Return; Space does it as well.
    if (origin == &editor)
    {
        if (key == juce::KeyPress (juce::KeyPress::spaceKey))
            if (auto* button = dynamic_cast<juce::Button*> (focused);
                button != nullptr && button->isEnabled() && editor.isParentOf (button))
            {
                button->triggerClick();
                return true;
            }
        return false;
    }

    // The framework's Tab moves the focus from one child of the window to the next, and so
    // does nothing while the window itself, or nothing, has it.
    const bool forwards = key == juce::KeyPress (juce::KeyPress::tabKey);
    const bool backwards = key == juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0);
    if (origin != window.getComponent() || (focused != nullptr && focused != origin) || ! (forwards || backwards))
        return false;
    const auto controls = juce::KeyboardFocusTraverser().getAllComponents (&editor);
    if (controls.empty())
        return false;
    (forwards ? controls.front() : controls.back())->grabKeyboardFocus();
    return true;
}
