/*
 * Maps the typeface names and styles the theme asks for onto six faces embedded in the binary, and
 * builds fonts from them. faceFor reduces the style to a weight and picks a Face; get indexes a
 * shared array that loadedFaces decodes once from the embedded bytes. makeFont falls back to the
 * framework's own font lookup when the name is not a known one or its face failed to decode.
 */
#include "support/Typefaces.h"

#include <EmbeddedFonts.h>

#include <array>

namespace ksv::typefaces
{
namespace
{
struct EmbeddedFace
{
    const char* data;
    int size;
};

EmbeddedFace embeddedData (Face face)
{
    switch (face)
    {
    case Face::sansRegular:
        return { EmbeddedFonts::InterRegular_otf, EmbeddedFonts::InterRegular_otfSize };
    case Face::sansSemibold:
        return { EmbeddedFonts::InterSemiBold_otf, EmbeddedFonts::InterSemiBold_otfSize };
    case Face::sansBold:
        return { EmbeddedFonts::InterBold_otf, EmbeddedFonts::InterBold_otfSize };
    case Face::sansBlack:
        return { EmbeddedFonts::InterBlack_otf, EmbeddedFonts::InterBlack_otfSize };
    case Face::monoRegular:
        return { EmbeddedFonts::JetBrainsMonoRegular_ttf, EmbeddedFonts::JetBrainsMonoRegular_ttfSize };
    case Face::monoBold:
        return { EmbeddedFonts::JetBrainsMonoBold_ttf, EmbeddedFonts::JetBrainsMonoBold_ttfSize };
    }
    return { nullptr, 0 };
}

// Must equal the number of Face enumerators: loadedFaces casts 0 to numFaces - 1 to Face, and get
// indexes the array by the enum's value.
constexpr int numFaces = 6;

// All six faces are decoded together on first use (thread-safe static initialisation)
// and kept until the module is unloaded.
const std::array<juce::Typeface::Ptr, numFaces>& loadedFaces()
{
    static const auto faces = []
    {
        std::array<juce::Typeface::Ptr, numFaces> result;
        for (int i = 0; i < numFaces; ++i)
        {
            const auto source = embeddedData (static_cast<Face> (i));
            // A face whose data is missing leaves its slot null, so get and resolve return null
            // for it and makeFont falls back.
            if (source.data != nullptr && source.size > 0)
                result[(size_t) i] = juce::Typeface::createSystemTypefaceFor (source.data, (size_t) source.size);
        }
        return result;
    }();
    return faces;
}

enum class Weight
{
    regular,
    semibold,
    bold,
    black
};

Weight weightOf (const juce::String& style)
{
    // Lowercasing and stripping spaces, hyphens and underscores makes "Semi Bold" and "semi-bold"
    // both read "semibold". The order of tests matters: "semibold" contains "bold", so it is
    // tested before bold. For example, "Extra Bold" becomes "extrabold" and reads as bold.
    const auto s = style.toLowerCase().removeCharacters (" -_");
    if (s.contains ("black") || s.contains ("heavy"))
        return Weight::black;
    if (s.contains ("semibold") || s.contains ("demibold"))
        return Weight::semibold;
    if (s.contains ("bold"))
        return Weight::bold;
    return Weight::regular;
}

Face sansFace (Weight weight)
{
    switch (weight)
    {
    case Weight::semibold:
        return Face::sansSemibold;
    case Weight::bold:
        return Face::sansBold;
    case Weight::black:
        return Face::sansBlack;
    case Weight::regular:
        break;
    }
    return Face::sansRegular;
}
} // namespace

juce::Typeface::Ptr get (Face face)
{
    const auto index = static_cast<size_t> (face);
    const auto& faces = loadedFaces();
    // A value outside the enum gives null rather than a read past the array.
    return index < faces.size() ? faces[index] : nullptr;
}

std::optional<Face> faceFor (const juce::String& typefaceName, const juce::String& style)
{
    const auto name = typefaceName.trim().toLowerCase();
    const auto weight = weightOf (style);

    if (name == "segoe ui" || name == "inter")
        return sansFace (weight);

    // The Semibold family: its own bold (and heavier) style is the bold face.
    if (name == "segoe ui semibold" || name == "inter semibold")
        return weight == Weight::bold || weight == Weight::black ? Face::sansBold : Face::sansSemibold;

    if (name == "segoe ui bold" || name == "inter bold")
        return weight == Weight::black ? Face::sansBlack : Face::sansBold;

    if (name == "segoe ui black" || name == "inter black")
        return Face::sansBlack;

    // Only two mono faces exist, so any weight above regular, semibold included, takes the bold
    // one: ("Consolas", "Semibold") gives monoBold.
    if (name == "consolas" || name == "jetbrains mono")
        return weight == Weight::regular ? Face::monoRegular : Face::monoBold;

    return std::nullopt;
}

juce::Typeface::Ptr resolve (const juce::String& typefaceName, const juce::String& style)
{
    if (const auto face = faceFor (typefaceName, style))
        return get (*face);
    return nullptr;
}

juce::Font makeFont (const juce::String& typefaceName, const juce::String& style, float height)
{
    if (auto face = resolve (typefaceName, style))
        return juce::Font (face).withHeight (height);

    // An empty style is passed to the framework as "Regular".
    return juce::Font (typefaceName, style.isNotEmpty() ? style : juce::String ("Regular"), height);
}
} // namespace ksv::typefaces
