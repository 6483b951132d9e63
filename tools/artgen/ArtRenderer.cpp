#include "tools/artgen/ArtRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace artgen
{
namespace
{
//==============================================================================
// Deterministic noise.

uint32_t hash (uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

/** A value in [-1, 1) from integer coordinates and a seed. */
float noise2 (int x, int y, uint32_t seed)
{
    const auto h = hash ((uint32_t) x * 0x9e3779b1u ^ hash ((uint32_t) y * 0x85ebca77u ^ hash (seed)));
    return (float) (h >> 8) / (float) (1u << 23) - 1.0f;
}

float noise1 (int x, uint32_t seed) { return noise2 (x, 0x51ed27, seed); }

float smooth (float t) { return t * t * (3.0f - 2.0f * t); }

/** Smooth value noise with the given cell size in pixels, in [-1, 1]. */
float valueNoise (float x, float y, float cell, uint32_t seed)
{
    const float fx = x / cell, fy = y / cell;
    const int ix = (int) std::floor (fx), iy = (int) std::floor (fy);
    const float tx = smooth (fx - (float) ix), ty = smooth (fy - (float) iy);
    const float a = noise2 (ix, iy, seed), b = noise2 (ix + 1, iy, seed);
    const float c = noise2 (ix, iy + 1, seed), d = noise2 (ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float valueNoise1 (float x, float cell, uint32_t seed)
{
    const float fx = x / cell;
    const int ix = (int) std::floor (fx);
    const float t = smooth (fx - (float) ix);
    const float a = noise1 (ix, seed), b = noise1 (ix + 1, seed);
    return a + (b - a) * t;
}

//==============================================================================
// Float image helpers (straight RGBA floats, 0..1).

struct FloatImage
{
    int w = 0, h = 0;
    std::vector<float> r, g, b, a;

    FloatImage (int width, int height)
        : w (width), h (height), r ((size_t) (width * height)), g ((size_t) (width * height)),
          b ((size_t) (width * height)), a ((size_t) (width * height))
    {
    }

    size_t at (int x, int y) const { return (size_t) (y * w + x); }

    juce::Image toImage() const
    {
        juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto i = at (x, y);
                auto q = [] (float v) { return (juce::uint8) juce::jlimit (0, 255, (int) std::lround (v * 255.0f)); };
                data.setPixelColour (x, y, juce::Colour (q (r[i]), q (g[i]), q (b[i]), q (a[i])));
            }
        return image;
    }
};

/** A single-channel coverage mask drawn with JUCE's renderer. */
struct Mask
{
    int w = 0, h = 0;
    std::vector<float> v;

    Mask (int width, int height) : w (width), h (height), v ((size_t) (width * height), 0.0f) {}

    float at (int x, int y) const
    {
        x = juce::jlimit (0, w - 1, x);
        y = juce::jlimit (0, h - 1, y);
        return v[(size_t) (y * w + x)];
    }

    template <typename Draw> static Mask draw (int width, int height, Draw&& drawFn)
    {
        juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        {
            juce::Graphics g (image);
            g.setColour (juce::Colours::white);
            drawFn (g);
        }
        Mask m (width, height);
        juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                m.v[(size_t) (y * width + x)] = data.getPixelColour (x, y).getFloatAlpha();
        return m;
    }

    /** Three box-blur passes (close to a gaussian of the given radius). */
    Mask blurred (float radius) const
    {
        Mask out = *this;
        const int r = std::max (1, (int) std::lround (radius / 1.7f));
        std::vector<float> tmp (v.size());
        for (int pass = 0; pass < 3; ++pass)
        {
            for (int y = 0; y < h; ++y)
            {
                float sum = 0.0f;
                for (int k = -r; k <= r; ++k)
                    sum += out.at (k, y);
                for (int x = 0; x < w; ++x)
                {
                    tmp[(size_t) (y * w + x)] = sum / (float) (2 * r + 1);
                    sum += out.at (x + r + 1, y) - out.at (x - r, y);
                }
            }
            for (int x = 0; x < w; ++x)
            {
                float sum = 0.0f;
                for (int k = -r; k <= r; ++k)
                    sum += tmp[(size_t) (juce::jlimit (0, h - 1, k) * w + x)];
                for (int y = 0; y < h; ++y)
                {
                    out.v[(size_t) (y * w + x)] = sum / (float) (2 * r + 1);
                    sum += tmp[(size_t) (juce::jlimit (0, h - 1, y + r + 1) * w + x)] -
                           tmp[(size_t) (juce::jlimit (0, h - 1, y - r) * w + x)];
                }
            }
        }
        return out;
    }
};

/** Source-over compositing of a colour at a coverage onto a float image. */
void blend (FloatImage& img, size_t i, float cr, float cg, float cb, float alpha)
{
    if (alpha <= 0.0f)
        return;
    alpha = std::min (alpha, 1.0f);
    const float outA = alpha + img.a[i] * (1.0f - alpha);
    if (outA <= 0.0f)
        return;
    auto mix = [&] (float dst, float src) { return (src * alpha + dst * img.a[i] * (1.0f - alpha)) / outA; };
    img.r[i] = mix (img.r[i], cr);
    img.g[i] = mix (img.g[i], cg);
    img.b[i] = mix (img.b[i], cb);
    img.a[i] = outA;
}

void blendMask (FloatImage& img, const Mask& m, juce::Colour c, float alpha = 1.0f)
{
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
        {
            const auto cov = m.v[(size_t) (y * img.w + x)] * alpha * c.getFloatAlpha();
            if (cov > 0.0f)
                blend (img, img.at (x, y), c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), cov);
        }
}

/** Multiplies the colour (not the alpha) of the masked pixels by a factor. */
void shadeMask (FloatImage& img, const Mask& m, float factor)
{
    for (size_t i = 0; i < img.r.size(); ++i)
    {
        const float f = 1.0f + (factor - 1.0f) * m.v[i];
        img.r[i] *= f;
        img.g[i] *= f;
        img.b[i] *= f;
    }
}

juce::Colour lerp (juce::Colour a, juce::Colour b, float t)
{
    return a.interpolatedWith (b, juce::jlimit (0.0f, 1.0f, t));
}

//==============================================================================
// Key caps.

struct CapGeometry
{
    float unit;                 // pixels per design unit (image height / 93.28)
    juce::Rectangle<float> cap; // the cap inside the image
};

CapGeometry capGeometry (int W, int H)
{
    const float t = (float) H / 93.28f;
    const float cw = (W > H ? 102.08f : 58.08f) * t;
    const float ch = 58.08f * t;
    return { t, { (float) W / 2.0f - cw / 2.0f, (float) H / 2.0f - ch / 2.0f, cw, ch } };
}

/** Signed distance from a point to a rounded rectangle (negative inside). */
float roundedRectDistance (float px, float py, juce::Rectangle<float> r, float corner)
{
    const float hx = r.getWidth() / 2.0f, hy = r.getHeight() / 2.0f;
    corner = std::min ({ corner, hx, hy });
    const float qx = std::abs (px - r.getCentreX()) - (hx - corner);
    const float qy = std::abs (py - r.getCentreY()) - (hy - corner);
    const float ox = std::max (qx, 0.0f), oy = std::max (qy, 0.0f);
    return std::sqrt (ox * ox + oy * oy) + std::min (std::max (qx, qy), 0.0f) - corner;
}

float smoothstep (float e0, float e1, float x) { return smooth (juce::jlimit (0.0f, 1.0f, (x - e0) / (e1 - e0))); }

/** Antialiased coverage of a shape from its signed distance. */
float coverage (float sd) { return juce::jlimit (0.0f, 1.0f, 0.5f - sd); }

juce::Image capImage (int W, int H, bool lit, bool down)
{
    const auto geo = capGeometry (W, H);
    const float u = geo.unit;
    const auto cap = geo.cap;

    // Every shape is a rounded rectangle evaluated per pixel from its signed distance,
    // so every shading term is constant along x through the middle of the cap: the lamp
    // button stretches that middle slice without distorting anything.
    const float press = down ? 1.0f : 0.0f;
    const float bezelCorner = 9.0f * u;
    const auto skirt = juce::Rectangle<float> (cap.getX() + 2.5f * u, cap.getY() + (2.3f + 1.3f * press) * u,
                                               cap.getWidth() - 5.0f * u, cap.getHeight() - (4.9f + 0.5f * press) * u);
    const float skirtCorner = 7.4f * u;
    const auto face =
        juce::Rectangle<float> (skirt.getX() + 3.0f * u, skirt.getY() + (1.7f + 0.5f * press) * u,
                                skirt.getWidth() - 6.0f * u, skirt.getHeight() - (7.0f - 2.6f * press) * u);
    const float faceCorner = 5.6f * u;
    const float faceHalf = face.getHeight() / 2.0f;

    const float dim = down ? 0.94f : 1.0f;

    // Colours: warm grey plastic when off, a translucent amber cap lit from behind when lit.
    const auto skirtTop = lit ? juce::Colour (0xffc46d1e) : juce::Colour (0xff7c766e);
    const auto skirtBottom = lit ? juce::Colour (0xff6a3006) : juce::Colour (0xff3b3733);
    const auto faceTop = lit ? juce::Colour (0xffffc46a) : juce::Colour (0xffd3cdc3);
    const auto faceBottom = lit ? juce::Colour (0xffef8c24) : juce::Colour (0xffa69f94);
    const auto lampCore = juce::Colour (0xfffff1cf);

    FloatImage img (W, H);

    for (int y = 0; y < H; ++y)
    {
        for (int x = 0; x < W; ++x)
        {
            const float px = (float) x + 0.5f, py = (float) y + 0.5f;
            const auto i = img.at (x, y);

            // Soft shadow on the panel around the bezel (outside the cap, so the lamp
            // button never draws it; it is there for the image on its own).
            // Inside the cap's rectangle only the bezel is drawn: the lamp button draws that
            // whole rectangle, and a shadow cut off at its edge would show in its corners.
            if (! cap.contains (px, py))
            {
                const float sdShadow = roundedRectDistance (px, py, cap.translated (0.0f, 2.0f * u), bezelCorner);
                blend (img, i, 0.0f, 0.0f, 0.0f, 0.70f * (1.0f - smoothstep (-2.0f * u, 6.0f * u, sdShadow)));
            }

            // The bezel: the dark well that the key sits in.
            const float sdCap = roundedRectDistance (px, py, cap, bezelCorner);
            const float cCap = coverage (sdCap);
            if (cCap <= 0.0f)
                continue;
            blend (img, i, 0.050f, 0.047f, 0.043f, cCap);

            const float ty = juce::jlimit (0.0f, 1.0f, (py - cap.getY()) / cap.getHeight());
            // Its lip catches the light below and is in shade above.
            const float lip = std::exp (-std::pow ((sdCap + 0.75f * u) / (0.45f * u), 2.0f));
            blend (img, i, 0.86f, 0.81f, 0.74f, cCap * lip * (0.04f + 0.24f * smooth (ty)));

            if (lit)
            {
                // Light escaping around the skirt into the well.
                const float sdSkirtOut = roundedRectDistance (px, py, skirt, skirtCorner);
                const float spill = std::exp (-std::max (0.0f, sdSkirtOut) / (1.3f * u));
                blend (img, i, 1.0f, 0.58f, 0.18f, cCap * spill * 0.55f);
            }

            // The skirt: the sides of the key, darker towards the bottom.
            const float sdSkirt = roundedRectDistance (px, py, skirt, skirtCorner);
            const float cSkirt = coverage (sdSkirt);
            if (cSkirt > 0.0f)
            {
                const float ts = juce::jlimit (0.0f, 1.0f, (py - skirt.getY()) / skirt.getHeight());
                auto c = lerp (skirtTop, skirtBottom, smooth (ts));
                // Rounded edge: lighter just inside its outline at the top.
                const float edge = std::exp (-std::pow ((sdSkirt + 0.8f * u) / (0.6f * u), 2.0f)) * (1.0f - ts);
                blend (img, i, c.getFloatRed() * dim, c.getFloatGreen() * dim, c.getFloatBlue() * dim, cSkirt);
                blend (img, i, 1.0f, 0.97f, 0.92f, cSkirt * edge * (lit ? 0.20f : 0.28f));
            }

            // The top face.
            const float sdFace = roundedRectDistance (px, py, face, faceCorner);
            // The face's edge throws a thin dark line onto the skirt just outside it.
            blend (img, i, 0.0f, 0.0f, 0.0f,
                   cSkirt * (1.0f - coverage (sdFace)) * 0.30f * std::exp (-std::max (0.0f, sdFace) / (0.7f * u)));

            const float cFace = coverage (sdFace);
            if (cFace > 0.0f)
            {
                const float tf = juce::jlimit (0.0f, 1.0f, (py - face.getY()) / face.getHeight());
                // Distances to the face's nearest side and nearest top or bottom edge; the
                // shading below is a product of smooth ramps of the two, which stays
                // constant along x through the middle and has no mitre lines.
                const float dx = std::max (0.0f, std::min (px - face.getX(), face.getRight() - px));
                const float dy = std::max (0.0f, std::min (py - face.getY(), face.getBottom() - py));
                auto c = lerp (faceTop, faceBottom, smooth (tf));
                float r = c.getFloatRed(), g = c.getFloatGreen(), b = c.getFloatBlue();

                if (lit)
                {
                    // The lamp behind the diffuser: brightest along a band a little above the
                    // middle, fading to a deeper amber towards the rim.
                    const float across =
                        std::exp (-std::pow ((py - (face.getCentreY() - 0.14f * faceHalf)) / (0.78f * faceHalf), 2.0f));
                    const float along = smoothstep (0.0f, 0.9f * faceHalf, dx);
                    const float k = 0.80f * across * along;
                    r += (lampCore.getFloatRed() - r) * k;
                    g += (lampCore.getFloatGreen() - g) * k;
                    b += (lampCore.getFloatBlue() - b) * k;
                    const float rim =
                        1.0f - smoothstep (0.0f, 0.45f * faceHalf, dx) * smoothstep (0.0f, 0.45f * faceHalf, dy);
                    r *= 1.0f - 0.08f * rim;
                    g *= 1.0f - 0.20f * rim;
                    b *= 1.0f - 0.32f * rim;
                }
                else
                {
                    // A slightly dished face: a little darker towards its rim.
                    const float rim =
                        1.0f - smoothstep (0.0f, 0.5f * faceHalf, dx) * smoothstep (0.0f, 0.5f * faceHalf, dy);
                    r *= 1.0f - 0.07f * rim;
                    g *= 1.0f - 0.07f * rim;
                    b *= 1.0f - 0.07f * rim;
                }

                const float grain = 1.0f + 0.010f * noise2 (x, y, lit ? 71u : 17u);
                blend (img, i, r * dim * grain, g * dim * grain, b * dim * grain, cFace);

                // A bright line along the face's upper edge, a faint dark one along its lower edge.
                const float line = std::exp (-std::pow ((sdFace + 0.55f * u) / (0.35f * u), 2.0f));
                blend (img, i, 1.0f, 0.99f, 0.96f,
                       cFace * line * (1.0f - smoothstep (0.0f, 0.55f, tf)) * (lit ? 0.55f : 0.70f) * dim);
                blend (img, i, 0.0f, 0.0f, 0.0f, cFace * line * smoothstep (0.6f, 1.0f, tf) * 0.25f);

                // A soft sheen over the upper part.
                const float sheen = (1.0f - smoothstep (0.05f, 0.5f, tf)) * smoothstep (0.0f, 0.5f * faceHalf, dx) *
                                    smoothstep (0.0f, 0.25f * faceHalf, dy);
                blend (img, i, 1.0f, 1.0f, 1.0f, cFace * sheen * (lit ? 0.10f : 0.14f) * dim);
            }

            // The well's upper edge throws a shadow onto the key (deeper when pressed).
            const auto hole = cap.reduced (0.8f * u).translated (0.0f, (1.6f + 1.1f * press) * u);
            const float sdHole = roundedRectDistance (px, py, hole, bezelCorner - 0.8f * u);
            const float shade = smoothstep (-2.2f * u, 0.6f * u, sdHole) * (1.0f - smooth (ty));
            blend (img, i, 0.0f, 0.0f, 0.0f, cCap * shade * (down ? 0.70f : 0.50f));
        }
    }

    return img.toImage();
}

//==============================================================================
// Backplate.

juce::Image backplateImage (juce::Typeface::Ptr engravingFace)
{
    constexpr int W = 1316, H = 914;
    const float u = (float) W / 860.0f; // pixels per design unit (the editor's 860-unit design)

    // The editor's buildBackground repeats the backplate's columns from
    // design x 300 to 420 and its rows from design y 499 to 523 (in tiles of 120 and 24
    // units) to widen and heighten it. Inside those bands everything is kept invariant
    // along the repeated direction: lighting is a sum of a function of x that is flat
    // across the column band and a function of y that is flat across the row band, the
    // brushing is a function of y alone, every other grain is fine and uncorrelated, and
    // no drawn feature lies in a band unless it runs straight across it.

    FloatImage img (W, H);

    const auto base = juce::Colour (0xff221f1c);
    const float br = base.getFloatRed(), bg = base.getFloatGreen(), bb = base.getFloatBlue();

    // Lighting along x: darker towards the edges, flat from 150 to 710 units.
    auto lightX = [&] (float dx)
    {
        const float left = juce::jlimit (0.0f, 1.0f, dx / 150.0f);
        const float right = juce::jlimit (0.0f, 1.0f, (860.0f - dx) / 150.0f);
        return -0.10f * (1.0f - smooth (left)) - 0.10f * (1.0f - smooth (right));
    };
    // Lighting along y: a soft top light fading out by 470 units, flat through the row
    // band, a little darker towards the bottom edge after 545 units.
    const float designH = (float) H / u;
    auto lightY = [&] (float dy)
    {
        const float top = 0.20f * (1.0f - smooth (juce::jlimit (0.0f, 1.0f, dy / 470.0f)));
        const float bottom = -0.10f * smooth (juce::jlimit (0.0f, 1.0f, (dy - 545.0f) / (designH - 545.0f)));
        return top + bottom;
    };

    std::vector<float> brushed ((size_t) H);
    for (int y = 0; y < H; ++y)
    {
        // Fine horizontal brushing: per-row streaks of a few rows' correlation, with a few
        // stronger ones.
        const float fine = 0.55f * noise1 (y, 901u) + 0.45f * valueNoise1 ((float) y, 2.5f, 902u);
        const float strong = std::pow (std::max (0.0f, noise1 (y, 903u)), 6.0f);
        brushed[(size_t) y] = 0.040f * fine + 0.07f * strong;
    }

    for (int y = 0; y < H; ++y)
    {
        const float ly = lightY ((float) y / u);
        for (int x = 0; x < W; ++x)
        {
            const float l = 1.0f + lightX ((float) x / u) + ly;
            // Powder-coat: fine per-pixel grain and a finer mottle of two-pixel cells.
            const float grain = 0.045f * noise2 (x, y, 77u) + 0.025f * valueNoise ((float) x, (float) y, 2.0f, 78u);
            const float f = l * (1.0f + grain + brushed[(size_t) y]);
            const auto i = img.at (x, y);
            img.r[i] = br * f;
            img.g[i] = bg * f;
            img.b[i] = bb * f;
            img.a[i] = 1.0f;
        }
    }

    auto d = [u] (float v) { return v * u; };
    auto rectD = [u] (float x, float y, float w, float h)
    { return juce::Rectangle<float> (x * u, y * u, w * u, h * u); };

    // A horizontal engraved groove across the whole plate at design y: a dark cut with a
    // lit lower edge.
    auto groove = [&] (float yDesign, float x0 = 6.0f, float x1 = 854.0f)
    {
        const auto cut =
            Mask::draw (W, H, [&] (juce::Graphics& g) { g.fillRect (rectD (x0, yDesign - 0.5f, x1 - x0, 0.75f)); });
        blendMask (img, cut, juce::Colours::black, 0.55f);
        const auto lipMask =
            Mask::draw (W, H, [&] (juce::Graphics& g) { g.fillRect (rectD (x0, yDesign + 0.3f, x1 - x0, 0.6f)); });
        blendMask (img, lipMask, juce::Colour (0xffd8cfc2), 0.07f);
    };

    // Header band (under the brand bar): a touch darker, closed by a groove.
    {
        const auto band =
            Mask::draw (W, H, [&] (juce::Graphics& g) { g.fillRect (rectD (0.0f, 0.0f, 860.0f, 46.5f)); });
        shadeMask (img, band, 0.76f);
        groove (47.0f);
    }

    // The knob bay: a shallow recessed field behind the knob row (window y 444..592,
    // design 444..552), its vertical edges well outside the column band.
    {
        const auto bay = rectD (38.0f, 443.0f, 784.0f, 110.0f);
        const float corner = d (7.0f);
        const auto field = Mask::draw (W, H, [&] (juce::Graphics& g) { g.fillRoundedRectangle (bay, corner); });
        shadeMask (img, field, 0.78f);

        // Inner shadow along its top and left edge, light along the bottom.
        const auto inner =
            Mask::draw (W, H,
                        [&] (juce::Graphics& g)
                        {
                            juce::Path ring;
                            ring.addRoundedRectangle (bay, corner);
                            juce::Path hole;
                            hole.addRoundedRectangle (bay.reduced (0.0f, d (1.0f)).translated (0.0f, d (1.6f)), corner);
                            ring.setUsingNonZeroWinding (false);
                            ring.addPath (hole);
                            g.fillPath (ring);
                        })
                .blurred (d (1.6f));
        blendMask (img, inner, juce::Colours::black, 0.50f);

        // Its rim: dark along the top edge (and down to the corners' ends), lit along the
        // bottom; the straight vertical edges, which run through the row band, are neutral.
        const auto rim =
            Mask::draw (W, H,
                        [&] (juce::Graphics& g)
                        { g.drawRoundedRectangle (bay.expanded (d (0.45f)), corner + d (0.45f), d (0.7f)); });
        blendMask (img, rim, juce::Colours::black, 0.30f);
        const auto rimTop = Mask::draw (
            W, H,
            [&] (juce::Graphics& g)
            {
                g.reduceClipRegion (bay.withHeight (corner + d (1.0f)).expanded (d (2.0f), d (2.0f)).toNearestInt());
                g.drawRoundedRectangle (bay.expanded (d (0.45f)), corner + d (0.45f), d (0.8f));
            });
        blendMask (img, rimTop, juce::Colours::black, 0.40f);
        const auto rimBottom =
            Mask::draw (W, H,
                        [&] (juce::Graphics& g)
                        {
                            g.reduceClipRegion (bay.withTrimmedTop (bay.getHeight() - corner - d (1.0f))
                                                    .expanded (d (2.0f), d (2.0f))
                                                    .toNearestInt());
                            g.drawRoundedRectangle (bay.expanded (d (0.55f)), corner + d (0.55f), d (0.7f));
                        });
        blendMask (img, rimBottom, juce::Colour (0xffd8cfc2), 0.10f);
    }

    // The plate's own bevelled edge: a highlight along the top and left, shade along the
    // bottom and right, and a dark outer rim.
    {
        const auto plate = rectD (0.0f, 0.0f, 860.0f, designH);
        const auto outer = Mask::draw (W, H, [&] (juce::Graphics& g) { g.drawRect (plate, d (1.2f)); });
        blendMask (img, outer, juce::Colours::black, 0.65f);

        const auto topLight =
            Mask::draw (W, H, [&] (juce::Graphics& g) { g.fillRect (rectD (1.2f, 1.2f, 857.6f, 0.7f)); });
        blendMask (img, topLight, juce::Colour (0xffe6ddd0), 0.10f);
        const auto leftLight =
            Mask::draw (W, H, [&] (juce::Graphics& g) { g.fillRect (rectD (1.2f, 1.2f, 0.7f, designH - 2.4f)); });
        blendMask (img, leftLight, juce::Colour (0xffe6ddd0), 0.06f);
        const auto bottomShade =
            Mask::draw (W, H, [&] (juce::Graphics& g) { g.fillRect (rectD (1.2f, designH - 2.2f, 857.6f, 1.0f)); });
        blendMask (img, bottomShade, juce::Colours::black, 0.35f);
        const auto rightShade =
            Mask::draw (W, H, [&] (juce::Graphics& g) { g.fillRect (rectD (857.8f, 1.2f, 1.0f, designH - 2.4f)); });
        blendMask (img, rightShade, juce::Colours::black, 0.30f);
    }

    // Screws in the four corners: a countersunk hole, a satin head and a cross recess.
    auto screw = [&] (float cxD, float cyD, float angle)
    {
        const float cx = d (cxD), cy = d (cyD), r = d (6.2f);

        const auto hole =
            Mask::draw (W, H,
                        [&] (juce::Graphics& g)
                        { g.fillEllipse (cx - r - d (1.4f), cy - r - d (1.0f), 2 * r + d (2.8f), 2 * r + d (2.8f)); })
                .blurred (d (1.0f));
        blendMask (img, hole, juce::Colours::black, 0.70f);

        const auto headMask =
            Mask::draw (W, H, [&] (juce::Graphics& g) { g.fillEllipse (cx - r, cy - r, 2 * r, 2 * r); });
        for (int y = (int) (cy - r - 2); y <= (int) (cy + r + 2); ++y)
            for (int x = (int) (cx - r - 2); x <= (int) (cx + r + 2); ++x)
            {
                if (x < 0 || y < 0 || x >= W || y >= H)
                    continue;
                const auto i = img.at (x, y);
                const float m = headMask.v[i];
                if (m <= 0.0f)
                    continue;
                // Satin metal: light from the top left, a soft anisotropic sheen.
                const float nx = ((float) x - cx) / r, ny = ((float) y - cy) / r;
                const float lightDir = juce::jlimit (0.0f, 1.0f, 0.5f - 0.35f * nx - 0.45f * ny);
                const float sheen = 0.5f + 0.5f * std::cos (std::atan2 (ny, nx) * 2.0f + 0.8f);
                const float v = 0.20f + 0.30f * lightDir + 0.10f * sheen + 0.02f * noise2 (x, y, 311u);
                blend (img, i, v * 1.02f, v * 0.98f, v * 0.92f, m);
            }

        // Bevel ring of the head.
        const auto ring = Mask::draw (
            W, H,
            [&] (juce::Graphics& g)
            { g.drawEllipse (cx - r + d (0.4f), cy - r + d (0.4f), 2 * r - d (0.8f), 2 * r - d (0.8f), d (0.7f)); });
        blendMask (img, ring, juce::Colours::black, 0.35f);

        // Cross recess.
        const auto recess =
            Mask::draw (W, H,
                        [&] (juce::Graphics& g)
                        {
                            juce::Path p;
                            const float len = r * 0.62f, wdt = d (1.25f);
                            p.addRoundedRectangle (-len, -wdt / 2, 2 * len, wdt, wdt * 0.3f);
                            p.addRoundedRectangle (-wdt / 2, -len, wdt, 2 * len, wdt * 0.3f);
                            p.applyTransform (juce::AffineTransform::rotation (angle).translated (cx, cy));
                            g.fillPath (p);
                        });
        blendMask (img, recess, juce::Colour (0xff050505), 0.92f);
        const auto recessLight =
            Mask::draw (W, H,
                        [&] (juce::Graphics& g)
                        {
                            juce::Path p;
                            const float len = r * 0.62f, wdt = d (0.45f);
                            p.addRectangle (-len, d (0.6f), 2 * len, wdt);
                            p.addRectangle (d (0.6f), -len, wdt, 2 * len);
                            p.applyTransform (juce::AffineTransform::rotation (angle).translated (cx, cy));
                            g.fillPath (p);
                        });
        blendMask (img, recessLight, juce::Colour (0xffcfc6b8), 0.16f);
    };
    screw (22.0f, 23.0f, 0.35f);
    screw (838.0f, 23.0f, 1.10f);
    const float lowerScrewY = designH - 22.0f;
    screw (22.0f, lowerScrewY, 0.80f);
    screw (838.0f, lowerScrewY, 0.15f);

    // Printed lettering under the knob bay, on the line of the lower screws: the maker on
    // the left, the model on the right. The editor shows the plate at about two thirds of
    // its pixels, so the letters are drawn large enough (caps of some 7 window pixels) and
    // light enough to read there.
    if (engravingFace != nullptr)
    {
        auto print =
            [&] (const juce::String& text, float xDesign, juce::Justification just, float height, juce::Colour ink)
        {
            const auto font = juce::Font (engravingFace).withHeight (d (height)).withExtraKerningFactor (0.2f);
            auto drawText = [&] (juce::Graphics& g, float dy)
            {
                g.setFont (font);
                const auto left = just.testFlags (juce::Justification::right) ? xDesign - 400.0f : xDesign;
                g.drawText (text, rectD (left, lowerScrewY - 10.0f, 400.0f, 20.0f).translated (0.0f, dy), just, false);
            };
            // A faint shade under the ink keeps its edges off the powder-coat's grain.
            const auto shadow =
                Mask::draw (W, H, [&] (juce::Graphics& g) { drawText (g, d (0.6f)); }).blurred (d (0.6f));
            blendMask (img, shadow, juce::Colours::black, 0.45f);
            const auto inkMask = Mask::draw (W, H, [&] (juce::Graphics& g) { drawText (g, 0.0f); });
            blendMask (img, inkMask, ink);
        };
        print ("BRINDLECOTE", 58.0f, juce::Justification::centredLeft, 12.0f, juce::Colour (0xffb9b2a7));
        print (juce::String (juce::CharPointer_UTF8 ("KSV VANTORY  \xc2\xb7  COMPRESSION PREVIEW")), 802.0f,
               juce::Justification::centredRight, 11.0f, juce::Colour (0xff9f9a92));
    }

    return img.toImage();
}

//==============================================================================
// Logo: a light mark and word-mark on transparency (the header strip tints it by
// brightness: white is opaque, grey translucent).
//
// The strip draws the image 69 x 23 pixels (and 138 x 46 at 2x) with the framework's
// bilinear sampling, which reads only the source pixels next to each screen pixel's
// centre: a feature thinner than a screen pixel may vanish, and an edge between two
// pixels blurs. So the logo is laid out on the strip's own pixel grid (one unit = one
// pixel at 1x = 866 / 69 source pixels): straight edges on cell boundaries, every part
// at least a pixel thick, so that it is sharp at 1x and at 2x.

juce::Image logoImage (juce::Typeface::Ptr face)
{
    constexpr int W = 866, H = 288;
    constexpr float unit = (float) W / 69.0f;
    // The strip fits the image to its 23-pixel height, 0.026 pixels below the top.
    const auto toImage = juce::AffineTransform::translation (0.0f, -0.026f).scaled (unit);

    // The mark: a rounded frame (the graph), the threshold level as a dim dashed line,
    // and the transfer curve: one to one up to the knee on the threshold, flatter above.
    juce::Path inside;
    inside.addRoundedRectangle (2.0f, 2.0f, 19.0f, 19.0f, 3.0f);
    juce::Path frame;
    frame.addRoundedRectangle (1.0f, 1.0f, 21.0f, 21.0f, 4.0f);
    frame.addPath (inside);
    frame.setUsingNonZeroWinding (false);

    juce::Path threshold;
    for (float x = 3.0f; x < 20.0f; x += 3.0f)
        threshold.addRectangle (x, 12.0f, 2.0f, 1.0f);

    juce::Path curve;
    {
        juce::Path line;
        line.startNewSubPath (1.0f, 22.0f);
        line.lineTo (11.0f, 12.0f);
        line.lineTo (22.0f, 9.25f);
        juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
            .createStrokedPath (curve, line);
    }

    juce::Image image (juce::Image::ARGB, W, H, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        g.addTransform (toImage);
        g.setColour (juce::Colours::white);
        g.fillPath (frame);

        // The threshold and the curve run into the frame's inner edge.
        g.reduceClipRegion (inside);
        g.setColour (juce::Colour (0xff8c8c8c));
        g.fillPath (threshold);
        g.setColour (juce::Colours::white);
        g.fillPath (curve);
    }

    // The letters: from column 26 to 68 at most, on the baseline at row 19, their cap
    // height a whole number of pixels, at most 15 (from row 4).
    if (face != nullptr)
    {
        juce::GlyphArrangement ga;
        ga.addLineOfText (juce::Font (face).withHeight (300.0f).withExtraKerningFactor (0.04f), "KSV", 0.0f, 0.0f);
        juce::Path letters;
        ga.createPath (letters);
        const auto b = letters.getBounds();
        const float capHeight = std::floor (std::min (15.0f, 42.0f * b.getHeight() / b.getWidth()));
        const float scale = capHeight / b.getHeight();
        letters.applyTransform (juce::AffineTransform::translation (-b.getX(), -b.getBottom())
                                    .scaled (scale)
                                    .translated (26.0f, 19.0f)
                                    .followedBy (toImage));
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        g.fillPath (letters);
    }
    return image;
}
} // namespace

//==============================================================================
const std::vector<Asset>& assets()
{
    static const std::vector<Asset> list {
        { "ksv_logo.png", 866, 288 },
        { "vantory_backplate.png", 1316, 914 },
        { "ksv_cap_wide_off_up.png", 275, 187 },
        { "ksv_cap_wide_off_down.png", 275, 187 },
        { "ksv_cap_wide_yellow_up.png", 275, 187 },
        { "ksv_cap_wide_yellow_down.png", 275, 187 },
        { "ksv_cap_square_off_up.png", 187, 187 },
        { "ksv_cap_square_off_down.png", 187, 187 },
        { "ksv_cap_square_yellow_up.png", 187, 187 },
        { "ksv_cap_square_yellow_down.png", 187, 187 },
    };
    return list;
}

juce::Image renderLogo (juce::Typeface::Ptr logoFace) { return logoImage (logoFace); }
juce::Image renderBackplate (juce::Typeface::Ptr engravingFace) { return backplateImage (engravingFace); }

juce::Image renderCap (bool wide, bool lit, bool down) { return capImage (wide ? 275 : 187, 187, lit, down); }

juce::Image render (const juce::String& fileName, juce::Typeface::Ptr face)
{
    if (fileName == "ksv_logo.png")
        return renderLogo (face);
    if (fileName == "vantory_backplate.png")
        return renderBackplate (face);

    if (fileName.startsWith ("ksv_cap_"))
    {
        const bool wide = fileName.contains ("_wide_");
        const bool lit = fileName.contains ("_yellow_");
        const bool down = fileName.contains ("_down");
        if (wide || fileName.contains ("_square_"))
            return renderCap (wide, lit, down);
    }
    return {};
}
} // namespace artgen
