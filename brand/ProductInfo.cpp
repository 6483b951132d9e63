/*
 * Builds the card's content and finds an installed manual. makeProductInfo sets the maker fields
 * and always adds a Website link. It then adds a Manual link that points to the last-sorting PDF
 * in the manual folder or, when there is none, back to the website. manualFolder picks the first
 * existing candidate among the data folders, and lastMatchingFile looks only at that folder's own
 * files, not its subfolders.
 */
#include "brand/ProductInfo.h"

#include "support/UserFolders.h"

#include <algorithm>

namespace kq
{
namespace
{
const juce::String makerName ("Brindlecote");
} // namespace

// Taken from the project's manufacturer website setting, a build-time macro.
juce::URL makerWebAddress() { return juce::URL (JucePlugin_ManufacturerWebsite); }

juce::String makerWebAddressText()
{
    return juce::String (JucePlugin_ManufacturerWebsite)
        .fromFirstOccurrenceOf ("://", false, false)
        .trimCharactersAtEnd ("/");
}

ProductInfo makeProductInfo (juce::String name, juce::String version, juce::String tagline)
{
    ProductInfo info;
    info.company = makerName;
    info.footer = juce::String (juce::CharPointer_UTF8 ("\xc2\xa9 ")) + makerName;
    info.links.push_back ({ "Website", makerWebAddressText(), makerWebAddress(), {} });

    // The manual is looked up only when the info is built, so a manual installed later shows only
    // the next time this is called.
    const auto manual = lastMatchingFile (manualFolder (name), "*.pdf");
    if (manual.existsAsFile())
        info.links.push_back ({ "Manual", manual.getFileName(), {}, manual });
    else
        info.links.push_back ({ "Manual", "Download from " + makerWebAddressText(), makerWebAddress(), {} });

    info.name = std::move (name);
    info.version = std::move (version);
    info.tagline = std::move (tagline);
    return info;
}

juce::File manualFolder (const juce::String& productName)
{
    // The machine-wide folder is tried before the user's configuration folder.
    return manualFolder (productName, { juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory),
                                        support::userConfigFolder() });
}

juce::File manualFolder (const juce::String& productName, const juce::Array<juce::File>& dataFolders)
{
    juce::Array<juce::File> candidates;
    for (const auto& folder : dataFolders)
        candidates.add (folder.getChildFile (makerName).getChildFile (productName));

    for (const auto& candidate : candidates)
        if (candidate.isDirectory())
            return candidate;
    // Even when no candidate exists, the first one is returned so callers still get a path;
    // lastMatchingFile then finds no file there.
    return candidates.isEmpty() ? juce::File() : candidates.getFirst();
}

juce::File lastMatchingFile (const juce::File& folder, const juce::String& wildcard)
{
    if (! folder.isDirectory())
        return {};

    juce::Array<juce::File> matches;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
    {
        const auto file = entry.getFile();
        const auto name = file.getFileName();
        // The wildcard match ignores case, so "*.pdf" also matches "Guide.PDF".
        if (name.matchesWildcard (wildcard, true) && ! name.startsWith ("._") && ! file.isHidden())
            matches.add (file);
    }

    // Ignoring case, as on the maker's other platform, so that both list alike; the
    // case decides only between names that are otherwise equal.
    const auto sortsBefore = [] (const juce::File& a, const juce::File& b)
    {
        const auto& pa = a.getFullPathName();
        const auto& pb = b.getFullPathName();
        const int order = pa.compareIgnoreCase (pb);
        // "b.pdf" sorts after "A.pdf". "Manual.pdf" and "manual.pdf" tie ignoring case, and the
        // plain comparison then breaks the tie.
        return order != 0 ? order < 0 : pa < pb;
    };
    const auto last = std::max_element (matches.begin(), matches.end(), sortsBefore);
    return last == matches.end() ? juce::File() : *last;
}
} // namespace kq
