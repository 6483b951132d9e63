#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace support
{
// JUCE's XML reader trusts its input: it reads past the end of malformed UTF-8
// and loops for ever on some malformed documents, and its attribute and name look-ups
// walk lists, so that one element with very many attributes takes minutes. Text from
// outside (a host's state blob, a preset file) goes through here instead: it is parsed
// only when it is well-formed XML of the plain kind that JUCE writes (an optional
// declaration, comments, elements with quoted attributes, text with entity references),
// at most 64 elements deep, of at most 1024 elements, 256 attributes on one element and
// 4096 in all, and when no attribute reads as a number with an exponent of more than
// nine digits (the framework would overflow reading it). All of it is checked on the
// text, in one pass, before the framework builds anything. The text ends at its first
// zero byte, as JUCE reads it.
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const char* text, size_t numBytes);

bool isPlainWellFormedXml (const char* text, size_t numBytes);

// The one way in for numbers from outside (a state or preset property, a kit
// manifest field): a number, or text read as the framework reads it. Empty when the
// value is not finite, or is text with an exponent of more than nine digits, which
// the framework's reader would overflow on.
std::optional<double> readFiniteNumber (const juce::var& value);
} // namespace support
