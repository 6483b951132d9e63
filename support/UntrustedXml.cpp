#include "support/UntrustedXml.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

namespace support
{
namespace
{
constexpr size_t maxDepth = 64;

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

// Every attribute may be read as a number later: by our readers, and by the
// framework's parameter tree when it restores parameter values.
bool anyAttributeHasOverlongExponent (const juce::XmlElement& root)
{
    std::vector<const juce::XmlElement*> pending { &root };
    while (! pending.empty())
    {
        const auto* element = pending.back();
        pending.pop_back();
        for (int i = 0; i < element->getNumAttributes(); ++i)
            if (hasOverlongExponent (element->getAttributeValue (i)))
                return true;
        for (const auto* child : element->getChildIterator())
            pending.push_back (child);
    }
    return false;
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
        for (;;)
        {
            const size_t before = pos;
            skipSpace();
            if (startsWith ("/>") || startsWith (">"))
                return true;
            if (pos == before || readName().empty())
                return false; // attributes are separated by white space
            skipSpace();
            if (! consume ('='))
                return false;
            skipSpace();
            if (pos >= text.size() || (text[pos] != '"' && text[pos] != '\''))
                return false;
            const char quote = text[pos++];
            while (pos < text.size() && text[pos] != quote)
            {
                if (text[pos] == '<')
                    return false;
                if (text[pos] != '&')
                    ++pos;
                else if (! reference())
                    return false;
            }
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

    // &name; or &#digits; or &#xhex;
    bool reference()
    {
        const size_t end = text.find (';', pos);
        if (end == std::string_view::npos || end - pos > 12 || end == pos + 1)
            return false;
        const auto body = text.substr (pos + 1, end - pos - 1);
        bool ok = true;
        if (body[0] == '#')
        {
            const bool hex = body.size() > 1 && body[1] == 'x';
            const auto digits = body.substr (hex ? 2 : 1);
            ok = ! digits.empty();
            for (const char c : digits)
                ok = ok && ((c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))));
        }
        else
            ok = body == "amp" || body == "lt" || body == "gt" || body == "quot" || body == "apos";
        pos = end + 1;
        return ok;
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
    // Checked once the framework has decoded the text: a character reference or
    // unusual white space must not hide an exponent.
    auto xml = juce::parseXML (juce::String::fromUTF8 (text, (int) strnlen (text, numBytes)));
    if (xml == nullptr || anyAttributeHasOverlongExponent (*xml))
        return {};
    return xml;
}

std::optional<double> readFiniteNumber (const juce::var& value)
{
    if (value.isString() && hasOverlongExponent (value.toString()))
        return std::nullopt;
    const auto number = (double) value;
    return std::isfinite (number) ? std::optional<double> (number) : std::nullopt;
}
} // namespace support
