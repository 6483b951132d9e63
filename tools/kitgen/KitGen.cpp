// Renders the knob kit "ksv_knob_scallop_black_nologo": a black scalloped knob with a
// pointer line, one unlit and one lit image per position, a segmented collar ring in
// its all-off and all-on states, and the manifest that describes them.
//
//   ksv_kitgen <folder>     writes <folder>/ksv_knob_scallop_black_nologo/
//
// Everything is drawn with the framework's software renderer, so no display is needed.

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
const char* const kitName = "ksv_knob_scallop_black_nologo";

constexpr int frames = 128;
constexpr int canvasPx = 256;
constexpr int framePx = 200;
constexpr int displayPx = 111;
constexpr int segments = 31;
constexpr float startDeg = -135.0f;
constexpr float endDeg = 135.0f;

constexpr float pi = juce::MathConstants<float>::pi;
constexpr float degrees = pi / 180.0f;

// The light falls from the upper left and stays put while the knob turns.
constexpr float lightAngle = -40.0f * degrees;

const juce::Colour amber (0xffffb060);

juce::Point<float> polar (juce::Point<float> centre, float radius, float angle)
{
    return centre.getPointOnCircumference (radius, angle);
}

// Three box passes in each direction approximate a Gaussian; premultiplied channels
// blur independently.
void blur (juce::Image& image, int radius)
{
    if (radius < 1)
        return;

    const int w = image.getWidth(), h = image.getHeight();
    std::vector<float> channels ((size_t) (w * h * 4));

    {
        juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto* p = reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, y));
                auto* out = &channels[(size_t) ((y * w + x) * 4)];
                out[0] = p->getAlpha();
                out[1] = p->getRed();
                out[2] = p->getGreen();
                out[3] = p->getBlue();
            }
    }

    std::vector<float> line ((size_t) juce::jmax (w, h) * 4);

    const auto pass = [&] (int count, int stride, int lines, int lineStride)
    {
        for (int l = 0; l < lines; ++l)
        {
            auto* base = &channels[(size_t) (l * lineStride * 4)];

            for (int c = 0; c < 4; ++c)
            {
                float sum = 0.0f;

                for (int i = -radius; i <= radius; ++i)
                    sum += base[(size_t) (juce::jlimit (0, count - 1, i) * stride * 4 + c)];

                for (int i = 0; i < count; ++i)
                {
                    line[(size_t) (i * 4 + c)] = sum / (float) (2 * radius + 1);
                    const auto add = juce::jlimit (0, count - 1, i + radius + 1);
                    const auto remove = juce::jlimit (0, count - 1, i - radius);
                    sum += base[(size_t) (add * stride * 4 + c)] - base[(size_t) (remove * stride * 4 + c)];
                }
            }

            for (int i = 0; i < count; ++i)
                for (int c = 0; c < 4; ++c)
                    base[(size_t) (i * stride * 4 + c)] = line[(size_t) (i * 4 + c)];
        }
    };

    for (int repeat = 0; repeat < 3; ++repeat)
    {
        pass (w, 1, h, w);
        pass (h, w, w, 1);
    }

    juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const auto* in = &channels[(size_t) ((y * w + x) * 4)];
            const auto a = (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (in[0]));
            const auto clampTo = [a] (float v)
            { return (juce::uint8) juce::jlimit (0, (int) a, juce::roundToInt (v)); };
            auto* p = reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (x, y));
            p->setARGB (a, clampTo (in[1]), clampTo (in[2]), clampTo (in[3]));
        }
}

juce::Image blank (int size) { return juce::Image (juce::Image::ARGB, size, size, true, juce::SoftwareImageType()); }

juce::Path arcBand (juce::Point<float> centre, float inner, float outer, float from, float to)
{
    juce::Path p;
    p.addCentredArc (centre.x, centre.y, outer, outer, 0.0f, from, to, true);
    p.addCentredArc (centre.x, centre.y, inner, inner, 0.0f, to, from, false);
    p.closeSubPath();
    return p;
}

//==============================================================================
// The collar: a recessed channel with one lamp segment per step of the range.
struct Collar
{
    static constexpr float inner = 106.0f, outer = 116.5f, spanDeg = 6.2f;

    static float segmentAngle (int i)
    {
        return (startDeg + (endDeg - startDeg) * (float) i / (float) (segments - 1)) * degrees;
    }

    static juce::Path segment (juce::Point<float> c, int i, float grow = 0.0f)
    {
        const auto a = segmentAngle (i);
        const auto half = spanDeg * 0.5f * degrees;
        return arcBand (c, inner - grow, outer + grow, a - half, a + half);
    }

    static juce::Image off()
    {
        auto image = blank (canvasPx);
        juce::Graphics g (image);
        const juce::Point<float> c (canvasPx * 0.5f, canvasPx * 0.5f);
        const auto from = segmentAngle (0) - 7.0f * degrees, to = segmentAngle (segments - 1) + 7.0f * degrees;

        // The channel: darker than the plate, lit on its lower lip, shaded on its upper one.
        const auto channel = arcBand (c, inner - 4.0f, outer + 4.0f, from, to);
        g.setColour (juce::Colour (0xff080707));
        g.fillPath (channel);
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.0f), c.x, c.y - outer,
                                                 juce::Colours::white.withAlpha (0.10f), c.x, c.y + outer, false));
        g.strokePath (channel, juce::PathStrokeType (1.0f));

        for (int i = 0; i < segments; ++i)
        {
            const auto path = Collar::segment (c, i);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2e2925), c.x, c.y - outer,
                                                     juce::Colour (0xff1f1b19), c.x, c.y + outer, false));
            g.fillPath (path);
            g.setColour (juce::Colours::black.withAlpha (0.55f));
            g.strokePath (path, juce::PathStrokeType (0.8f));
        }

        return image;
    }

    // The knob lights the collar up to the current value by cutting the all-on image
    // at half a step past the last lit segment. Each lamp's glow therefore keeps to its
    // own step of the ring and fades out before the step ends: wherever the cut falls,
    // there is no glow left to cut, only the dark gap between two lamps.
    static void keepGlowToItsStep (juce::Image& glow, juce::Point<float> c)
    {
        constexpr float step = (endDeg - startDeg) / (float) (segments - 1);
        juce::Image::BitmapData data (glow, juce::Image::BitmapData::readWrite);

        for (int y = 0; y < glow.getHeight(); ++y)
            for (int x = 0; x < glow.getWidth(); ++x)
            {
                // Degrees clockwise from 12 o'clock, as the segment angles are.
                const auto angle = std::atan2 ((float) x + 0.5f - c.x, c.y - ((float) y + 0.5f)) / degrees;
                const auto nearest = juce::jlimit (0, segments - 1, juce::roundToInt ((angle - startDeg) / step));
                const auto off = std::abs (angle - (startDeg + step * (float) nearest));
                const auto t = juce::jlimit (0.0f, 1.0f, (off - 0.3f * spanDeg) / (0.5f * step - 0.3f * spanDeg));
                const auto keep = 1.0f - t * t * (3.0f - 2.0f * t);

                auto* p = reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (x, y));
                p->setARGB ((juce::uint8) juce::roundToInt (p->getAlpha() * keep),
                            (juce::uint8) juce::roundToInt (p->getRed() * keep),
                            (juce::uint8) juce::roundToInt (p->getGreen() * keep),
                            (juce::uint8) juce::roundToInt (p->getBlue() * keep));
            }
    }

    static juce::Image on()
    {
        const juce::Point<float> c (canvasPx * 0.5f, canvasPx * 0.5f);
        auto glow = blank (canvasPx);

        {
            juce::Graphics g (glow);
            g.setColour (amber.withAlpha (0.85f));

            for (int i = 0; i < segments; ++i)
                g.fillPath (Collar::segment (c, i, 1.5f));
        }

        blur (glow, 4);
        keepGlowToItsStep (glow, c);

        auto image = blank (canvasPx);
        juce::Graphics g (image);
        g.drawImageAt (glow, 0, 0);

        for (int i = 0; i < segments; ++i)
        {
            const auto path = Collar::segment (c, i);
            const auto mid = (inner + outer) * 0.5f;
            const auto a = segmentAngle (i);
            const auto p0 = polar (c, inner, a), p1 = polar (c, outer, a);
            juce::ColourGradient lamp (juce::Colour (0xffd9812f), p0.x, p0.y, juce::Colour (0xffe08a38), p1.x, p1.y,
                                       false);
            lamp.addColour (0.5, juce::Colour (0xffffc47e));
            g.setGradientFill (lamp);
            g.fillPath (path);

            const auto core = arcBand (c, mid - 1.6f, mid + 1.6f, a - 2.2f * degrees, a + 2.2f * degrees);
            g.setColour (juce::Colour (0xfffff0d8).withAlpha (0.75f));
            g.fillPath (core);
        }

        return image;
    }
};

//==============================================================================
// The knob: a scalloped black skirt, a raised cap with a spun finish and a pointer
// line across the lip. The skirt turns with the value; the lighting does not.
struct Knob
{
    static constexpr float skirt = 87.0f, scallop = 5.0f, lip = 63.5f, cap = 60.0f;
    // The pointer runs from inside the cap's rim to the skirt's edge and widens outwards:
    // at the editor's size it is about 15 px long and 3 px wide. Its inner end stays clear
    // of the value readout that the editor lays over the cap.
    static constexpr float pointerFrom = 51.0f, pointerTo = 85.5f;
    static constexpr float pointerInnerWidth = 6.4f, pointerOuterWidth = 8.4f;
    static constexpr int flutes = 14;

    juce::Point<float> c { framePx * 0.5f, framePx * 0.5f };
    juce::Image shadow, litGlow, spun;

    Knob()
    {
        shadow = blank (framePx);

        {
            juce::Graphics g (shadow);
            g.setColour (juce::Colours::black.withAlpha (0.8f));
            g.fillEllipse (juce::Rectangle<float> (2.0f * skirt + 4.0f, 2.0f * skirt + 4.0f)
                               .withCentre (c.translated (0.0f, 6.0f)));
        }

        blur (shadow, 5);

        litGlow = blank (framePx);

        {
            juce::Graphics g (litGlow);
            g.setColour (amber);
            g.fillPath (pointer (0.0f, 2.5f));
        }

        blur (litGlow, 4);

        // Concentric machining rings of the cap, varied so they catch the light unevenly.
        spun = blank (framePx);

        {
            juce::Graphics g (spun);
            juce::Random random (7);

            for (float r = 2.0f; r < cap - 1.0f; r += 1.3f)
            {
                g.setColour (juce::Colours::white.withAlpha (0.012f + 0.03f * random.nextFloat()));
                g.drawEllipse (juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (c), 0.7f);
            }
        }
    }

    juce::Path skirtOutline (float rotation) const
    {
        juce::Path p;
        constexpr int steps = 720;

        for (int s = 0; s <= steps; ++s)
        {
            const auto a = 2.0f * pi * (float) s / (float) steps;
            // Narrow concave bites between broad lands; the pointer sits on a land.
            const auto bite = std::pow (0.5f + 0.5f * std::cos ((float) flutes * (a - rotation) + pi), 2.0f);
            const auto point = polar (c, skirt - scallop * bite, a);

            if (s == 0)
                p.startNewSubPath (point);
            else
                p.lineTo (point);
        }

        p.closeSubPath();
        return p;
    }

    /** The pointer at a rotation, its outline moved out (or in, when negative) by grow. */
    juce::Path pointer (float rotation, float grow = 0.0f) const
    {
        const auto inner = 0.5f * pointerInnerWidth + grow, outer = 0.5f * pointerOuterWidth + grow;
        juce::Path p;
        p.startNewSubPath (-inner, -(pointerFrom - grow));
        p.lineTo (-outer, -(pointerTo + grow));
        p.lineTo (outer, -(pointerTo + grow));
        p.lineTo (inner, -(pointerFrom - grow));
        p.closeSubPath();
        p = p.createPathWithRoundedCorners (juce::jmax (0.5f, inner));
        p.applyTransform (juce::AffineTransform::rotation (rotation).translated (c));
        return p;
    }

    juce::Image render (float rotation, bool lit) const
    {
        auto image = blank (framePx);
        juce::Graphics g (image);
        g.drawImageAt (shadow, 0, 0);

        const auto outline = skirtOutline (rotation);

        // Skirt body: satin black, a little lighter towards the light.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3a3a3e), c.x - 30.0f, c.y - 50.0f,
                                                 juce::Colour (0xff040404), c.x + 40.0f, c.y + skirt + 20.0f, true));
        g.fillPath (outline);

        {
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (outline);

            // Each bite is a shallow groove down the skirt: dark in its hollow, with a
            // highlight on the land beside it, both weighted by how it faces the light.
            for (int k = 0; k < flutes; ++k)
            {
                const auto land = rotation + 2.0f * pi * (float) k / (float) flutes;
                const auto hollow = land + pi / (float) flutes;
                const auto facing = std::cos (land - lightAngle);

                const auto h0 = polar (c, lip + 2.0f, hollow), h1 = polar (c, skirt + 2.0f, hollow);
                g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.0f), h0.x, h0.y,
                                                         juce::Colours::black.withAlpha (0.7f), h1.x, h1.y, false));
                g.fillPath (arcBand (c, lip + 1.0f, skirt + 2.0f, hollow - 0.06f, hollow + 0.06f));

                const auto l0 = polar (c, lip + 3.0f, land), l1 = polar (c, skirt - 1.0f, land);
                const auto shine = 0.03f + 0.28f * juce::jmax (0.0f, facing);
                g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (shine * 0.3f), l0.x, l0.y,
                                                         juce::Colours::white.withAlpha (shine), l1.x, l1.y, false));
                g.drawLine ({ l0, l1 }, 1.6f);
            }

            // Soft sheen and shade over the whole skirt.
            g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.10f), c.x - 30.0f, c.y - skirt,
                                                     juce::Colours::black.withAlpha (0.35f), c.x + 30.0f, c.y + skirt,
                                                     false));
            g.fillPath (outline);
        }

        // Edge light on the rim, strongest where it faces the light.
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.6f), c.x - 50.0f, c.y - 70.0f,
                                                 juce::Colours::white.withAlpha (0.0f), c.x + 10.0f, c.y + 10.0f,
                                                 false));
        g.strokePath (outline, juce::PathStrokeType (1.4f));
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.strokePath (outline, juce::PathStrokeType (0.6f));

        // Cap: a shadow under the lip, a bevelled lip, then the spun face.
        const auto circle = [this] (float r) { return juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (c); };
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.drawEllipse (circle (lip + 1.2f), 2.4f);

        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4a4a4d), c.x - 25.0f, c.y - lip,
                                                 juce::Colour (0xff070707), c.x + 25.0f, c.y + lip, false));
        g.fillEllipse (circle (lip));

        juce::Path lipLight;
        lipLight.addCentredArc (c.x, c.y, lip - 1.2f, lip - 1.2f, 0.0f, lightAngle - 1.1f, lightAngle + 1.1f, true);
        g.setColour (juce::Colours::white.withAlpha (0.22f));
        g.strokePath (lipLight,
                      juce::PathStrokeType (1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1b1b1d), c.x, c.y - cap, juce::Colour (0xff0f0f10),
                                                 c.x, c.y + cap, false));
        g.fillEllipse (circle (cap));
        g.drawImageAt (spun, 0, 0);

        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.07f), c.x - 18.0f, c.y - 26.0f,
                                                 juce::Colours::white.withAlpha (0.0f), c.x - 18.0f, c.y + 20.0f,
                                                 true));
        g.fillEllipse (circle (cap));
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.drawEllipse (circle (cap), 0.8f);

        // Pointer: an engraved groove with a filled inlay in it, lit from within when lit.
        g.setColour (juce::Colours::black.withAlpha (0.8f));
        g.fillPath (pointer (rotation, 1.5f));

        if (lit)
        {
            g.drawImageTransformed (litGlow, juce::AffineTransform::rotation (rotation, c.x, c.y));
            g.setColour (juce::Colour (0xffffc98a));
            g.fillPath (pointer (rotation));
            g.setColour (juce::Colour (0xfffff4e4));
            g.fillPath (pointer (rotation, -1.7f));
        }
        else
        {
            g.setColour (juce::Colour (0xffe4ded3));
            g.fillPath (pointer (rotation));
        }

        return image;
    }
};

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}

juce::String manifest()
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("frames", frames);
    object->setProperty ("frame_px", framePx);
    object->setProperty ("canvas_px", canvasPx);
    object->setProperty ("display_px", displayPx);
    object->setProperty ("segments", segments);
    object->setProperty ("start_deg", startDeg);
    object->setProperty ("end_deg", endDeg);
    return juce::JSON::toString (juce::var (object));
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: ksv_kitgen <folder>\n");
        return 2;
    }

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]).getChildFile (kitName);
    const juce::String name (kitName);

    if (! folder.createDirectory())
    {
        std::fprintf (stderr, "ksv_kitgen: cannot create %s\n", folder.getFullPathName().toRawUTF8());
        return 1;
    }

    bool ok = writePng (Collar::off(), folder.getChildFile (name + "_collar_off.png")) &&
              writePng (Collar::on(), folder.getChildFile (name + "_collar_on.png"));

    const Knob knob;

    for (int i = 0; i < frames && ok; ++i)
    {
        const auto rotation = (startDeg + (endDeg - startDeg) * (float) i / (float) (frames - 1)) * degrees;
        const auto index = juce::String (i).paddedLeft ('0', 3);
        ok = writePng (knob.render (rotation, false), folder.getChildFile (name + "_dark_" + index + ".png")) &&
             writePng (knob.render (rotation, true), folder.getChildFile (name + "_lit_" + index + ".png"));
    }

    // The manifest last: a kit whose manifest exists is complete.
    ok = ok && folder.getChildFile (name + ".json").replaceWithText (manifest() + "\n");

    if (! ok)
    {
        std::fprintf (stderr, "ksv_kitgen: cannot write the kit into %s\n", folder.getFullPathName().toRawUTF8());
        return 1;
    }

    return 0;
}
