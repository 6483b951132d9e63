// Our own art (the embedded images): the committed files in resources/ are
// what tools/artgen renders, at the sizes of the table, and the backplate repeats
// without seams where buildBackground widens and heightens it.

#include "editor/Backplate.h"
#include "support/Typefaces.h"
#include "tools/artgen/ArtRenderer.h"
#include "tools/artgen/Preview.h"
#include "tests/editor/EditorTestSupport.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using edtest::luminance;

namespace
{
juce::Image embedded (const juce::String& fileName)
{
    const auto resourceName = fileName.replaceCharacter ('.', '_');
    int size = 0;
    const auto* data = BinaryData::getNamedResource (resourceName.toRawUTF8(), size);
    if (data == nullptr)
        return {};
    return juce::ImageFileFormat::loadFrom (data, (size_t) size);
}

/** The image after a trip through PNG, as the committed file holds it. */
juce::Image throughPng (const juce::Image& image)
{
    juce::PNGImageFormat png;
    juce::MemoryOutputStream out;
    if (! png.writeImageToStream (image, out))
        return {};
    return juce::ImageFileFormat::loadFrom (out.getData(), out.getDataSize());
}

juce::Typeface::Ptr logoFace() { return ksv::typefaces::get (ksv::typefaces::Face::sansBlack); }
} // namespace

TEST (Art, EveryImageIsEmbeddedAtItsSizeWithAlpha)
{
    ASSERT_EQ (artgen::assets().size(), 10u);
    for (const auto& asset : artgen::assets())
    {
        const auto image = embedded (asset.fileName);
        ASSERT_TRUE (image.isValid()) << asset.fileName;
        EXPECT_EQ (image.getWidth(), asset.width) << asset.fileName;
        EXPECT_EQ (image.getHeight(), asset.height) << asset.fileName;
        EXPECT_TRUE (image.hasAlphaChannel()) << asset.fileName;
    }
    EXPECT_EQ (artgen::renderLogo (logoFace()).getWidth(), 866);
    EXPECT_EQ (artgen::renderBackplate (logoFace()).getHeight(), 914);
}

TEST (Art, CommittedFilesAreWhatTheGeneratorRenders)
{
    // Run tools/artgen (vantory_artgen) and commit its output after changing the renderer.
    for (const auto& asset : artgen::assets())
    {
        const auto committed = embedded (asset.fileName);
        const auto rendered = throughPng (artgen::render (asset.fileName, logoFace()));
        ASSERT_TRUE (committed.isValid()) << asset.fileName;
        ASSERT_TRUE (rendered.isValid()) << asset.fileName;
        ASSERT_EQ (rendered.getBounds(), committed.getBounds()) << asset.fileName;

        // The same pixels, allowing for a rounding step in a few of them (another
        // compiler's float code may round an edge pixel the other way).
        int differing = 0, worst = 0;
        const juce::Image::BitmapData a (committed, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData b (rendered, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < committed.getHeight(); ++y)
            for (int x = 0; x < committed.getWidth(); ++x)
            {
                const auto p = a.getPixelColour (x, y), q = b.getPixelColour (x, y);
                const int d = std::max ({ std::abs ((int) p.getRed() - (int) q.getRed()),
                                          std::abs ((int) p.getGreen() - (int) q.getGreen()),
                                          std::abs ((int) p.getBlue() - (int) q.getBlue()),
                                          std::abs ((int) p.getAlpha() - (int) q.getAlpha()) });
                if (d > 0)
                    ++differing;
                worst = std::max (worst, d);
            }
        EXPECT_LE (worst, 3) << asset.fileName << ": regenerate resources/ with vantory_artgen";
        EXPECT_LE (differing, committed.getWidth() * committed.getHeight() / 1000) << asset.fileName;
    }
}

TEST (Art, CapFaceFillsItsCentredRectangle)
{
    // On a scale where the image is 93.28 units tall, the cap is 58.08 units tall and
    // 102.08 (wide) or 58.08 (square) units wide, centred.
    for (const bool wide : { false, true })
        for (const bool lit : { false, true })
            for (const bool down : { false, true })
            {
                const auto image = artgen::renderCap (wide, lit, down);
                const float t = (float) image.getHeight() / 93.28f;
                const float cw = (wide ? 102.08f : 58.08f) * t, ch = 58.08f * t;
                const float cx = (float) image.getWidth() / 2.0f - cw / 2.0f,
                            cy = (float) image.getHeight() / 2.0f - ch / 2.0f;
                const int midX = image.getWidth() / 2, midY = image.getHeight() / 2;
                const auto what =
                    juce::String (wide ? "wide" : "square") + (lit ? " lit" : " off") + (down ? " down" : " up");

                // Opaque along the cap's middle row and column, from edge to edge...
                for (int x = (int) std::ceil (cx) + 1; x < (int) std::floor (cx + cw) - 1; ++x)
                    ASSERT_EQ (image.getPixelAt (x, midY).getAlpha(), 255) << what << " x " << x;
                for (int y = (int) std::ceil (cy) + 1; y < (int) std::floor (cy + ch) - 1; ++y)
                    ASSERT_EQ (image.getPixelAt (midX, y).getAlpha(), 255) << what << " y " << y;
                // ...and not opaque just beyond it (only the soft shadow is there).
                EXPECT_LT (image.getPixelAt ((int) cx - 3, midY).getAlpha(), 230) << what;
                EXPECT_LT (image.getPixelAt ((int) (cx + cw) + 3, midY).getAlpha(), 230) << what;
                EXPECT_LT (image.getPixelAt (midX, (int) cy - 3).getAlpha(), 230) << what;
                EXPECT_EQ (image.getPixelAt (2, 2).getAlpha(), 0) << what;

                // A light face for the dark label; amber when lit.
                const auto face = image.getPixelAt (midX, midY);
                EXPECT_GT (luminance (face), 0.55f) << what;
                if (lit)
                    EXPECT_GT ((int) face.getRed() - (int) face.getBlue(), 50) << what;
                else
                    EXPECT_LT (std::abs ((int) face.getRed() - (int) face.getBlue()), 30) << what;
            }
}

TEST (Art, CapMiddleIsUniformAlongXSoTheStretchedSliceKeepsIt)
{
    // The lamp button stretches the columns between the two end slices; the wide cap's
    // middle must not change along x there.
    const auto image = artgen::renderCap (true, true, false);
    const float t = (float) image.getHeight() / 93.28f;
    const float cw = 102.08f * t, ch = 58.08f * t, cx = (float) image.getWidth() / 2.0f - cw / 2.0f;
    const float se = std::min (cw / 2.0f - 2.0f, 0.48f * ch);
    const int x0 = (int) std::ceil (cx + se), x1 = (int) std::floor (cx + cw - se);
    int worst = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = x0 + 1; x < x1; ++x)
        {
            const auto p = image.getPixelAt (x, y), q = image.getPixelAt (x0, y);
            worst = std::max ({ worst, std::abs ((int) p.getRed() - (int) q.getRed()),
                                std::abs ((int) p.getGreen() - (int) q.getGreen()),
                                std::abs ((int) p.getBlue() - (int) q.getBlue()) });
        }
    EXPECT_LE (worst, 12); // the plastic grain only
}

TEST (Art, LogoIsALightWordMarkOnTransparency)
{
    const auto logo = embedded ("ksv_logo.png");
    ASSERT_TRUE (logo.isValid());
    int opaque = 0, brightest = 0;
    juce::Rectangle<int> inked;
    for (int y = 0; y < logo.getHeight(); ++y)
        for (int x = 0; x < logo.getWidth(); ++x)
        {
            const auto c = logo.getPixelAt (x, y);
            if (c.getAlpha() > 128)
            {
                ++opaque;
                brightest = std::max (brightest, (int) std::max ({ c.getRed(), c.getGreen(), c.getBlue() }));
                inked = inked.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : inked.getUnion ({ x, y, 1, 1 });
            }
        }
    EXPECT_EQ (brightest, 255);
    EXPECT_GT (opaque, logo.getWidth() * logo.getHeight() / 10);
    EXPECT_EQ (logo.getPixelAt (0, 0).getAlpha(), 0);
    // Fills most of its box, inside a margin.
    EXPECT_GT (inked.getWidth(), 800);
    EXPECT_GT (inked.getHeight(), 200);
    EXPECT_GE (inked.getX(), 4);
    EXPECT_LE (inked.getRight(), logo.getWidth() - 4);
}

namespace
{
/** Mean absolute luminance step between two columns (or rows), in 8-bit levels. */
double meanStep (const juce::Image& image, bool columns, int a, int b, int from, int to)
{
    double sum = 0.0;
    for (int i = from; i < to; ++i)
    {
        const auto p = columns ? image.getPixelAt (a, i) : image.getPixelAt (i, a);
        const auto q = columns ? image.getPixelAt (b, i) : image.getPixelAt (i, b);
        sum += std::abs (luminance (p) - luminance (q)) * 255.0;
    }
    return sum / (double) (to - from);
}
} // namespace

TEST (Art, BackplateRepeatsWithoutVisibleSeams)
{
    const auto backplate = embedded ("vantory_backplate.png");
    ASSERT_TRUE (backplate.isValid());
    EXPECT_TRUE (backplate.getPixelAt (backplate.getWidth() / 2, backplate.getHeight() / 2).isOpaque());

    const auto background = widenBackplate (backplate);
    ASSERT_EQ (background.getWidth(), 1622);
    ASSERT_EQ (background.getHeight(), 975);

    // The places where a repeated strip meets what it was not next to in the backplate:
    // columns 643 (after a 184-px tile) and 765 (after the 122-px one), rows 801 (after
    // a 37-px tile) and 825 (after the 24-px one). The step across each must be no
    // larger than between ordinary neighbours nearby (the grain), plus a little.
    auto typical = [&] (bool columns, int centre, int from, int to)
    {
        double sum = 0.0;
        int n = 0;
        for (int c = centre - 40; c <= centre + 40; c += 4)
        {
            sum += meanStep (background, columns, c - 1, c, from, to);
            ++n;
        }
        return sum / n;
    };

    for (const int seam : { 643, 765 })
    {
        const double step = meanStep (background, true, seam - 1, seam, 0, background.getHeight());
        const double usual = typical (true, seam, 0, background.getHeight());
        EXPECT_LT (step, usual * 1.25 + 0.3) << "column seam " << seam;
    }
    for (const int seam : { 801, 825 })
    {
        const double step = meanStep (background, false, seam - 1, seam, 0, background.getWidth());
        const double usual = typical (false, seam, 0, background.getWidth());
        EXPECT_LT (step, usual * 1.25 + 0.3) << "row seam " << seam;
    }
}

TEST (Art, BackplateIsADarkPanel)
{
    const auto backplate = embedded ("vantory_backplate.png");
    ASSERT_TRUE (backplate.isValid());
    double sum = 0.0;
    int n = 0;
    for (int y = 0; y < backplate.getHeight(); y += 7)
        for (int x = 0; x < backplate.getWidth(); x += 7)
        {
            sum += luminance (backplate.getPixelAt (x, y));
            ++n;
        }
    const double mean = sum / n;
    EXPECT_GT (mean, 0.04);
    EXPECT_LT (mean, 0.20);
}

// The editor paints the widened backplate stretched into its 1060 x 640 window, at about
// two thirds of its pixels: the lettering under the knob row must read there, at 1x and
// at 2x. The pictures stay in the build folder for a look by eye.
TEST (Art, BackplateLetteringReadsAtTheWindowsSize)
{
    const auto background = widenBackplate (embedded ("vantory_backplate.png"));
    ASSERT_TRUE (background.isValid());

    for (const int scale : { 1, 2 })
    {
        juce::Image window (juce::Image::ARGB, 1060 * scale, 640 * scale, true, juce::SoftwareImageType());
        {
            juce::Graphics g (window);
            g.addTransform (juce::AffineTransform::scale ((float) scale));
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            g.drawImage (background, { 0.0f, 0.0f, 1060.0f, 640.0f }, juce::RectanglePlacement::stretchToFit);
        }

        // The maker's name on the left and the product line on the right, between the
        // knob bay and the plate's lower edge.
        for (const auto area : { juce::Rectangle<int> (50, 600, 250, 36), juce::Rectangle<int> (620, 600, 390, 36) })
        {
            const auto pixels = area * scale;
            std::vector<float> levels;
            for (int y = pixels.getY(); y < pixels.getBottom(); ++y)
                for (int x = pixels.getX(); x < pixels.getRight(); ++x)
                    levels.push_back (luminance (window.getPixelAt (x, y)));
            std::nth_element (levels.begin(), levels.begin() + (long) levels.size() / 2, levels.end());
            const float plate = levels[levels.size() / 2];

            // Rows that hold ink well above the plate: as many as the letters are tall.
            int inkRows = 0;
            float peak = 0.0f;
            for (int y = pixels.getY(); y < pixels.getBottom(); ++y)
            {
                float rowPeak = 0.0f;
                for (int x = pixels.getX(); x < pixels.getRight(); ++x)
                    rowPeak = std::max (rowPeak, luminance (window.getPixelAt (x, y)));
                inkRows += rowPeak > plate + 0.25f ? 1 : 0;
                peak = std::max (peak, rowPeak);
            }
            EXPECT_GE (inkRows, 6 * scale) << area.toString() << " at " << scale << "x";
            EXPECT_GT (peak - plate, 0.4f) << area.toString() << " at " << scale << "x";
        }

        const auto file = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                              .getSiblingFile ("backplate_window_" + juce::String (scale) + "x.png");
        juce::FileOutputStream out (file);
        out.setPosition (0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream (window, out);
    }
}
