// Loads the VST3 bundle through JUCE's own VST3 hosting and checks what a host sees:
// the built bundle, or the one that VANTORY_VST3_BUNDLE names (an installed copy).
#include "tests/XErrors.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef KeyPress // Xlib's event type, in the way of the framework's class

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <iostream>
#include <thread>
#include <vector>

#include <unistd.h>

namespace
{
struct ExpectedParameter
{
    const char* name;
    const char* label;
    float defaultNormalised;
};

const ExpectedParameter expectedParameters[] = {
    { "Threshold", "dB", 1.0f },     { "Ratio", ":1", 0.0f },   { "Knee", "dB", 0.0f },
    { "Attack", "ms", 0.0f },        { "Release", "ms", 0.0f }, { "Lookahead", "ms", 0.0f },
    { "Sidechain HPF", "Hz", 0.0f }, { "Makeup", "dB", 0.0f },  { "Detector", "", 0.0f },
};

struct Vst3Host : testing::Test
{
    juce::VST3PluginFormat format;
    juce::PluginDescription description;

    void SetUp() override
    {
        const auto bundle = juce::SystemStats::getEnvironmentVariable ("VANTORY_VST3_BUNDLE", VANTORY_VST3_BUNDLE);
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, bundle);
        ASSERT_EQ (types.size(), 1) << bundle;
        description = *types[0];
        ASSERT_EQ (juce::File (description.fileOrIdentifier), juce::File (bundle));
    }

    std::unique_ptr<juce::AudioPluginInstance> makeInstance()
    {
        juce::String error;
        auto instance = format.createInstanceFromDescription (description, 48000.0, 512, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }
};

// A host that restores the state of one instance into a second one.
struct Vst3HostTwoInstances : Vst3Host
{
    std::unique_ptr<juce::AudioPluginInstance> first, second;

    void SetUp() override
    {
        Vst3Host::SetUp();
        if (HasFatalFailure())
            return;
        first = makeInstance();
        second = makeInstance();
        ASSERT_NE (first, nullptr);
        ASSERT_NE (second, nullptr);
    }
};

// JUCE's VST3 host keeps the effect's own blob, base64-encoded, in its own wrapper.
std::unique_ptr<juce::XmlElement> effectState (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock hostState;
    instance.getStateInformation (hostState);
    const auto wrapper = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    if (wrapper == nullptr || wrapper->getChildByName ("IComponent") == nullptr)
        return {};
    juce::MemoryBlock blob;
    blob.fromBase64Encoding (wrapper->getChildByName ("IComponent")->getAllSubText());
    return juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
}

void restoreEffectState (juce::AudioPluginInstance& instance, const juce::XmlElement& state)
{
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (state, blob);
    juce::XmlElement wrapper ("VST3PluginState");
    wrapper.createNewChildElement ("IComponent")->addTextElement (blob.toBase64Encoding());
    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary (wrapper, hostState);
    instance.setStateInformation (hostState.getData(), (int) hostState.getSize());
}

// The first instance's effect state, changed as another session would have it, restored
// into the second instance: what the second then keeps.
std::unique_ptr<juce::XmlElement> restoredFrom (juce::AudioPluginInstance& first, juce::AudioPluginInstance& second,
                                                const std::function<void (juce::XmlElement& state)>& change)
{
    auto state = effectState (first);
    if (state == nullptr)
    {
        ADD_FAILURE() << "the first instance keeps no state of the effect's";
        return {};
    }
    change (*state);
    restoreEffectState (second, *state);
    return effectState (second);
}

// Resident memory of this process, in bytes.
long residentBytes()
{
    long pages = 0, resident = 0;
    std::ifstream ("/proc/self/statm") >> pages >> resident;
    return resident * sysconf (_SC_PAGESIZE);
}

// Opens the effect's editor in a window of the host's, lets it run for a while, closes it.
void showEditorFor (juce::AudioPluginInstance& instance, int milliseconds,
                    const std::function<void (juce::Component& editor)>& whileShown = {})
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 1060);
    EXPECT_EQ (editor->getHeight(), 640);

    juce::DocumentWindow window ("host", juce::Colours::black, 0, true);
    window.setUsingNativeTitleBar (false);
    window.setContentNonOwned (editor.get(), true);
    window.setVisible (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    EXPECT_TRUE (editor->isShowing());
    if (whileShown)
        whileShown (*editor);

    window.clearContentComponent();
    editor.reset();
    EXPECT_EQ (instance.getActiveEditor(), nullptr);
}

// The host's transport: blocks of noise every 2 ms (or as fast as asked) on a thread of
// its own, with one of the eight compressor parameters automated per block unless asked
// otherwise, until it goes out of scope.
class Playback
{
public:
    // What the host changes before a block, on the audio thread.
    using Automation = std::function<void (juce::AudioPluginInstance&, int block)>;

    explicit Playback (juce::AudioPluginInstance& p, bool automated = true)
        : Playback (p, automated ? Automation (everyParameter) : Automation())
    {
    }

    Playback (juce::AudioPluginInstance& p, Automation automation,
              std::chrono::microseconds pause = std::chrono::milliseconds (2))
        : instance (p), automate (std::move (automation)), pauseBetweenBlocks (pause)
    {
        instance.prepareToPlay (48000.0, 256);
        audio = std::thread ([this] { play(); });
    }

    ~Playback()
    {
        playing = false;
        audio.join();
        instance.releaseResources();
    }

    int blocksPlayed() const { return blocks; }

private:
    static void everyParameter (juce::AudioPluginInstance& instance, int block)
    {
        instance.getParameters()[block % 8]->setValueNotifyingHost ((float) (block % 100) / 100.0f);
    }

    void play()
    {
        std::mt19937 rng (5);
        std::uniform_real_distribution<float> sample (-0.5f, 0.5f);
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        while (playing)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (ch, i, sample (rng));
            if (automate)
                automate (instance, blocks);
            instance.processBlock (buffer, midi);
            ++blocks;
            std::this_thread::sleep_for (pauseBetweenBlocks);
        }
    }

    juce::AudioPluginInstance& instance;
    const Automation automate;
    const std::chrono::microseconds pauseBetweenBlocks;
    std::atomic<bool> playing { true };
    std::atomic<int> blocks { 0 };
    std::thread audio;
};

// Runs the message loop until the screen shows what the condition looks for, for ten
// seconds at most (a loaded machine paints late); the condition's last answer.
bool eventually (const std::function<bool()>& condition)
{
    for (int waited = 0; waited < 10000; waited += 50)
    {
        if (condition())
            return true;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }
    return condition();
}

// Runs the message loop for two seconds, looking at the screen all along: whether the
// condition held at every look. For what must not happen, such as a picture that goes.
bool throughout (const std::function<bool()>& condition)
{
    for (int waited = 0; waited < 2000; waited += 50)
    {
        if (! condition())
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }
    return condition();
}

// What the user sees and does on the X server: the plug-in draws into windows of its
// own, which the host cannot look into.
struct UserScreen
{
    // It looks at windows of other clients, which may go meanwhile (a menu that closes).
    UserScreen() : display (XOpenDisplay (nullptr)) { vtest::ignoreXErrorsOn (display); }
    ~UserScreen()
    {
        if (display != nullptr)
            XCloseDisplay (display);
        vtest::stopIgnoringXErrorsOn (display);
    }

    // Mean brightness (0 ... 255) of a screen area.
    double brightness (juce::Rectangle<int> area) const
    {
        double sum = 0.0;
        if (! forEachPixel (area, [&] (int r, int g, int b) { sum += (r + g + b) / 3.0; }))
            return -1.0;
        return sum / area.getWidth() / area.getHeight();
    }

    // How far an area leans to red (its mean red less the mean of green and blue): the
    // status text of a capture under way is red.
    double redness (juce::Rectangle<int> area) const
    {
        double sum = 0.0;
        if (! forEachPixel (area, [&] (int r, int g, int b) { sum += r - (g + b) / 2.0; }))
            return 0.0;
        return sum / area.getWidth() / area.getHeight();
    }

    // Pixels of a screen area within 15 % of a colour (the root mean square of the
    // differences in red, green and blue).
    int pixelsLike (juce::Rectangle<int> area, juce::Colour colour) const
    {
        int count = 0;
        forEachPixel (area,
                      [&] (int r, int g, int b)
                      {
                          const int dr = r - colour.getRed(), dg = g - colour.getGreen(), db = b - colour.getBlue();
                          count += dr * dr + dg * dg + db * db <= 3 * 38 * 38;
                      });
        return count;
    }

    // The pixels of a screen area, row by row, as 0xRRGGBB; empty where it cannot be read.
    std::vector<int> pixels (juce::Rectangle<int> area) const
    {
        std::vector<int> all;
        forEachPixel (area, [&] (int r, int g, int b) { all.push_back ((r << 16) | (g << 8) | b); });
        return all;
    }

    // Top-level windows on the screen, of at least the given size: a menu or a dialog
    // adds one.
    int shownWindows (int minimumWidth = 1, int minimumHeight = 1) const
    {
        const auto areas = shownWindowAreas();
        return (int) std::count_if (areas.begin(), areas.end(),
                                    [&] (auto area)
                                    { return area.getWidth() >= minimumWidth && area.getHeight() >= minimumHeight; });
    }

    // Where they are, from the bottom of the stack to the top.
    std::vector<juce::Rectangle<int>> shownWindowAreas() const
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        std::vector<juce::Rectangle<int>> areas;
        if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) != 0)
        {
            for (unsigned i = 0; i < count; ++i)
            {
                XWindowAttributes attributes {};
                if (XGetWindowAttributes (display, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
                    areas.emplace_back (attributes.x, attributes.y, attributes.width, attributes.height);
            }
            XFree (children);
        }
        return areas;
    }

    // Real input, as the X server delivers it: clicks, drags and keys.
    static void xdotool (const juce::StringArray& arguments)
    {
        juce::StringArray command ("xdotool");
        command.addArray (arguments);
        juce::ChildProcess process;
        ASSERT_TRUE (process.start (command));
        ASSERT_TRUE (process.waitForProcessToFinish (10000));
    }
    static void click (juce::Point<int> where)
    {
        xdotool ({ "mousemove", juce::String (where.x), juce::String (where.y), "click", "1" });
    }
    static void drag (juce::Point<int> from, int dy)
    {
        juce::StringArray steps { "mousemove", juce::String (from.x), juce::String (from.y), "mousedown", "1" };
        for (int i = 1; i <= 8; ++i)
            steps.addArray (
                { "sleep", "0.02", "mousemove", juce::String (from.x), juce::String (from.y + dy * i / 8) });
        steps.addArray ({ "mouseup", "1" });
        xdotool (steps);
    }
    static void key (const char* name) { xdotool ({ "key", name }); }

    // The window that has the X input focus, which X hands the keys to.
    Window focus() const
    {
        Window focused = 0;
        int revert = 0;
        XGetInputFocus (display, &focused, &revert);
        return focused;
    }
    // The top-level window that holds the X input focus (under a window manager, its frame).
    Window focusedTopLevel() const
    {
        const auto chain = windowsAround (focus());
        return chain.empty() ? None : chain.back();
    }
    void giveFocus (Window window) const
    {
        XSetInputFocus (display, window, RevertToParent, CurrentTime);
        XSync (display, False);
    }

    // The windows from one up to the one below the root.
    std::vector<Window> windowsAround (Window w) const
    {
        std::vector<Window> chain;
        for (Window parent = 0, top = 0, *children = nullptr; w != 0 && w != DefaultRootWindow (display); w = parent)
        {
            unsigned count = 0;
            if (XQueryTree (display, w, &top, &parent, &children, &count) == 0)
                break;
            XFree (children);
            chain.push_back (w);
        }
        return chain;
    }

    // Whether the window carries the property (by name).
    bool hasProperty (Window window, const char* name) const
    {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, left = 0;
        unsigned char* data = nullptr;
        const auto read = XGetWindowProperty (display, window, XInternAtom (display, name, False), 0, 1, False,
                                              AnyPropertyType, &type, &format, &items, &left, &data);
        if (data != nullptr)
            XFree (data);
        return read == Success && type != None;
    }

    // The innermost window at a point of the screen: the one that a click there reaches.
    Window windowAt (juce::Point<int> where) const
    {
        const auto root = DefaultRootWindow (display);
        Window window = root, child = None;
        int x = 0, y = 0;
        while (XTranslateCoordinates (display, root, window, where.x, where.y, &x, &y, &child) != 0 && child != None)
            window = child;
        return window;
    }

    Display* display;

private:
    // Calls use (red, green, blue) for each pixel of the area; false when the screen
    // cannot be read there.
    template <typename Use> bool forEachPixel (juce::Rectangle<int> area, Use&& use) const
    {
        auto* image = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(),
                                 (unsigned) area.getWidth(), (unsigned) area.getHeight(), AllPlanes, ZPixmap);
        if (image == nullptr)
            return false;
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto pixel = XGetPixel (image, x, y);
                use ((int) ((pixel >> 16) & 0xff), (int) ((pixel >> 8) & 0xff), (int) (pixel & 0xff));
            }
        XDestroyImage (image);
        return true;
    }
};

// The moment between a click and the user's next key, in which the program handles the
// click. A window manager focuses the clicked window at the press itself, before the
// program has read it: a look at once would see the window manager's focus, not the one
// that the program leaves.
void userMovesOnToTheKeyboard() { juce::MessageManager::getInstance()->runDispatchLoopUntil (300); }

// A first window greets the user with the guided tour, which takes every click until it
// is skipped (its SKIP; its lit NEXT); the plug-in remembers that for the rest of the process.
const juce::Point<int> tourSkip (404, 369);
const juce::Rectangle<int> tourNext (626, 365, 20, 8);
bool tourSkipped = false;

juce::AudioProcessor::BusesLayout layout (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout l;
    l.inputBuses.add (in);
    l.outputBuses.add (out);
    return l;
}
} // namespace

TEST_F (Vst3Host, DescribesThePlugin)
{
    EXPECT_EQ (description.name, "KSV Vantory");
    EXPECT_EQ (description.manufacturerName, "Brindlecote");
    EXPECT_EQ (description.category, "Fx|Analyzer");
    EXPECT_EQ (description.version, "0.2.0");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);

    auto instance = makeInstance();
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->getName(), "KSV Vantory");
    EXPECT_EQ (instance->getTotalNumInputChannels(), 2);
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);
    EXPECT_EQ (instance->getLatencySamples(), 0);
    EXPECT_FALSE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    EXPECT_TRUE (instance->hasEditor());
}

TEST_F (Vst3Host, ShowsTheNineParametersThenTheWrappersBypass)
{
    auto instance = makeInstance();
    ASSERT_NE (instance, nullptr);
    const auto& params = instance->getParameters();
    ASSERT_EQ (params.size(), 10);

    for (int i = 0; i < 9; ++i)
    {
        const auto& expected = expectedParameters[i];
        SCOPED_TRACE (expected.name);
        EXPECT_EQ (params[i]->getName (100), expected.name);
        EXPECT_EQ (params[i]->getLabel(), expected.label);
        EXPECT_FLOAT_EQ (params[i]->getDefaultValue(), expected.defaultNormalised);
        EXPECT_FLOAT_EQ (params[i]->getValue(), expected.defaultNormalised);
        EXPECT_TRUE (params[i]->isAutomatable());
    }
    EXPECT_EQ (params[8]->getNumSteps(), 2);
    EXPECT_EQ (params[9]->getName (100), "Bypass");
    EXPECT_EQ (instance->getBypassParameter(), params[9]);
}

// A VST3 host turns a bus off with activateBus, which JUCE's wrapper always grants
// (it keeps the processor on its last supported layout and drops that bus's audio),
// so the refusal a host can observe is that of an arrangement the processor rejects.
TEST_F (Vst3Host, AcceptsMonoOrStereoOutputOnly)
{
    using Set = juce::AudioChannelSet;
    auto instance = makeInstance();
    ASSERT_NE (instance, nullptr);
    EXPECT_TRUE (instance->setBusesLayout (layout (Set::stereo(), Set::mono())));
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 1);
    EXPECT_FALSE (instance->setBusesLayout (layout (Set::stereo(), Set::create5point1())));
    EXPECT_FALSE (instance->setBusesLayout (layout (Set::stereo(), Set::createLCR())));
    EXPECT_TRUE (instance->setBusesLayout (layout (Set::mono(), Set::stereo())));
    EXPECT_TRUE (instance->setBusesLayout (layout (Set::stereo(), Set::stereo())));
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);
}

TEST_F (Vst3Host, PassesAudioThroughWhileParametersAreAutomated)
{
    auto instance = makeInstance();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 512);

    std::mt19937 rng (11);
    std::uniform_real_distribution<float> sample (-1.0f, 1.0f);
    std::uniform_int_distribution<int> blockSize (1, 512);
    const auto& params = instance->getParameters();

    for (int block = 0; block < 200; ++block)
    {
        auto* param = params[block % 9];
        param->setValueNotifyingHost (std::uniform_real_distribution<float> (0.0f, 1.0f) (rng));

        const int n = blockSize (rng);
        juce::AudioBuffer<float> buffer (2, n);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                buffer.setSample (ch, i, sample (rng));
        const juce::AudioBuffer<float> input (buffer);

        juce::MidiBuffer midi;
        instance->processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            ASSERT_EQ (std::memcmp (buffer.getReadPointer (ch), input.getReadPointer (ch), sizeof (float) * (size_t) n),
                       0)
                << "block " << block << " channel " << ch;
    }
    instance->releaseResources();
}

TEST_F (Vst3HostTwoInstances, StateRestoresIntoASecondInstance)
{
    const float values[] = { 0.3f, 0.5f, 0.25f, 0.6f, 0.7f, 0.1f, 0.4f, 0.45f, 1.0f };
    for (int i = 0; i < 9; ++i)
        first->getParameters()[i]->setValueNotifyingHost (values[i]);

    juce::MemoryBlock state;
    first->getStateInformation (state);
    ASSERT_GT (state.getSize(), 8u);
    second->setStateInformation (state.getData(), (int) state.getSize());

    for (int i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ (second->getParameters()[i]->getValue(), first->getParameters()[i]->getValue())
            << expectedParameters[i].name;
}

TEST_F (Vst3HostTwoInstances, SlotBStaysActiveAcrossARestore)
{
    // A session that worked on B: the tree says so, and the live values are B's.
    first->getParameters()[0]->setValueNotifyingHost (0.5f); // threshold -30 dB
    const auto saved = restoredFrom (*first, *second,
                                     [] (juce::XmlElement& state)
                                     {
                                         auto* ab = state.getChildByName ("AB");
                                         ASSERT_NE (ab, nullptr);
                                         ab->setAttribute ("slot", 1);
                                         auto* slotB = ab->createNewChildElement ("SlotB");
                                         slotB->setAttribute ("threshold", 0.5);
                                         ab->getChildByName ("SlotA")->setAttribute ("threshold", 0.9);
                                     });

    EXPECT_FLOAT_EQ (second->getParameters()[0]->getValue(), 0.5f);
    ASSERT_NE (saved, nullptr);
    ASSERT_NE (saved->getChildByName ("AB"), nullptr);
    EXPECT_EQ (saved->getChildByName ("AB")->getIntAttribute ("slot"), 1);
    EXPECT_DOUBLE_EQ (saved->getChildByName ("AB")->getChildByName ("SlotA")->getDoubleAttribute ("threshold"), 0.9);
}

TEST_F (Vst3Host, OlderProjectWithSomeParametersStillLoads)
{
    auto instance = makeInstance();
    ASSERT_NE (instance, nullptr);
    instance->getParameters()[7]->setValueNotifyingHost (0.5f); // makeup, not in the old project

    const auto old = juce::parseXML ("<PARAMETERS><PARAM id=\"ratio\" value=\"6\"/>"
                                     "<PARAM id=\"knee\" value=\"3\"/></PARAMETERS>");
    restoreEffectState (*instance, *old);

    const auto& params = instance->getParameters();
    EXPECT_NEAR (params[1]->getValue(), 5.0f / 19.0f, 1e-4f);
    EXPECT_NEAR (params[2]->getValue(), 3.0f / 24.0f, 1e-4f);
    for (const int defaulted : { 0, 3, 4, 5, 6, 7, 8 })
        EXPECT_FLOAT_EQ (params[defaulted]->getValue(), expectedParameters[defaulted].defaultNormalised)
            << expectedParameters[defaulted].name;
}

TEST_F (Vst3HostTwoInstances, CurrentPresetComesBackWithTheHostsState)
{
    // What an instance with "Smash" loaded and then modified keeps in its state.
    const auto saved = restoredFrom (
        *first, *second,
        [] (juce::XmlElement& state)
        {
            auto* record = state.createNewChildElement ("KQ_PRESET");
            record->setAttribute ("name", "Smash");
            record->setAttribute ("factory", 1);
            auto* loaded = record->createNewChildElement ("LOADED");
            for (const auto& [id, value] : { std::pair<const char*, double> { "threshold", -30.0 }, { "ratio", 10.0 } })
            {
                auto* param = loaded->createNewChildElement ("PARAM");
                param->setAttribute ("id", id);
                param->setAttribute ("value", value);
            }
        });
    ASSERT_NE (saved, nullptr);
    auto* restored = saved->getChildByName ("KQ_PRESET");
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (restored->getStringAttribute ("name"), "Smash");
    EXPECT_TRUE (restored->getBoolAttribute ("factory"));
    ASSERT_NE (restored->getChildByName ("LOADED"), nullptr);
    EXPECT_EQ (restored->getChildByName ("LOADED")->getNumChildElements(), 2);
}

TEST_F (Vst3Host, EditorOpensAndCloses)
{
    auto instance = makeInstance();
    ASSERT_NE (instance, nullptr);
    showEditorFor (*instance, 1500,
                   [] (juce::Component& editor)
                   {
                       const auto shot = juce::SystemStats::getEnvironmentVariable ("VANTORY_HOST_SCREENSHOT", {});
                       if (shot.isNotEmpty())
                           std::system (("import -window root " + shot.quoted()).toRawUTF8());

                       // The host's window grows; the effect's view inside it keeps its size.
                       editor.setSize (1400, 900);
                       ASSERT_EQ (editor.getNumChildComponents(), 1);
                       EXPECT_EQ (editor.getChildComponent (0)->getBounds(), juce::Rectangle<int> (1060, 640));
                   });
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
}

// A user opening and closing the window while the host plays: each window's timer,
// paints and parameter attachments run against the audio thread, and each close must
// give back everything the window took (its backplate alone is several megabytes).
TEST_F (Vst3Host, EditorOpensAndClosesRepeatedlyWhileAudioRuns)
{
    auto instance = makeInstance();
    ASSERT_NE (instance, nullptr);
    Playback playback (*instance);

    showEditorFor (*instance, 300); // the first window fills the process-wide caches
    const auto settled = residentBytes();
    for (int i = 0; i < 12; ++i)
        showEditorFor (*instance, 150);
    const auto grown = residentBytes() - settled;

    // Once more after the host restores a project.
    juce::MemoryBlock state;
    instance->getStateInformation (state);
    instance->setStateInformation (state.getData(), (int) state.getSize());
    showEditorFor (*instance, 300);

    EXPECT_GT (playback.blocksPlayed(), 100);
    EXPECT_LT (grown, 24l << 20) << "twelve windows kept " << (grown >> 20) << " MB";
}

// The header strip's card, menus and dialogs, clicked as a user would while the host
// plays; a window the host closes while one of them is up takes it along.
TEST_F (Vst3Host, HeaderStripsCardMenusAndDialogsCloseWithTheWindow)
{
    auto instance = makeInstance();
    ASSERT_NE (instance, nullptr);
    Playback playback (*instance);
    UserScreen screen;
    ASSERT_NE (screen.display, nullptr);
    const int windowsWithoutEditor = screen.shownWindows();

    // Where the strip's controls are in the window; the title, which the tour and the
    // card dim and which stays as it is while the host automates the knobs.
    const juce::Point<int> settings (660, 23), pill (543, 23), save (451, 23), transfer (634, 23);
    const juce::Rectangle<int> title (60, 52, 440, 48);

    // A first window greets the user with the tour, which takes every click until it
    // is skipped; the window remembers that from then on.
    double undimmed = 0.0;
    showEditorFor (*instance, 0,
                   [&] (juce::Component& editor)
                   {
                       const auto origin = editor.getScreenPosition();
                       ASSERT_TRUE (eventually ([&] { return screen.brightness (tourNext + origin) > 120.0; }));
                       const auto dimmed = screen.brightness (title + origin);
                       UserScreen::click (origin + tourSkip);
                       tourSkipped = true;
                       EXPECT_TRUE (eventually ([&] { return screen.brightness (title + origin) > dimmed * 1.5; }));
                       undimmed = screen.brightness (title + origin);
                   });
    const auto shownUndimmed = [&] (juce::Point<int> origin)
    { return std::abs (screen.brightness (title + origin) - undimmed) < undimmed * 0.1; };

    // The card opens over the window and a click beside it closes it again.
    showEditorFor (*instance, 0,
                   [&] (juce::Component& editor)
                   {
                       const auto origin = editor.getScreenPosition();
                       ASSERT_TRUE (eventually ([&] { return shownUndimmed (origin); }));
                       const auto windowsWithEditor = screen.shownWindows();
                       UserScreen::click (origin + settings);
                       EXPECT_TRUE (eventually ([&] { return screen.brightness (title + origin) < undimmed * 0.5; }));
                       UserScreen::click (origin + juce::Point<int> (20, 620));
                       EXPECT_TRUE (eventually ([&] { return shownUndimmed (origin); }));
                       EXPECT_EQ (screen.shownWindows(), windowsWithEditor);
                   });

    // The preset menu, the transfer menu, the save box and the file chooser each open a
    // window of their own; the host closes the editor with it up.
    const auto withEditorAndItsOwnWindow = [&] (const std::function<void (juce::Point<int> origin)>& open)
    {
        showEditorFor (*instance, 0,
                       [&] (juce::Component& editor)
                       {
                           const auto origin = editor.getScreenPosition();
                           ASSERT_TRUE (eventually ([&] { return shownUndimmed (origin); }));
                           const auto windowsWithEditor = screen.shownWindows();
                           open (origin);
                           EXPECT_TRUE (eventually ([&] { return screen.shownWindows() > windowsWithEditor; }));
                       });
        EXPECT_TRUE (eventually ([&] { return screen.shownWindows() == windowsWithoutEditor; }));
    };
    for (const auto control : { pill, transfer, save })
    {
        SCOPED_TRACE (control.toString());
        withEditorAndItsOwnWindow ([&] (juce::Point<int> origin) { UserScreen::click (origin + control); });
    }
    withEditorAndItsOwnWindow (
        [&] (juce::Point<int> origin)
        {
            // The transfer menu's first item opens the chooser, a window of a dialog's size,
            // in the menu's place.
            const auto large = [&] { return screen.shownWindows (400, 300); };
            const auto largeWithEditor = large();
            UserScreen::click (origin + transfer);
            ASSERT_TRUE (eventually ([&] { return screen.shownWindows() > windowsWithoutEditor + 1; }));
            // A menu takes no click in its first quarter second, so the click that opened
            // it cannot choose an item.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (400);
            UserScreen::click (origin + transfer + juce::Point<int> (20, 30));
            EXPECT_TRUE (eventually ([&] { return large() > largeWithEditor; }));
        });
    EXPECT_GT (playback.blocksPlayed(), 100);
}

namespace
{
// The host's transport, rolling.
struct RollingTransport final : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (true);
        return info;
    }
};

// One instance under a rolling transport, and the user's screen, with the capture button
// and the display in the window, and the colour of CAPTURED and the picture's traces.
struct Vst3HostRolling : Vst3Host
{
    std::unique_ptr<juce::AudioPluginInstance> instance;
    RollingTransport transport;
    UserScreen screen;
    const juce::Point<int> captureButton { 112, 131 };
    const juce::Rectangle<int> display { 52, 210, 952, 198 };
    const juce::Colour amber { 0xffffb060 };

    void SetUp() override
    {
        Vst3Host::SetUp();
        if (HasFatalFailure())
            return;
        instance = makeInstance();
        ASSERT_NE (instance, nullptr);
        instance->setPlayHead (&transport);
        ASSERT_NE (screen.display, nullptr);
    }

    // The tour that greets the process's first window, skipped.
    void skipTour (juce::Point<int> origin)
    {
        if (tourSkipped)
            return;
        ASSERT_TRUE (eventually ([&] { return screen.brightness (tourNext + origin) > 120.0; }));
        UserScreen::click (origin + tourSkip);
        tourSkipped = true;
    }
};
} // namespace

// Hosts stop and reactivate an effect for a new block size, a bounce or a change of
// routing; at the sample rate it was made at, the user's capture stays on screen.
TEST_F (Vst3HostRolling, CaptureStaysOnScreenWhenTheHostReactivatesThePlugin)
{
    auto playback = std::make_unique<Playback> (*instance, false); // a picture that no knob changes

    // The status text in the window, and the colours of READY and of ARMED and RECORDING.
    const juce::Rectangle<int> status (178, 117, 444, 28);
    const juce::Colour grey (0xff9a958e), red (0xffc12c21);

    showEditorFor (*instance, 0,
                   [&] (juce::Component& editor)
                   {
                       const auto origin = editor.getScreenPosition();
                       skipTour (origin);
                       // The status in that colour alone, and the picture there or not.
                       const auto shows = [&] (juce::Colour colour, bool picture)
                       {
                           for (const auto c : { grey, red, amber })
                               if ((screen.pixelsLike (status + origin, c) > 20) != (c == colour))
                                   return false;
                           return (screen.pixelsLike (display + origin, amber) > 5000) == picture;
                       };
                       ASSERT_TRUE (eventually ([&] { return shows (grey, false); }));

                       UserScreen::click (origin + captureButton);
                       ASSERT_TRUE (eventually ([&] { return shows (red, false); }));
                       // Armed under a rolling transport, the effect records from the next block on.
                       const int armedAt = playback->blocksPlayed();
                       ASSERT_TRUE (eventually ([&] { return playback->blocksPlayed() > armedAt + 50; }));
                       UserScreen::click (origin + captureButton); // STOP
                       ASSERT_TRUE (eventually ([&] { return shows (amber, true); }));

                       // The host deactivates the effect and activates it again at the same rate.
                       playback.reset();
                       playback = std::make_unique<Playback> (*instance, false);
                       EXPECT_TRUE (throughout ([&] { return shows (amber, true); }))
                           << "status amber " << screen.pixelsLike (status + origin, amber) << ", grey "
                           << screen.pixelsLike (status + origin, grey) << "; picture "
                           << screen.pixelsLike (display + origin, amber);
                   });
    EXPECT_GT (playback->blocksPlayed(), 0);
}

namespace
{
// CPU time, in seconds, that the effect's simulation threads have used so far.
double simulationSeconds()
{
    double seconds = 0.0;
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
    {
        if (task.getChildFile ("comm").loadFileAsString().trim() != "KSV Vantory Sim")
            continue;
        // "tid (name) state ..." with user and system time the 12th and 13th after the name.
        const auto stat = task.getChildFile ("stat").loadFileAsString().fromLastOccurrenceOf (")", false, false);
        const auto fields = juce::StringArray::fromTokens (stat, " ", {});
        if (fields.size() > 12)
            seconds += (fields[11].getDoubleValue() + fields[12].getDoubleValue()) / (double) sysconf (_SC_CLK_TCK);
    }
    return seconds;
}

// The host's automation of the threshold, sent from its audio thread: a sweep while
// `sweeping`, else the value `held`.
struct ThresholdAutomation
{
    std::atomic<bool> sweeping { false };
    std::atomic<float> held { 0.5f };

    Playback::Automation automation()
    {
        return [this, sent = -1.0f] (juce::AudioPluginInstance& instance, int block) mutable
        {
            const float value = sweeping ? 0.4f + 0.01f * (float) (block % 50) : held.load();
            if (value != sent)
                instance.getParameters()[0]->setValueNotifyingHost (value);
            sent = value;
        };
    }
};
} // namespace

// Ardour's close button hides its window and keeps the editor in it for the next opening.
// Hidden, the window costs nothing while the host automates the threshold; shown again,
// it shows the picture of the settings in force.
TEST_F (Vst3HostRolling, HiddenWindowLeavesAutomationUnsimulatedAndShowsTheCurrentPictureAgain)
{
    showEditorFor (*instance, 0,
                   [&] (juce::Component& editor)
                   {
                       const auto origin = editor.getScreenPosition();
                       skipTour (origin);

                       // A full capture of 60 s, recorded faster than it plays.
                       {
                           const Playback recording (*instance, {}, std::chrono::microseconds (0));
                           UserScreen::click (origin + captureButton);
                           ASSERT_TRUE (
                               eventually ([&] { return screen.pixelsLike (display + origin, amber) > 5000; }));
                       }

                       // The picture once it has stopped changing.
                       const auto steadyPicture = [&]
                       {
                           auto before = screen.pixels (display + origin);
                           for (int looks = 0; looks < 40; ++looks)
                           {
                               juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
                               auto now = screen.pixels (display + origin);
                               if (now == before)
                                   break;
                               before = std::move (now);
                           }
                           return before;
                       };
                       const auto shows = [&] (const std::vector<int>& picture)
                       { return screen.pixels (display + origin) == picture; };

                       ThresholdAutomation threshold;
                       const Playback playback (*instance, threshold.automation());
                       // Three seconds of a sweep that ends at the held value; the CPU time
                       // that the simulation took meanwhile.
                       const auto automate = [&]
                       {
                           const auto before = simulationSeconds();
                           threshold.sweeping = true;
                           juce::MessageManager::getInstance()->runDispatchLoopUntil (3000);
                           threshold.sweeping = false;
                           return simulationSeconds() - before;
                       };

                       // The picture where the automation ends, and the one shown at the hiding.
                       const auto shownCost = automate();
                       const auto current = steadyPicture();
                       threshold.held = 1.0f;
                       ASSERT_TRUE (eventually ([&] { return ! shows (current); }));
                       steadyPicture();

                       auto& window = *editor.getTopLevelComponent();
                       window.setVisible (false);
                       juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);
                       threshold.held = 0.5f;
                       const auto hiddenCost = automate();
                       std::cout << "simulation thread over 3 s of automation: " << shownCost << " s shown, "
                                 << hiddenCost << " s hidden\n";
                       EXPECT_LT (hiddenCost, shownCost / 10.0);

                       window.setVisible (true);
                       EXPECT_TRUE (eventually ([&] { return shows (current); }));
                   });
}

// A click in the effect's window must not keep the host's keys: the user clicks CAPTURE
// and presses space to play. The window keeps the keyboard only while something of its
// own uses keys: an open box, the tour, the info card.
TEST_F (Vst3Host, ClicksInTheWindowLeaveTheKeyboardWithTheHost)
{
    auto instance = makeInstance();
    ASSERT_NE (instance, nullptr);
    UserScreen screen;
    ASSERT_NE (screen.display, nullptr);
    const auto root = DefaultRootWindow (screen.display);

    const juce::Point<int> howTo (686, 82), settings (660, 23), save (451, 23), pill (543, 23), skip (404, 369),
        capture (112, 131), threshold (115, 511), goalBox (329, 177);
    const juce::Rectangle<int> title (60, 52, 440, 48), captureKey (56, 117, 112, 28), status (178, 117, 444, 28),
        next (626, 365, 20, 8), goalText (480, 166, 516, 23);

    // A first window whose tour (shown by itself on a first start, else from HOW TO) is
    // skipped, so that no later window starts one by itself.
    double undimmed = 0.0;
    showEditorFor (*instance, 0,
                   [&] (juce::Component& editor)
                   {
                       const auto origin = editor.getScreenPosition();
                       ASSERT_TRUE (eventually ([&] { return screen.brightness (title + origin) > 10.0; }));
                       UserScreen::click (origin + howTo);
                       ASSERT_TRUE (eventually ([&] { return screen.brightness (next + origin) > 120.0; }));
                       const auto dimmed = screen.brightness (title + origin);
                       UserScreen::click (origin + skip);
                       ASSERT_TRUE (eventually ([&] { return screen.brightness (title + origin) > dimmed * 1.5; }));
                       undimmed = screen.brightness (title + origin);
                   });

    // Where a host keeps its keyboard: on a window of its own beside the effect's (the
    // framework's hosts; toolkits with a focus window), or on the window that holds the
    // effect's, where X hands a key to the window under the pointer.
    const struct
    {
        const char* name;
        std::function<Window (juce::Component& hostWindow)> takeKeyboard;
    } hosts[] = {
        { "a focus window of the host's own",
          [&] (juce::Component& hostWindow)
          {
              screen.giveFocus (root);
              hostWindow.toFront (true);
              // A window manager focuses the window, and the host's framework then moves
              // the focus to a window of its own: where it stays.
              Window focused = root;
              eventually ([&] { return (focused = screen.focus()) != root; });
              for (Window before = 0; before != focused; focused = screen.focus())
              {
                  before = focused;
                  juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
              }
              return focused;
          } },
        { "the window that holds the effect's",
          [&] (juce::Component& hostWindow)
          {
              const auto handle = (Window) (juce::pointer_sized_uint) hostWindow.getPeer()->getNativeHandle();
              screen.giveFocus (handle);
              return screen.focus();
          } },
    };

    for (const auto& style : hosts)
    {
        SCOPED_TRACE (style.name);
        showEditorFor (
            *instance, 0,
            [&] (juce::Component& editor)
            {
                const auto origin = editor.getScreenPosition();
                ASSERT_TRUE (eventually ([&] { return screen.brightness (title + origin) > undimmed * 0.9; }));

                auto& hostWindow = *editor.getTopLevelComponent();
                struct : juce::KeyListener
                {
                    juce::Array<int> keys;
                    bool keyPressed (const juce::KeyPress& k, juce::Component*) override
                    {
                        return keys.add (k.getKeyCode()), true;
                    }
                } host;
                hostWindow.addKeyListener (&host);
                // The user works in the host, then comes over to the effect.
                UserScreen::xdotool ({ "mousemove", "0", "0" });
                const auto hostFocus = style.takeKeyboard (hostWindow);
                ASSERT_NE (hostFocus, root);
                ASSERT_NE (hostFocus, screen.windowAt (origin + capture));

                // The host has the keyboard back: the X input focus where the host had it, and
                // a space that it gets. A window manager focuses the window it manages at a
                // press in it, before the effect reads the press: the focus may go back there.
                // Once a dialog of ours has closed, it gives the focus to the host's window
                // below it, where the host's framework may move it to a window of its own (a
                // focus window): any of the host's windows then, never ours.
                const auto hostWindowHandle =
                    (Window) (juce::pointer_sized_uint) hostWindow.getPeer()->getNativeHandle();
                const bool managed = screen.hasProperty (hostWindowHandle, "WM_STATE");
                const auto editorsWindow = screen.windowAt (origin + capture);
                const auto keysWithTheHost = [&] (bool afterOurDialog = false)
                {
                    const auto withTheHost = [&]
                    {
                        const auto focus = screen.focus();
                        const auto around = screen.windowsAround (focus);
                        return focus == hostFocus || (managed && focus == hostWindowHandle) ||
                               (afterOurDialog &&
                                std::find (around.begin(), around.end(), hostWindowHandle) != around.end() &&
                                std::find (around.begin(), around.end(), editorsWindow) == around.end());
                    };
                    ASSERT_TRUE (eventually (withTheHost)) << "focus 0x" << std::hex << screen.focus();
                    const int before = host.keys.size();
                    UserScreen::key ("space");
                    ASSERT_TRUE (eventually ([&] { return host.keys.size() > before; }));
                    EXPECT_EQ (host.keys.getLast(), juce::KeyPress::spaceKey);
                };

                // A name box that has just opened has the keyboard: the X focus in a window
                // of its own, away from the host's. A user reads the box before typing.
                const auto boxTakesTheKeyboard = [&] (Window hostTopLevel)
                {
                    ASSERT_TRUE (eventually (
                        [&]
                        {
                            const auto top = screen.focusedTopLevel();
                            return top != None && top != hostTopLevel;
                        }))
                        << "focus 0x" << std::hex << screen.focus();
                    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
                };

                {
                    SCOPED_TRACE ("CAPTURE, then CANCEL");
                    const auto armed = [&] { return screen.redness (status + origin) > 2.0; };
                    ASSERT_FALSE (armed());
                    UserScreen::click (origin + capture);
                    ASSERT_TRUE (eventually (armed));
                    keysWithTheHost();
                    UserScreen::click (origin + capture);
                    ASSERT_TRUE (eventually ([&] { return ! armed(); }));
                    keysWithTheHost();
                }
                {
                    SCOPED_TRACE ("a knob drag");
                    auto* thresholdParameter = instance->getParameters()[0];
                    const auto before = thresholdParameter->getValue();
                    UserScreen::drag (origin + threshold, 80);
                    ASSERT_TRUE (eventually ([&] { return thresholdParameter->getValue() < before; }));
                    keysWithTheHost();
                    thresholdParameter->setValueNotifyingHost (before);
                }

                // An open box takes its keys from the effect's window: Down and Return
                // choose the next goal, which the text beside the box then describes.
                {
                    SCOPED_TRACE ("the goal box");
                    const auto windows = screen.shownWindows();
                    const auto described = screen.brightness (goalText + origin);
                    const int hostKeys = host.keys.size();
                    UserScreen::click (origin + goalBox);
                    ASSERT_TRUE (eventually ([&] { return screen.shownWindows() > windows; }));
                    UserScreen::key ("Down");
                    UserScreen::key ("Return");
                    EXPECT_TRUE (eventually ([&] { return screen.shownWindows() == windows; }));
                    EXPECT_TRUE (eventually (
                        [&] { return std::abs (screen.brightness (goalText + origin) - described) > 0.01; }));
                    EXPECT_EQ (host.keys.size(), hostKeys);
                    keysWithTheHost();
                }

                // The name box of Save As (the save button's, with no user preset loaded)
                // takes what the user types, and Return saves under it. Once: the preset
                // saved is loaded, and the button then saves over it without a box.
                if (&style == &hosts[0])
                {
                    SCOPED_TRACE ("the Save As box");
                    const auto preset = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                                            .getChildFile (".config/Brindlecote/KSV Vantory/Presets")
                                            .getChildFile ("Typed In The Host.kqpreset");
                    const auto windows = screen.shownWindows();
                    const int hostKeys = host.keys.size();
                    const auto hostTopLevel = screen.focusedTopLevel();
                    UserScreen::click (origin + save);
                    ASSERT_TRUE (eventually ([&] { return screen.shownWindows() > windows; }));
                    boxTakesTheKeyboard (hostTopLevel);
                    UserScreen::xdotool ({ "type", "--delay", "20", "Typed In The Host" });
                    UserScreen::key ("Return");
                    EXPECT_TRUE (eventually ([&] { return preset.existsAsFile(); }));
                    EXPECT_TRUE (eventually ([&] { return screen.shownWindows() == windows; }));
                    EXPECT_EQ (host.keys.size(), hostKeys);
                    keysWithTheHost (true);
                }

                // Save As from the preset menu: the menu's press takes the X focus from the
                // window while the framework's own choice of control holds the window's focus,
                // and the tour that HOW TO starts next must still get its keys (below).
                {
                    SCOPED_TRACE ("Save As from the preset menu");
                    const juce::String name (&style == &hosts[0] ? "From The Menu A" : "From The Menu B");
                    const auto preset = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                                            .getChildFile (".config/Brindlecote/KSV Vantory/Presets")
                                            .getChildFile (name + ".kqpreset");
                    const auto before = screen.shownWindowAreas();
                    const int hostKeys = host.keys.size();
                    UserScreen::click (origin + pill);
                    ASSERT_TRUE (eventually ([&] { return screen.shownWindowAreas().size() > before.size(); }));
                    const auto menu = screen.shownWindowAreas().back();
                    // A menu takes no click in its first quarter second. "Save As..." is the
                    // fourth item from the bottom, above "Delete" and a separator.
                    juce::MessageManager::getInstance()->runDispatchLoopUntil (400);
                    const auto dialogs = [&] { return screen.shownWindows (300, 150); };
                    const auto dialogsBefore = dialogs();
                    const auto hostTopLevel = screen.focusedTopLevel();
                    UserScreen::click ({ menu.getX() + 40, menu.getBottom() - 70 });
                    ASSERT_TRUE (eventually ([&] { return dialogs() > dialogsBefore; }));
                    boxTakesTheKeyboard (hostTopLevel);
                    UserScreen::xdotool ({ "type", "--delay", "20", name });
                    UserScreen::key ("Return");
                    EXPECT_TRUE (eventually ([&] { return preset.existsAsFile(); }));
                    EXPECT_TRUE (eventually ([&] { return screen.shownWindowAreas().size() == before.size(); }));
                    EXPECT_EQ (host.keys.size(), hostKeys);
                    keysWithTheHost (true);
                }

                // The tour and the info card keep the keys while they show; Escape ends them.
                const struct
                {
                    const char* name;
                    juce::Point<int> opener;
                    std::function<void()> whileShown;
                } keyUsers[] = {
                    { "the tour", howTo,
                      [&]
                      {
                          // Right goes on to step 2, which lights CAPTURE up in its highlight.
                          ASSERT_TRUE (eventually ([&] { return screen.brightness (next + origin) > 120.0; }));
                          const auto dimmed = screen.brightness (captureKey + origin);
                          UserScreen::key ("Right");
                          EXPECT_TRUE (
                              eventually ([&] { return screen.brightness (captureKey + origin) > dimmed * 1.5; }));
                      } },
                    { "the info card", settings, [] {} },
                };
                for (const auto& user : keyUsers)
                {
                    SCOPED_TRACE (user.name);
                    const int hostKeys = host.keys.size();
                    UserScreen::click (origin + user.opener);
                    ASSERT_TRUE (eventually ([&] { return screen.brightness (title + origin) < undimmed * 0.5; }));
                    user.whileShown();
                    UserScreen::key ("Escape");
                    EXPECT_TRUE (eventually ([&] { return screen.brightness (title + origin) > undimmed * 0.9; }));
                    EXPECT_EQ (host.keys.size(), hostKeys);
                    keysWithTheHost();
                }
                hostWindow.removeKeyListener (&host);
            });
    }
}

namespace
{
// A window of another program (a message box, a terminal) on a connection of its own.
struct OtherProgramsWindow
{
    OtherProgramsWindow (Display* d, juce::Rectangle<int> area) : display (d)
    {
        window = XCreateSimpleWindow (display, DefaultRootWindow (display), area.getX(), area.getY(),
                                      (unsigned) area.getWidth(), (unsigned) area.getHeight(), 0, 0, 0xffffff);
        XSelectInput (display, window, KeyPressMask | FocusChangeMask);
        XMapRaised (display, window);
        XSync (display, False);
    }
    ~OtherProgramsWindow()
    {
        XDestroyWindow (display, window);
        XSync (display, False);
    }
    Display* display;
    Window window;
};

// The host's window that holds an effect's editor, as a host opens one for each effect.
struct HostWindow
{
    HostWindow (juce::AudioPluginInstance& instance, juce::Point<int> where)
        : editor (instance.createEditorIfNeeded()), window ("host", juce::Colours::black, 0, true)
    {
        window.setUsingNativeTitleBar (false);
        window.setContentNonOwned (editor.get(), true);
        window.setTopLeftPosition (where);
        window.setVisible (true);
    }
    ~HostWindow() { window.clearContentComponent(); }

    Window handle() const { return (Window) (juce::pointer_sized_uint) window.getPeer()->getNativeHandle(); }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::DocumentWindow window;
};
} // namespace

// Two effects, each with its window open in a host window of its own, and another
// program's window that had the keyboard before: after a click in either editor the
// keyboard is with the host window that holds the clicked editor, and a space reaches it.
TEST_F (Vst3HostTwoInstances, ClicksHandTheKeyboardToTheHostWindowThatHoldsTheClickedEditor)
{
    UserScreen screen;
    ASSERT_NE (screen.display, nullptr);
    OtherProgramsWindow other (screen.display, { 1100, 40, 160, 80 });

    // Each window may greet the user with the tour (the second one too, when it reads the
    // settings before the first one has saved them); it is skipped.
    const auto skipTheTourIn = [&] (HostWindow& w)
    {
        ASSERT_TRUE (eventually ([&] { return w.editor->isShowing(); }));
        const auto origin = w.editor->getScreenPosition();
        for (int waited = 0; waited < 1500; waited += 50)
        {
            if (screen.brightness (tourNext + origin) > 120.0)
            {
                UserScreen::click (origin + tourSkip);
                ASSERT_TRUE (eventually ([&] { return screen.brightness (tourNext + origin) < 120.0; }));
                tourSkipped = true;
                return;
            }
            juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        }
    };
    HostWindow a (*first, { 0, 0 });
    skipTheTourIn (a);
    HostWindow b (*second, { 200, 330 });
    skipTheTourIn (b);
    // The host's own windows inside each host window, which the host takes its keys in.
    const auto hostsOwnWindows = [&] (HostWindow& w)
    {
        std::vector<Window> found { w.handle() };
        for (std::size_t i = 0; i < found.size(); ++i)
        {
            Window top = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            if (XQueryTree (screen.display, found[i], &top, &parent, &children, &count) == 0)
                continue;
            for (unsigned j = 0; j < count; ++j)
                if (children[j] != screen.windowAt (w.editor->getScreenPosition() + juce::Point<int> (1, 1)))
                    found.push_back (children[j]);
            XFree (children);
        }
        return found;
    };
    const auto windowsOfA = hostsOwnWindows (a), windowsOfB = hostsOwnWindows (b);
    for (const auto& windows : { windowsOfA, windowsOfB })
        for (const auto w : windows)
            XSelectInput (screen.display, w, KeyPressMask);

    // A point of each editor's backplate, beside its controls, that the other window
    // does not cover.
    const auto pointIn = [&] (HostWindow& w, juce::Point<int> where)
    {
        const auto point = w.editor->getScreenPosition() + where;
        const auto chain = screen.windowsAround (screen.windowAt (point));
        EXPECT_NE (std::find (chain.begin(), chain.end(), w.handle()), chain.end())
            << "covered at " << point.toString();
        return point;
    };
    const auto inA = pointIn (a, { 112, 131 }), inB = pointIn (b, { 960, 600 });

    const struct
    {
        const char* name;
        bool otherProgramFirst;
    } orders[] = { { "after another program had the keyboard", true }, { "one after the other", false } };
    for (const auto& order : orders)
        for (auto* clicked : { &a, &b, &a, &b })
        {
            SCOPED_TRACE (juce::String (order.name) + (clicked == &a ? ", the first editor" : ", the second editor"));
            if (order.otherProgramFirst)
            {
                screen.giveFocus (other.window);
                ASSERT_TRUE (eventually ([&] { return screen.focus() == other.window; }));
            }
            // The user comes over to the editor and clicks its backplate.
            UserScreen::xdotool ({ "mousemove", "640", "1020" });
            UserScreen::click (clicked == &a ? inA : inB);
            userMovesOnToTheKeyboard();

            // In the host window (a window of its own inside it too) or its frame, never in
            // an editor's window.
            const auto editorsWindows = { screen.windowAt (inA), screen.windowAt (inB) };
            const auto inClickedHostWindow = [&]
            {
                const auto focus = screen.focus();
                const auto around = screen.windowsAround (focus), holding = screen.windowsAround (clicked->handle());
                return std::find (editorsWindows.begin(), editorsWindows.end(), focus) == editorsWindows.end() &&
                       (std::find (around.begin(), around.end(), clicked->handle()) != around.end() ||
                        std::find (holding.begin(), holding.end(), focus) != holding.end());
            };
            EXPECT_TRUE (eventually (inClickedHostWindow));
            EXPECT_TRUE (throughout (inClickedHostWindow)) << "focus 0x" << std::hex << screen.focus();

            // A space goes to that host window, as the X server delivers it: the windows
            // that this program's own framework draws into may route a key elsewhere.
            XSync (screen.display, False);
            for (XEvent stale; XCheckMaskEvent (screen.display, KeyPressMask, &stale);)
            {
            }
            UserScreen::key ("space");
            XEvent delivered {};
            EXPECT_TRUE (eventually (
                [&]
                {
                    XSync (screen.display, False);
                    return XCheckMaskEvent (screen.display, KeyPressMask, &delivered) != 0;
                }));
            const auto& clickedsWindows = clicked == &a ? windowsOfA : windowsOfB;
            EXPECT_NE (std::find (clickedsWindows.begin(), clickedsWindows.end(), delivered.xkey.window),
                       clickedsWindows.end())
                << "delivered to 0x" << std::hex << delivered.xkey.window << ", focus 0x" << screen.focus();
        }
}
