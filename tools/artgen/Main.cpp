// vantory_artgen: renders the editor's art (tools/artgen/ArtRenderer.h) into a folder.
//
//   vantory_artgen [output folder]      (default: the source tree's resources/)
//   vantory_artgen --preview file.png   (the art in place in a 1060 x 640 window, to look at)
//
// Run it after changing the renderer and commit the PNGs it writes; tests/editor
// checks that the committed files are what the renderer draws.

#include "tools/artgen/ArtRenderer.h"
#include "tools/artgen/Preview.h"

#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    const bool preview = argc > 2 && juce::String (argv[1]) == "--preview";
    const juce::File folder (preview    ? juce::File()
                             : argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                                        : juce::File (VANTORY_ARTGEN_DEFAULT_OUTPUT));
    if (! preview && ! folder.createDirectory())
    {
        std::fprintf (stderr, "cannot create %s\n", folder.getFullPathName().toRawUTF8());
        return 1;
    }

    juce::MemoryBlock fontData;
    if (! juce::File (VANTORY_ARTGEN_LOGO_FONT).loadFileAsData (fontData))
    {
        std::fprintf (stderr, "cannot read %s\n", VANTORY_ARTGEN_LOGO_FONT);
        return 1;
    }
    const auto face = juce::Typeface::createSystemTypefaceFor (fontData.getData(), fontData.getSize());

    if (preview)
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]);
        juce::PNGImageFormat png;
        juce::MemoryOutputStream out;
        const auto ok = png.writeImageToStream (artgen::renderPreview (face), out) &&
                        file.replaceWithData (out.getData(), out.getDataSize());
        return ok ? 0 : 1;
    }

    for (const auto& asset : artgen::assets())
    {
        const auto image = artgen::render (asset.fileName, face);
        const auto file = folder.getChildFile (asset.fileName);
        juce::PNGImageFormat png;
        juce::MemoryOutputStream out;
        if (! image.isValid() || ! png.writeImageToStream (image, out) ||
            ! file.replaceWithData (out.getData(), out.getDataSize()))
        {
            std::fprintf (stderr, "cannot write %s\n", file.getFullPathName().toRawUTF8());
            return 1;
        }
        std::printf ("%s  %d x %d  %d bytes\n", file.getFullPathName().toRawUTF8(), image.getWidth(), image.getHeight(),
                     (int) out.getDataSize());
    }
    return 0;
}
