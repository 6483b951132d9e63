#include "processor/UntrustedXml.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
bool accepted (const std::string& text) { return vsim::isPlainWellFormedXml (text.data(), text.size()); }
} // namespace

TEST (UntrustedXml, AcceptsWhatTheFrameworkWrites)
{
    std::mt19937 rng (5);
    const juce::String awkward[] = { "a<b",
                                     "x & y",
                                     "\"quoted\" 'single'",
                                     juce::CharPointer_UTF8 ("Gr\xc3\xb6\xc3\x9f"
                                                             "e"),
                                     "line\r\nbreak",
                                     "",
                                     "]]>" };
    for (int round = 0; round < 50; ++round)
    {
        juce::XmlElement root ("KQPRESET");
        root.setAttribute ("name", awkward[rng() % std::size (awkward)]);
        auto* parent = &root;
        for (int depth = 0; depth < (int) (rng() % 5); ++depth)
            parent = parent->createNewChildElement ("LOADED");
        for (int i = 0; i < 4; ++i)
        {
            auto* child = parent->createNewChildElement ("PARAM");
            child->setAttribute ("id", awkward[rng() % std::size (awkward)]);
            child->setAttribute ("value", (double) rng() / 7.0);
        }
        parent->addTextElement (awkward[rng() % std::size (awkward)]);

        for (const auto& format : { juce::XmlElement::TextFormat(), juce::XmlElement::TextFormat().singleLine(),
                                    juce::XmlElement::TextFormat().withoutHeader() })
        {
            const auto text = root.toString (format).toStdString();
            ASSERT_TRUE (accepted (text)) << text;
            const auto parsed = vsim::parseUntrustedXml (text.data(), text.size());
            ASSERT_NE (parsed, nullptr);
            const auto direct = juce::parseXML (juce::String::fromUTF8 (text.data(), (int) text.size()));
            EXPECT_TRUE (parsed->isEquivalentTo (direct.get(), false)); // only a gate in front of the framework
        }
    }
    EXPECT_TRUE (accepted ("<A/>\0trailing bytes after a zero are not text"));
    EXPECT_TRUE (accepted ("<PARAM value=\"1.5e-123456789\" name=\"Take e1234567890\"/>"));
}

TEST (UntrustedXml, RefusesWhatItCannotVouchFor)
{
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
        "<1A/>",
        "<PARAM value=\"1e30047483647\"/>",
        "<PARAM value=\" -2.5E+1234567890\"/>",
        // Found by fuzzing: sent the framework's reader into an endless loop.
        "<kqpreset format=\"9\" plugin=\"Other\"><loaded><PARloaded><?xml ve</kqprsion=\"1.0\" "
        "encoding=\"UTF-8\"?>\n\nKQPRESET format=\"1\" name=\"Full\">\n  <LOADED>\n    <P>ARAM id=\"thresh",
    };
    for (const auto& text : rows)
    {
        EXPECT_FALSE (accepted (text)) << text;
        EXPECT_EQ (vsim::parseUntrustedXml (text.data(), text.size()), nullptr);
    }

    std::string deep;
    for (int i = 0; i < 64; ++i)
        deep += "<A>";
    for (int i = 0; i < 64; ++i)
        deep += "</A>";
    EXPECT_TRUE (accepted (deep));
    EXPECT_FALSE (accepted ("<A>" + deep + "</A>"));
}
