#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace vsim
{
// JUCE's XML reader trusts its input: it reads past the end of malformed UTF-8
// and loops for ever on some malformed documents. Text from outside (a host's
// state blob, a preset file) goes through here instead: it is parsed only when it
// is well-formed XML of the plain kind that JUCE writes (an optional declaration,
// comments, elements with quoted attributes, text with entity references), at
// most 64 elements deep, with no attribute that reads as a number with an
// exponent of more than nine digits (the framework would overflow reading it).
// The text ends at its first zero byte, as JUCE reads it.
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const char* text, size_t numBytes);

bool isPlainWellFormedXml (const char* text, size_t numBytes);

// A property read back from such a tree holds text: its number, when that is finite.
std::optional<double> readFiniteNumber (const juce::var& value);
} // namespace vsim
