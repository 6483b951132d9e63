#include "support/UntrustedXml.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace support
{
namespace
{
// Far beyond anything our files hold (a state has some 25 elements, none with more than
// ten attributes) and small enough that the framework, whose attribute and name look-ups
// walk lists, builds and reads any tree within them in a few milliseconds.
constexpr size_t maxDepth = 64;
constexpr int maxElements = 1024;
constexpr int maxAttributesPerElement = 256;
constexpr int maxAttributes = 4096;

bool isNameStart (char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':'; }
bool isNameChar (char c) { return isNameStart (c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }
bool isSpace (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The framework reads a number's exponent into an int without an overflow check, so
// text that it reads as a number must not carry more than nine exponent digits. The
// walk is the framework's own: its white space, a sign, digits with at most one
// point, then the exponent.
bool hasOverlongExponent (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    if (*p == '+' || *p == '-')
        ++p;
    bool mantissa = false, point = false;
    for (;; ++p)
    {
        if (p.isDigit())
            mantissa = true;
        else if (*p == '.' && ! point)
            point = true;
        else
            break;
    }
    if (! mantissa || (*p != 'e' && *p != 'E'))
        return false;
    ++p;
    if (*p == '+' || *p == '-')
        ++p;
    int digits = 0;
    for (; p.isDigit(); ++p)
        ++digits;
    return digits > 9;
}

// The character a reference's body (between '&' and ';') stands for: one of XML's five
// names, or a decimal or hexadecimal character number of no more digits than the
// framework reads. The number must be a character's, from 1 to 0x10ffff: the framework
// would end the text at a zero, and write a larger one as bytes that its own reader
// takes for other characters, digits included. Anything else is no reference the
// scanner vouches for.
std::optional<juce::juce_wchar> referencedCharacter (std::string_view body)
{
    if (body == "amp")
        return '&';
    if (body == "lt")
        return '<';
    if (body == "gt")
        return '>';
    if (body == "quot")
        return '"';
    if (body == "apos")
        return '\'';
    if (body.size() < 2 || body[0] != '#')
        return std::nullopt;

    const bool hex = body[1] == 'x';
    const auto digits = body.substr (hex ? 2 : 1);
    if (digits.empty() || digits.size() > (hex ? 8 : 10))
        return std::nullopt;
    juce::uint64 code = 0;
    for (const char c : digits)
    {
        const int digit = hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) c)
                              : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (digit < 0)
            return std::nullopt;
        code = code * (hex ? 16 : 10) + (juce::uint64) digit;
    }
    if (code == 0 || code > 0x10ffff)
        return std::nullopt;
    return (juce::juce_wchar) code;
}

// An attribute's value as the framework decodes it: the raw text with each reference
// replaced by its character. The references have been checked already.
juce::String decodedValue (std::string_view raw)
{
    juce::String value;
    size_t pos = 0;
    while (pos < raw.size())
    {
        if (raw[pos] == '&')
        {
            const auto end = raw.find (';', pos);
            value << *referencedCharacter (raw.substr (pos + 1, end - pos - 1));
            pos = end + 1;
        }
        else
        {
            const auto end = std::min (raw.find ('&', pos), raw.size());
            value.appendCharPointer (juce::CharPointer_UTF8 (raw.data() + pos),
                                     juce::CharPointer_UTF8 (raw.data() + end));
            pos = end;
        }
    }
    return value;
}

// A linear scan over the document; every branch consumes input or fails.
class Scanner
{
public:
    explicit Scanner (std::string_view textToScan) : text (textToScan) {}

    bool document()
    {
        skipSpace();
        if (startsWith ("<?xml") && ! skipPast ("?>"))
            return false;
        if (! misc() || ! startsWith ("<") || ! element())
            return false;
        return misc() && pos == text.size();
    }

private:
    // Whitespace and comments between the top-level parts.
    bool misc()
    {
        for (;;)
        {
            skipSpace();
            if (! startsWith ("<!--"))
                return true;
            if (! skipPast ("-->"))
                return false;
        }
    }

    bool element()
    {
        std::vector<std::string_view> open;
        do
        {
            if (startsWith ("<!--"))
            {
                if (! skipPast ("-->"))
                    return false;
            }
            else if (startsWith ("</"))
            {
                pos += 2;
                const auto name = readName();
                skipSpace();
                if (name.empty() || open.empty() || open.back() != name || ! consume ('>'))
                    return false;
                open.pop_back();
            }
            else if (startsWith ("<"))
            {
                if (++elements > maxElements)
                    return false;
                ++pos;
                const auto name = readName();
                if (name.empty() || ! attributes())
                    return false;
                if (startsWith ("/>"))
                    pos += 2;
                else if (consume ('>'))
                {
                    if (open.size() >= maxDepth)
                        return false;
                    open.push_back (name);
                }
                else
                    return false;
            }
            else if (! characters())
                return false;
        } while (! open.empty());
        return true;
    }

    bool attributes()
    {
        for (int count = 0;; ++count)
        {
            const size_t before = pos;
            skipSpace();
            if (startsWith ("/>") || startsWith (">"))
                return true;
            if (pos == before || readName().empty())
                return false; // attributes are separated by white space
            if (count == maxAttributesPerElement || ++attributeCount > maxAttributes)
                return false;
            skipSpace();
            if (! consume ('='))
                return false;
            skipSpace();
            if (pos >= text.size() || (text[pos] != '"' && text[pos] != '\''))
                return false;
            const char quote = text[pos++];
            const size_t start = pos;
            bool mayHoldExponent = false; // an 'e' or 'E', or a reference that may stand for one
            while (pos < text.size() && text[pos] != quote)
            {
                const char c = text[pos];
                if (c == '<')
                    return false;
                mayHoldExponent = mayHoldExponent || c == 'e' || c == 'E' || c == '&';
                if (c != '&')
                    ++pos;
                else if (! reference())
                    return false;
            }
            // Every attribute may be read as a number later: by our readers, and by the
            // framework's parameter tree when it restores parameter values.
            if (mayHoldExponent && hasOverlongExponent (decodedValue (text.substr (start, pos - start))))
                return false;
            if (! consume (quote))
                return false;
        }
    }

    // Text up to the next tag; at least one character.
    bool characters()
    {
        const size_t before = pos;
        while (pos < text.size() && text[pos] != '<')
        {
            if (text[pos] == '&')
            {
                if (! reference())
                    return false;
            }
            else
                ++pos;
        }
        return pos > before && pos < text.size();
    }

    bool reference()
    {
        const size_t end = text.find (';', pos);
        if (end == std::string_view::npos || end - pos > 12)
            return false;
        const auto body = text.substr (pos + 1, end - pos - 1);
        pos = end + 1;
        return referencedCharacter (body).has_value();
    }

    std::string_view readName()
    {
        const size_t start = pos;
        if (pos < text.size() && isNameStart (text[pos]))
            while (++pos < text.size() && isNameChar (text[pos]))
            {
            }
        return text.substr (start, pos - start);
    }

    bool startsWith (std::string_view s) const { return text.substr (pos, s.size()) == s; }
    bool consume (char c)
    {
        if (pos >= text.size() || text[pos] != c)
            return false;
        ++pos;
        return true;
    }
    bool skipPast (std::string_view s)
    {
        const size_t end = text.find (s, pos);
        if (end == std::string_view::npos)
            return false;
        pos = end + s.size();
        return true;
    }
    void skipSpace()
    {
        while (pos < text.size() && isSpace (text[pos]))
            ++pos;
    }

    std::string_view text;
    size_t pos = 0;
    int elements = 0, attributeCount = 0;
};
} // namespace

bool isPlainWellFormedXml (const char* text, size_t numBytes)
{
    if (text == nullptr)
        return false;
    numBytes = strnlen (text, numBytes);
    if (numBytes > (size_t) std::numeric_limits<int>::max() ||
        ! juce::CharPointer_UTF8::isValidString (text, (int) numBytes))
        return false;
    return Scanner ({ text, numBytes }).document();
}

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const char* text, size_t numBytes)
{
    if (! isPlainWellFormedXml (text, numBytes))
        return {};
    return juce::parseXML (juce::String::fromUTF8 (text, (int) strnlen (text, numBytes)));
}

std::optional<double> readFiniteNumber (const juce::var& value)
{
    if (value.isString() && hasOverlongExponent (value.toString()))
        return std::nullopt;
    const auto number = (double) value;
    return std::isfinite (number) ? std::optional<double> (number) : std::nullopt;
}
} // namespace support
