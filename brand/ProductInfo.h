#pragma once

// What the product card shows: the product's name, version, maker, tagline, footer and
// links, with the lookup of an installed manual.

#include <juce_core/juce_core.h>

#include <vector>

namespace kq
{
struct ProductInfo
{
    struct Link
    {
        juce::String label;  // first line of the row, drawn upper-cased
        juce::String detail; // second line and tooltip
        juce::URL url;       // opened in the browser when no file applies; may be empty
        juce::File file;     // opened when it exists as a file; may be the empty file
    };

    juce::String name;
    juce::String version;
    juce::String company;
    juce::String tagline;
    juce::String footer;
    std::vector<Link> links;
};

/** The maker's web address (the project's company website) and the same without its
    scheme, as shown to the user. */
juce::URL makerWebAddress();
juce::String makerWebAddressText();

/** The card's content for a product: the maker's website, then the installed manual
    (or where to download it). The manual is looked for once, here. */
ProductInfo makeProductInfo (juce::String name, juce::String version, juce::String tagline);

/** Where an installed manual is looked for: <data>/Brindlecote/<product> in the
    machine-wide application data folder, else in the user's; the first of the two when
    neither exists. */
juce::File manualFolder (const juce::String& productName);

/** The same choice among the given application data folders, in order. */
juce::File manualFolder (const juce::String& productName, const juce::Array<juce::File>& dataFolders);

/** The file directly in a folder whose name matches a wildcard (ignoring case) and
    whose full path sorts last ignoring case; hidden files and "._" files are skipped.
    The empty file when there is none or the folder does not exist. */
juce::File lastMatchingFile (const juce::File& folder, const juce::String& wildcard);
} // namespace kq
