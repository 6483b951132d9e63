/*
 * Tests a gate that checks XML text before the framework parses it, and a reader that accepts only
 * finite numbers. Documents built and written by juce::XmlElement in several formats must pass
 * isPlainWellFormedXml, and parseUntrustedXml must return trees equivalent to juce::parseXML's.
 * Malformed text, unsupported constructs, nesting beyond 64 levels, too many elements or
 * attributes, and number-like attributes with exponents beyond int must make parseUntrustedXml
 * return null. readFiniteNumber returns an empty optional for non-finite or overflowing input.
 */
#include "support/UntrustedXml.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <random>

namespace
{
// The explicit size is passed, so the check reads exactly the string's bytes.
bool accepted (const std::string& text) { return support::isPlainWellFormedXml (text.data(), text.size()); }
} // namespace

TEST (UntrustedXml, AcceptsWhatTheFrameworkWrites)
{
    // A fixed seed makes the fifty random documents the same on every run.
    std::mt19937 rng (5);
    const juce::String awkward[] = { "a<b", "x & y", "\"quoted\" 'single'",
                                     juce::CharPointer_UTF8 ("Gr\xc3\xb6\xc3\x9f"
                                                             "e"),
                                     "line\r\nbreak", "", "]]>",
                                     // Written as character numbers.
                                     juce::String::charToString (1) + "\t" + juce::String::charToString (0x1f600) };
    for (int round = 0; round < 50; ++round)
    {
        juce::XmlElement root ("KQPRESET");
        root.setAttribute ("name", awkward[rng() % std::size (awkward)]);
        auto* parent = &root;
        // The bound is drawn anew on each pass, so the nesting depth varies from round to round
        // but is not uniform over 0 to 4.
        for (int depth = 0; depth < (int) (rng() % 5); ++depth)
            parent = parent->createNewChildElement ("LOADED");
        for (int i = 0; i < 4; ++i)
        {
            auto* child = parent->createNewChildElement ("PARAM");
            child->setAttribute ("id", awkward[rng() % std::size (awkward)]);
            // Dividing by 7 gives values with fractional digits, so the written numbers are not
            // just integers.
            child->setAttribute ("value", (double) rng() / 7.0);
        }
        parent->addTextElement (awkward[rng() % std::size (awkward)]);

        // Default output with a header, single-line output and output without a header must all
        // pass.
        for (const auto& format : { juce::XmlElement::TextFormat(), juce::XmlElement::TextFormat().singleLine(),
                                    juce::XmlElement::TextFormat().withoutHeader() })
        {
            const auto text = root.toString (format).toStdString();
            ASSERT_TRUE (accepted (text)) << text;
            const auto parsed = support::parseUntrustedXml (text.data(), text.size());
            ASSERT_NE (parsed, nullptr);
            const auto direct = juce::parseXML (juce::String::fromUTF8 (text.data(), (int) text.size()));
            // With false, attribute order counts too, so the gated parse must give exactly the
            // tree the direct parse gives.
            EXPECT_TRUE (parsed->isEquivalentTo (direct.get(), false)); // only a gate in front of the framework
        }
    }
    EXPECT_TRUE (accepted ("<A/>\0trailing bytes after a zero are not text"));
}

TEST (UntrustedXml, RefusesWhatItCannotVouchFor)
{
    // Each row is refused for its own reason: no root, unclosed or mismatched tags, two roots,
    // text outside the root, bad attribute syntax, a raw '<' or '&', unknown or malformed
    // references, CDATA, DOCTYPE, processing instructions, an unclosed comment, invalid UTF-8, a
    // reference to character zero or beyond 0x10ffff, one with many leading zeros, and a name
    // starting with a digit.
    const std::string rows[] = {
        "",
        "   ",
        "no markup",
        "<A>",
        "<A></B>",
        "<A><B></A></B>",
        "<A/><B/>",
        "text<A/>",
        "<A/>text",
        "<A x=1/>",
        "<A x=\"1\"y=\"2\"/>",
        "<A x=\"1/>",
        "<A x=\"<\"/>",
        "<A>&bogus;</A>",
        "<A>&#xZZ;</A>",
        "<A>a & b</A>",
        "<A><![CDATA[x]]></A>",
        "<!DOCTYPE A><A/>",
        "<A><?pi x?></A>",
        "<A><!-- open comment </A>",
        "<A>\xff\xfe</A>",
        // No character's number: the framework writes one beyond 0x10ffff as bytes that
        // its own reader decodes as other characters (here a digit).
        "<A>&#0;</A>",
        "<A b=\"&#x110000;\"/>",
        "<A b=\"1e3004748364&#x400037;\"/>",
        "<A>&#x000000031;</A>",
        "<1A/>",
        // Found by fuzzing: sent the framework's reader into an endless loop.
        "<kqpreset format=\"9\" plugin=\"Other\"><loaded><PARloaded><?xml ve</kqprsion=\"1.0\" "
        "encoding=\"UTF-8\"?>\n\nKQPRESET format=\"1\" name=\"Full\">\n  <LOADED>\n    <P>ARAM id=\"thresh",
    };
    for (const auto& text : rows)
    {
        EXPECT_FALSE (accepted (text)) << text;
        EXPECT_EQ (support::parseUntrustedXml (text.data(), text.size()), nullptr);
    }

    // Sixty-four nested levels are accepted; wrapping them once more, to 65, is refused.
    std::string deep;
    for (int i = 0; i < 64; ++i)
        deep += "<A>";
    for (int i = 0; i < 64; ++i)
        deep += "</A>";
    EXPECT_TRUE (accepted (deep));
    EXPECT_FALSE (accepted ("<A>" + deep + "</A>"));
}

// Its attribute and name look-ups walk lists: a tree of very many attributes or
// elements would keep the framework busy for minutes.
TEST (UntrustedXml, RefusesMoreElementsAndAttributesThanOurFilesCouldHold)
{
    // Builds count attributes with distinct names starting at a<first>, so no element ever holds a
    // duplicate name.
    const auto attributes = [] (int count, int first = 0)
    {
        std::string text;
        for (int i = first; i < first + count; ++i)
            text += " a" + std::to_string (i) + "=\"0\"";
        return text;
    };
    struct Shape
    {
        const char* name;
        int limit;
        std::function<std::string (int)> make;
    };
    // For "attributes in all", n = 4096 gives 0 on the root plus 16 children of 256 each, and 4097
    // gives 1 on the root plus the same 16 children. Each per-element count stays within 256.
    const Shape shapes[] = {
        { "attributes of one element", 256, [&] (int n) { return "<A" + attributes (n) + "/>"; } },
        { "elements", 1024,
          [] (int n) { return "<A>" + juce::String::repeatedString ("<B/>", n - 1).toStdString() + "</A>"; } },
        { "attributes in all", 4096,
          [&] (int n)
          {
              std::string text = "<A" + attributes (n % 256) + ">";
              for (int i = 0; i < n / 256; ++i)
                  text += "<B" + attributes (256, i * 256) + "/>";
              return text + "</A>";
          } },
    };
    // Each shape must pass at its limit, and one more item must be refused by both the check and
    // the parser.
    for (const auto& [name, limit, make] : shapes)
    {
        EXPECT_TRUE (accepted (make (limit))) << name;
        const auto beyond = make (limit + 1);
        EXPECT_FALSE (accepted (beyond)) << name;
        EXPECT_EQ (support::parseUntrustedXml (beyond.data(), beyond.size()), nullptr) << name;
    }
}

// The framework gathers a number's exponent into an int without an overflow check.
TEST (UntrustedXml, RefusesAttributesThatReadAsNumbersTheFrameworkWouldOverflowOn)
{
    // Every row's exponent exceeds int, whether written after leading whitespace or with digits
    // given as character references, which are decoded before the number is read.
    const std::string refused[] = {
        "<PARAM value=\"1e30047483647\"/>",
        "<PARAM value=\" -2.5E+1234567890\"/>",
        "<A><B><PARAM id=\"x\" value=\".5e-1234567890\"/></B></A>",
        // Decoded by the framework before anything reads it as a number.
        "<PARAM value=\"1e&#51;0047483647\"/>",
        "<PARAM value=\"&#x31;e3004748364&#55;\"/>",
        "<PARAM value=\"\v1e30047483647\"/>",
        "<PARAM value=\"&#12;1e30047483647\"/>",
    };
    for (const auto& text : refused)
        EXPECT_EQ (support::parseUntrustedXml (text.data(), text.size()), nullptr) << text;

    // None of these attributes can overflow: the first exponent fits in an int, the name has text
    // before the 'e', "1.2.3" is not a number, and a letter breaks the last exponent, so the whole
    // element is kept.
    const std::string kept = "<PARAM value=\"1.5e-123456789\" name=\"Take e1234567890\" other=\"1.2.3e12345678901\""
                             " letter=\"1e&#x41;1234567890\"/>";
    const auto parsed = support::parseUntrustedXml (kept.data(), kept.size());
    ASSERT_NE (parsed, nullptr);
    EXPECT_EQ (parsed->getStringAttribute ("name"), "Take e1234567890");
}

TEST (UntrustedNumbers, ReadsFiniteNumbersAndRefusesTheRest)
{
    // Numbers and numeric strings become doubles, and leading whitespace is allowed. An in-range
    // exponent that underflows reads as 0, and text or void reads as 0. An exponent beyond int, a
    // value beyond double's range, infinity or NaN gives nullopt.
    const std::pair<juce::var, std::optional<double>> rows[] = {
        { juce::var (2.5), 2.5 },
        { juce::var (7), 7.0 },
        { juce::var ("-18.25"), -18.25 },
        { juce::var (" 3e2"), 300.0 },
        { juce::var ("1e-123456789"), 0.0 },
        { juce::var ("abc"), 0.0 }, // what the framework reads as zero stays zero
        { juce::var(), 0.0 },
        { juce::var ("1e30047483647"), std::nullopt },
        { juce::var ("\v-1E+9999999999"), std::nullopt },
        { juce::var ("1e999"), std::nullopt },
        { juce::var ("-inf"), std::nullopt },
        { juce::var ("nan"), std::nullopt },
        { juce::var (std::numeric_limits<double>::infinity()), std::nullopt },
    };
    for (const auto& [value, expected] : rows)
        EXPECT_EQ (support::readFiniteNumber (value), expected) << value.toString();
}
