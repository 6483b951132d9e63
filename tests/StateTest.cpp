/*
 * Tests the processor's saved state: what a save writes (the nine parameters, an AB node with the
 * active slot and slot A's values, and a detectorAuto attribute once set), how the A/B slots keep
 * separate value sets, and how a restore rejects or sanitises foreign, cut, malformed, non-finite
 * or oversized input. StateFixture reads and writes parameters in real units and builds blobs two
 * ways: blobOf goes through the framework's XML writer, while rawBlobOf frames text byte by byte,
 * so text the writer would never produce still reaches the reader. Each test gets a fresh
 * processor from its own fixture.
 */
#include "tests/ProcessorTestSupport.h"

#include <gtest/gtest.h>

namespace
{
struct StateFixture : testing::Test
{
    KSVVantoryAudioProcessor p;

    // The ID must name an existing parameter, as the pointer is dereferenced.
    juce::RangedAudioParameter& param (const char* id) { return *p.apvts.getParameter (id); }
    // Parameters hold normalised values; this maps the current one back to its real range, for
    // example a threshold of -20.
    float value (const char* id) { return param (id).convertFrom0to1 (param (id).getValue()); }
    void set (const char* id, float realValue)
    {
        param (id).setValueNotifyingHost (param (id).convertTo0to1 (realValue));
    }
    // The A/B node lives as a child of the parameter tree, so it is saved and restored with the
    // parameters.
    juce::ValueTree ab() const { return p.apvts.state.getChildWithName ("AB"); }

    // Reads back exactly what a host would store: the binary blob, parsed again into XML.
    std::unique_ptr<juce::XmlElement> savedXml()
    {
        juce::MemoryBlock blob;
        p.getStateInformation (blob);
        return juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
    }

    // The text must parse, as the parsed element is dereferenced before it is framed.
    juce::MemoryBlock blobOf (const juce::String& xml)
    {
        juce::MemoryBlock blob;
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xml), blob);
        return blob;
    }

    // The text exactly as given, in the blob's frame: magic, length, text, zero.
    static juce::MemoryBlock rawBlobOf (const std::string& text)
    {
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        // The length counts the text alone, not the zero written after it.
        out.writeInt ((int) text.size());
        out.write (text.data(), text.size());
        out.writeByte (0);
        return out.getMemoryBlock();
    }
};
} // namespace

TEST_F (StateFixture, FreshSaveHoldsParametersAndSlotAOnly)
{
    const auto xml = savedXml();
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PARAMETERS"));
    EXPECT_FALSE (xml->hasAttribute ("detectorAuto"));

    // Only PARAM children carrying both an id and a value count, one per parameter.
    int params = 0;
    for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
        params += child->hasAttribute ("id") && child->hasAttribute ("value") ? 1 : 0;
    EXPECT_EQ (params, 9);

    auto* node = xml->getChildByName ("AB");
    ASSERT_NE (node, nullptr);
    EXPECT_EQ (node->getIntAttribute ("slot", -1), 0);
    ASSERT_NE (node->getChildByName ("SlotA"), nullptr);
    // Slot A stores one attribute per parameter.
    EXPECT_EQ (node->getChildByName ("SlotA")->getNumAttributes(), 9);
    // Slot B is written only once it has been selected.
    EXPECT_EQ (node->getChildByName ("SlotB"), nullptr);
}

TEST_F (StateFixture, SwitchingSlotsKeepsEachSetOfValues)
{
    set ("threshold", -20.0f);
    p.abSlots.selectSlot (1); // B starts as a copy: nothing audible changes
    EXPECT_EQ (p.abSlots.currentSlot(), 1);
    EXPECT_FLOAT_EQ (value ("threshold"), -20.0f);

    set ("threshold", -35.0f);
    set ("ratio", 8.0f);
    p.abSlots.selectSlot (0);
    EXPECT_FLOAT_EQ (value ("threshold"), -20.0f);
    // A holds what was live when B was selected: threshold -20, and a ratio never set, read here
    // as 1.
    EXPECT_FLOAT_EQ (value ("ratio"), 1.0f);

    p.abSlots.selectSlot (7); // clamped to B
    EXPECT_EQ (p.abSlots.currentSlot(), 1);
    EXPECT_FLOAT_EQ (value ("threshold"), -35.0f);
    EXPECT_FLOAT_EQ (value ("ratio"), 8.0f);

    // Selecting the active slot stores nothing.
    set ("ratio", 2.0f);
    // Five clamps to B, which is already active, so B keeps the ratio of 8 stored when A was
    // selected.
    p.abSlots.selectSlot (5);
    // Slots store normalised values, hence the conversion of 8 for the comparison.
    EXPECT_FLOAT_EQ ((float) ab().getChildWithName ("SlotB").getProperty ("ratio"),
                     param ("ratio").convertTo0to1 (8.0f));

    p.abSlots.selectSlot (-3); // clamped to A
    EXPECT_EQ (p.abSlots.currentSlot(), 0);
}

TEST_F (StateFixture, CopyOverwritesTheOtherSlotWithoutSwitching)
{
    // B is visited first so that it holds values of its own, which the copy must overwrite.
    p.abSlots.selectSlot (1);
    p.abSlots.selectSlot (0);
    set ("knee", 12.0f);
    p.abSlots.copyCurrentTo (1);
    EXPECT_EQ (p.abSlots.currentSlot(), 0);
    p.abSlots.selectSlot (1);
    EXPECT_FLOAT_EQ (value ("knee"), 12.0f);
}

TEST_F (StateFixture, RestoresSlotBActiveWithItsValues)
{
    set ("threshold", -10.0f);
    p.abSlots.selectSlot (1);
    set ("threshold", -40.0f);
    // The detector flag is set too, so the restore is seen to carry it.
    p.setDetectorAuto (false);
    juce::MemoryBlock blob;
    p.getStateInformation (blob);

    KSVVantoryAudioProcessor restored;
    restored.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_EQ (restored.abSlots.currentSlot(), 1);
    EXPECT_FLOAT_EQ (restored.getCurrentSettings().threshold, -40.0f);
    EXPECT_FALSE (restored.getDetectorAuto());
    // The inactive slot A came through the blob as well.
    restored.abSlots.selectSlot (0);
    EXPECT_FLOAT_EQ (restored.getCurrentSettings().threshold, -10.0f);
}

TEST_F (StateFixture, DetectorFlagIsTrueUntilWritten)
{
    EXPECT_TRUE (p.getDetectorAuto());
    p.setDetectorAuto (false);
    EXPECT_EQ (savedXml()->getStringAttribute ("detectorAuto"), "0");
    p.setDetectorAuto (true);
    EXPECT_TRUE (p.getDetectorAuto());
    EXPECT_EQ (savedXml()->getStringAttribute ("detectorAuto"), "1");
}

TEST_F (StateFixture, OddSlotValuesReadSafely)
{
    // A restored tree holds text: a huge, fractional or non-numeric "slot" must clamp.
    const std::pair<const char*, int> rows[] = { { "5", 1 },   { "-2", 0 },  { "0.7", 0 },
                                                 { "1.5", 1 }, { "abc", 0 }, { "99999999999999999999999", 1 } };
    for (const auto& [text, slot] : rows)
    {
        // The blob holds only the slot attribute, no slot values.
        const auto blob = blobOf (juce::String ("<PARAMETERS><AB slot=\"") + text + "\"/></PARAMETERS>");
        p.setStateInformation (blob.getData(), (int) blob.getSize());
        // Fractions land on the integer below in these rows: 0.7 gives A, 1.5 gives B.
        EXPECT_EQ (p.abSlots.currentSlot(), slot) << text;
    }
}

TEST_F (StateFixture, IgnoresBlobsThatAreNotItsOwn)
{
    set ("threshold", -12.0f);
    // A well-formed blob whose root is not the tree's type.
    const auto foreign = blobOf ("<KQPRESET name=\"x\"/>");
    p.setStateInformation (foreign.getData(), (int) foreign.getSize());

    juce::MemoryBlock blob;
    p.getStateInformation (blob);
    const auto valid = blob;
    // These sizes cut the blob inside or just after its frame's header.
    for (const int size : { 0, 4, 8 })
        p.setStateInformation (valid.getData(), size);
    blob[0] = 'X'; // wrong magic
    p.setStateInformation (blob.getData(), (int) blob.getSize());
    // The length field follows the four-byte magic, at offset 4.
    auto truncated = valid;
    *reinterpret_cast<juce::uint32*> (static_cast<char*> (truncated.getData()) + 4) =
        0x7fffffff; // length beyond the data
    p.setStateInformation (truncated.getData(), (int) truncated.getSize());

    // Malformed UTF-8 made the framework's XML reader run past the end of the text.
    const char invalidText[] = "VC2!\x20\0\0\0<PARAMETERS><PARAM id=\"ratio\" \xff\xff\xff\xff\xff\xff\xff\xff";
    // Subtracting one leaves out the literal's own terminating zero, so the text ends on the
    // invalid bytes.
    p.setStateInformation (invalidText, (int) sizeof (invalidText) - 1);

    for (const auto* text : {
             // The root must be spelled as the tree's type; a restored "parameters" would be saved so.
             "<parameters><PARAM id=\"threshold\" value=\"-40\"/></parameters>",
             // An exponent the framework's number reader would overflow on, hidden behind a reference.
             "<PARAMETERS><PARAM id=\"threshold\" value=\"-1e&#51;0047483647\"/></PARAMETERS>",
         })
    {
        // Framed exactly as written, so the escaped text reaches the reader unchanged.
        const auto blob = rawBlobOf (text);
        p.setStateInformation (blob.getData(), (int) blob.getSize());
    }

    // Every blob above was refused: the threshold set at the start survives, and the saved root
    // keeps its spelling.
    EXPECT_FLOAT_EQ (value ("threshold"), -12.0f);
    EXPECT_EQ (savedXml()->getTagName(), "PARAMETERS");
}

TEST_F (StateFixture, OlderTreesWithSomeParametersStillLoad)
{
    const auto blob = blobOf ("<PARAMETERS><PARAM id=\"ratio\" value=\"6\"/>"
                              "<PARAM id=\"attack\" value=\"-5\"/><PARAM id=\"knee\" value=\"nonsense\"/>"
                              "<PARAM id=\"release\" value=\"1e30\"/></PARAMETERS>");
    // Threshold is set away from its default so that its absence from the blob shows as a reset.
    set ("threshold", -30.0f);
    p.setStateInformation (blob.getData(), (int) blob.getSize());
    const auto s = p.getCurrentSettings();
    EXPECT_FLOAT_EQ (s.ratio, 6.0f);
    // Out-of-range values clamp to the nearest end: attack -5 becomes 0.1 and release 1e30 becomes
    // 2000.
    EXPECT_FLOAT_EQ (s.attack, 0.1f); // below the range: its bottom, never NaN
    // Text that is no number reads as the bottom of the range.
    EXPECT_FLOAT_EQ (s.knee, 0.0f);
    EXPECT_FLOAT_EQ (s.release, 2000.0f);
    EXPECT_FLOAT_EQ (s.threshold, 0.0f); // absent: back to its default
}

namespace
{
// Different spellings and signs, since the check must catch each.
const char* const nonFiniteTexts[] = { "nan", "NaN", "-nan", "inf", "-inf", "Infinity" };

// A case-insensitive substring search over the whole saved blob, frame bytes included.
bool holdsNonFiniteText (const juce::MemoryBlock& blob)
{
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (blob.getData()), (int) blob.getSize());
    return text.containsIgnoreCase ("nan") || text.containsIgnoreCase ("inf");
}
} // namespace

// The framework reads "nan" or "inf" as a number and lets it through to the parameter,
// and from there into the slots, the engine and the next save.
TEST_F (StateFixture, NonFiniteParameterValuesInARestoredStateAreIgnored)
{
    // Every parameter starts at 0.37 so that any write, even of the default, shows.
    for (auto* parameter : p.getParameters())
        parameter->setValueNotifyingHost (0.37f);
    // The framework takes a value from any child that carries a parameter's ID.
    for (const char* tag : { "PARAM", "M" })
        for (int i = 0; i < numParameters; ++i)
            for (const char* text : nonFiniteTexts)
            {
                const auto id = parameterIDs()[i];
                // The normalised value is compared exactly before and after the restore.
                const float before = param (id.toRawUTF8()).getValue();
                const auto blob = rawBlobOf (
                    (juce::String ("<PARAMETERS><") + tag + " id=\"" + id + "\" value=\"" + text + "\"/></PARAMETERS>")
                        .toStdString());
                p.setStateInformation (blob.getData(), (int) blob.getSize());
                EXPECT_EQ (param (id.toRawUTF8()).getValue(), before) << tag << " " << id << " " << text;
                juce::MemoryBlock saved;
                p.getStateInformation (saved);
                // The bad value must not reach the next save either.
                EXPECT_FALSE (holdsNonFiniteText (saved)) << tag << " " << id << " " << text;
            }
}

// The slots, the active slot and the detector flag are restored text as well: a value
// that is no finite number reads as absent and never reaches a parameter or a save.
TEST_F (StateFixture, NonFiniteSlotValuesInARestoredStateAreIgnored)
{
    // The slot left inactive is applied when it is selected.
    const std::pair<const char*, int> slots[] = { { "SlotA", 1 }, { "SlotB", 0 } };
    // Each slot is restored while the other one is active, so its values are applied only by the
    // selection below.
    for (const auto& [slotType, active] : slots)
        for (int i = 0; i < numParameters; ++i)
            for (const char* text : nonFiniteTexts)
            {
                juce::String values;
                for (int j = 0; j < numParameters; ++j)
                    values << " " << parameterIDs()[j] << "=\"" << (j == i ? juce::String (text) : "0.25") << "\"";
                const auto blob = rawBlobOf (("<PARAMETERS><AB slot=\"" + juce::String (active) + "\"><" + slotType +
                                              values + "/></AB></PARAMETERS>")
                                                 .toStdString());
                p.setStateInformation (blob.getData(), (int) blob.getSize());
                auto& changed = param (parameterIDs()[i].toRawUTF8());
                // Moved off 0.25 after the restore, so applying the slot's bad value, or any
                // value, would change it.
                changed.setValueNotifyingHost (0.37f);
                const float before = changed.getValue();

                // Selecting the inactive slot applies its values; a non-finite one must count as
                // absent and leave 0.37 in place.
                p.abSlots.selectSlot (1 - active);
                EXPECT_EQ (changed.getValue(), before) << slotType << " " << changed.paramID << " " << text;
                juce::MemoryBlock saved;
                p.getStateInformation (saved);
                EXPECT_FALSE (holdsNonFiniteText (saved)) << slotType << " " << changed.paramID << " " << text;
            }

    for (const char* text : nonFiniteTexts)
    {
        const auto blob = rawBlobOf (
            (juce::String ("<PARAMETERS detectorAuto=\"") + text + "\"><AB slot=\"" + text + "\"/></PARAMETERS>")
                .toStdString());
        // Both the slot index and the detector flag are non-finite here.
        p.setStateInformation (blob.getData(), (int) blob.getSize());
        // The slot falls back to A and the flag to its default of true.
        EXPECT_EQ (p.abSlots.currentSlot(), 0) << text;
        EXPECT_TRUE (p.getDetectorAuto()) << text;
        juce::MemoryBlock saved;
        p.getStateInformation (saved);
        EXPECT_FALSE (holdsNonFiniteText (saved)) << text;
    }
}

// One element of very many attributes kept the framework busy for minutes.
TEST_F (StateFixture, BlobOfTooManyAttributesIsIgnored)
{
    set ("threshold", -12.0f);
    juce::MemoryBlock before;
    p.getStateInformation (before);

    std::string text = "<PARAMETERS><PARAM id=\"threshold\" value=\"-40\"";
    // Ten thousand extra attributes on the one element that would also change the threshold.
    for (int i = 0; i < 10000; ++i)
        text += " a" + std::to_string (i) + "=\"0\"";
    const auto blob = rawBlobOf (text + "/></PARAMETERS>");
    p.setStateInformation (blob.getData(), (int) blob.getSize());

    juce::MemoryBlock after;
    p.getStateInformation (after);
    // The whole blob is refused: even the threshold of -40 it carries is not applied, and the save
    // matches byte for byte.
    EXPECT_EQ (after, before);
}
