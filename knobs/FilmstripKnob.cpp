/*
 * Paints a rotary slider entirely from a kit's image blobs: a collar image lit by a wedge up to
 * the current value, with the knob frame nearest that value drawn over it. paint turns the
 * component's side and display scale into a canvas size in pixels. It then asks getLitCollar for
 * the collar, which builds on the decoded pair from getCollarImages, and asks getFrameImage for
 * the frame, which builds it through placeFrame. Three caches hold decoded work: collar pairs per
 * canvas size, the last lit collar, and placed frames kept in least-recently-used order.
 * setLitOpacity empties the frame cache, because each placed frame bakes in the lit image at the
 * opacity of the time.
 */
#include "knobs/FilmstripKnob.h"

#include <cmath>

namespace ksv::knobs
{
namespace
{
constexpr float radiansPerDegree = 0.017453292f;
constexpr float twoPi = 6.2831855f;

// A blob counts only with a non-null pointer and a nonzero size; both decode and isDrawable rely
// on this.
bool hasBytes (const Kit::Blob& blob) { return blob.data != nullptr && blob.size != 0; }

// An empty blob gives an invalid image without calling the decoder; bytes that fail to decode also
// give an invalid image, which callers test with isValid.
juce::Image decode (const Kit::Blob& blob)
{
    if (! hasBytes (blob))
        return {};

    return juce::ImageFileFormat::loadFrom (blob.data, (size_t) blob.size);
}
} // namespace

// An invalid image is returned as it is, and a target below one pixel gives an empty image.
juce::Image downscaleImage (juce::Image image, int width, int height)
{
    if (! image.isValid())
        return image;

    if (width < 1 || height < 1)
        return {};

    // Halves while both sides stay above twice the target. For example, 1000 to 100 goes 1000,
    // 500, 250, 125, and then 125 is resampled once to 100.
    while (2 * width < image.getWidth() && 2 * height < image.getHeight())
        image = image.rescaled (image.getWidth() / 2, image.getHeight() / 2, juce::Graphics::highResamplingQuality);

    // Halving can land exactly on the target, for example 201 halves to 100 by integer division,
    // and then no final resample is done.
    if (image.getWidth() == width && image.getHeight() == height)
        return image;

    return image.rescaled (width, height, juce::Graphics::highResamplingQuality);
}

//==============================================================================
FilmstripKnob::FilmstripKnob (Kit kitToUse) : kit (std::move (kitToUse))
{
    setSliderStyle (RotaryHorizontalVerticalDrag);
    setTextBoxStyle (NoTextBox, false, 0, 0);
    // Each angle is shifted by a full turn, so -150° becomes 210°, which points the same way but
    // is a positive angle. The last argument stops the knob at the ends instead of wrapping round.
    setRotaryParameters (kit.start_deg * radiansPerDegree + twoPi, kit.end_deg * radiansPerDegree + twoPi, true);
    // The drag distance in pixels that covers the whole range.
    setMouseDragSensitivity (220);
    setMouseClickGrabsKeyboardFocus (false);
}

FilmstripKnob::~FilmstripKnob() = default;

void FilmstripKnob::setLitOpacity (float opacity)
{
    // Changes of 0.002 or less are ignored, so a stream of nearly equal values does not discard
    // the frame cache on every call.
    if (std::abs (opacity - litOpacity) > 0.002f)
    {
        litOpacity = opacity;
        frameList.clear(); // the cached frames hold the lit frame at the old opacity
        // The index holds iterators into the list, so both must be cleared together.
        frameIndex.clear();
        repaint();
    }
}

// Only points inside the circle inscribed in the bounds count, so clicks in the corners of the
// component pass through. For example, on 40 by 60 the circle has radius 20 around (20, 30).
bool FilmstripKnob::hitTest (int x, int y)
{
    bool clicksOnSelf = false, clicksOnChildren = false;
    getInterceptsMouseClicks (clicksOnSelf, clicksOnChildren);

    if (! clicksOnSelf)
        return false;

    const auto bounds = getLocalBounds().toFloat();
    const auto radius = (float) juce::jmin (getWidth(), getHeight()) / 2.0f;
    return bounds.getCentre().getDistanceFrom ({ (float) x, (float) y }) <= radius;
}

// paint and getLitCollar divide by frames - 1 and segments - 1, so both need at least two. Only
// the presence of bytes is checked here, not whether they decode.
bool FilmstripKnob::isDrawable() const
{
    if (kit.frames < 2 || kit.frame_px < 1 || kit.canvas_px < 1 || kit.segments < 2)
        return false;

    if (kit.darkFrames.size() != (size_t) kit.frames || kit.litFrames.size() != (size_t) kit.frames)
        return false;

    for (const auto* frames : { &kit.darkFrames, &kit.litFrames })
        for (const auto& blob : *frames)
            if (! hasBytes (blob))
                return false;

    return hasBytes (kit.collarOff) && hasBytes (kit.collarOn);
}

void FilmstripKnob::paint (juce::Graphics& g)
{
    if (! isDrawable())
        return;

    const auto bounds = getLocalBounds().toFloat();
    const auto side = juce::jmin (bounds.getWidth(), bounds.getHeight());
    const auto square = juce::Rectangle<float> (side, side).withCentre (bounds.getCentre());

    // The canvas is the square's side in physical pixels, at least 8 and at most canvas_px. For
    // example, a side of 50 at scale 2 gives 100, which a canvas_px of 64 caps to 64.
    auto px = juce::roundToInt (side * g.getInternalContext().getPhysicalPixelScaleFactor());
    px = px < 8 ? 8 : juce::jmin (px, kit.canvas_px);

    const auto u = (float) valueToProportionOfLength (getValue());
    // For example, with 11 segments and u of 0.5, floor(10 × 0.5 + 0.0001) is 5, so segments 0 to
    // 5 are lit. A u of 0.001 or less lights none (-1). The small addition keeps a product that
    // lands a hair under a whole number from losing a segment.
    const auto lastLit = u > 0.001f ? (int) std::floor ((float) (kit.segments - 1) * u + 0.0001f) : -1;

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    // px / side is the canvas's physical pixels per component unit, which getLitCollar uses to
    // widen its wedge.
    g.drawImage (getLitCollar (px, lastLit, px / side), square, juce::RectanglePlacement::stretchToFit);

    // The nearest frame is chosen: with 64 frames and u of 0.25, 63 × 0.25 = 15.75 rounds to 16.
    const auto index = juce::jlimit (0, kit.frames - 1, juce::roundToInt ((float) (kit.frames - 1) * u));

    // Drawn on whole device pixels, as at 1x and 2x, this is a plain copy of pixels.
    if (const auto frame = getFrameImage (index, px); frame.image.isValid())
        g.drawImage (frame.image,
                     (frame.image.getBounds() + frame.origin).toFloat() * (side / (float) px) + square.getPosition(),
                     juce::RectanglePlacement::stretchToFit);
}

juce::Image FilmstripKnob::getLitCollar (int px, int lastSegment, float pixelsPerUnit)
{
    // Only the last lit collar is held, so a cache hit needs both the size and the lit count to
    // match.
    if (litCollar.image.isValid() && litCollar.px == px && litCollar.lastSegment == lastSegment)
        return litCollar.image;

    const auto collar = getCollarImages (px);
    // With nothing lit, the off collar is returned as it is and the cached lit collar is left
    // unchanged.
    if (lastSegment < 0)
        return collar.first;

    // The wedge opens a whole step before the first segment's centre, so the first
    // segment is fully lit however the artwork spreads it. It is cut from the lit
    // collar once per lit segment count, not on every paint.
    const auto step = (kit.end_deg - kit.start_deg) / (float) (kit.segments - 1);
    // For example, from -150° to 150° with 11 segments the step is 30°, so the wedge starts at
    // -180°.
    const auto from = (kit.start_deg - step) * radiansPerDegree;
    // The wedge ends half a step past the last lit segment's centre: for lastSegment 5 that is
    // -150 + 5.5 × 30 = 15°.
    const auto to = (kit.start_deg + ((float) lastSegment + 0.5f) * step) * radiansPerDegree;
    const auto square = juce::Rectangle<float> ((float) px, (float) px);

    juce::Path wedge;
    // The pie is grown by two component units in canvas pixels so that its rim reaches beyond the
    // collar's edge.
    wedge.addPieSegment (square.expanded (2.0f * pixelsPerUnit), from, to, 0.0f);

    // The off collar is drawn whole, then the on collar only inside the wedge. The Graphics is
    // scoped so that drawing is finished before the image is stored.
    juce::Image image (juce::Image::ARGB, px, px, true);
    {
        juce::Graphics g (image);
        g.drawImageAt (collar.first, 0, 0);
        g.reduceClipRegion (wedge);
        g.drawImageAt (collar.second, 0, 0);
    }
    litCollar = { image, px, lastSegment };
    return image;
}

std::pair<juce::Image, juce::Image> FilmstripKnob::getCollarImages (int px)
{
    // Each canvas size is decoded and downscaled only once.
    if (const auto found = collarCache.find (px); found != collarCache.end())
        return found->second;

    // At the limit, every cached size is dropped together, not only the oldest.
    if (collarCache.size() >= maxCollarSizes)
        collarCache.clear();

    auto pair = std::make_pair (downscaleImage (decode (kit.collarOff), px, px),
                                downscaleImage (decode (kit.collarOn), px, px));
    collarCache.emplace (px, pair);
    return pair;
}

FilmstripKnob::PlacedFrame FilmstripKnob::placeFrame (int index, int px) const
{
    // A frame cannot be larger than the canvas it sits on; a kit claiming otherwise
    // would have us make images of any size, so it is drawn no larger than the collar.
    const auto side = juce::jmin ((float) px, (float) kit.frame_px * (float) px / (float) kit.canvas_px);
    // framePixels is at least 1. For example, frame_px 200 on a canvas_px of 256, painted at px
    // 128, gives a side of 100.
    const auto framePixels = juce::jmax (1, juce::roundToInt (side));
    const auto dark = downscaleImage (decode (kit.darkFrames[(size_t) index]), framePixels, framePixels);
    // At zero opacity the lit image is not decoded at all.
    const auto lit = litOpacity > 0.0f
                         ? downscaleImage (decode (kit.litFrames[(size_t) index]), framePixels, framePixels)
                         : juce::Image();
    if (! dark.isValid() && ! lit.isValid())
        return {};

    // Centred on the canvas, usually between pixels: resampled here once, so that
    // painting never resamples it again.
    const auto start = ((float) px - side) / 2.0f;
    // For example, px 128 and side 100.4 give a start of 13.8, a first pixel of 13, and a size of
    // ceil(114.2) - 13 = 102, with the frame placed 0.8 into that image.
    const auto first = (int) std::floor (start);
    const auto size = (int) std::ceil (start + side) - first;
    PlacedFrame placed { juce::Image (juce::Image::ARGB, size, size, true), { first, first } };
    juce::Graphics g (placed.image);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    const juce::Rectangle<float> area (start - (float) first, start - (float) first, side, side);
    g.drawImage (dark, area, juce::RectanglePlacement::stretchToFit);
    // The opacity is set after the dark frame is drawn, so only the lit frame is faded.
    g.setOpacity (litOpacity);
    g.drawImage (lit, area, juce::RectanglePlacement::stretchToFit);
    return placed;
}

FilmstripKnob::PlacedFrame FilmstripKnob::getFrameImage (int index, int px)
{
    // Out-of-range requests give an empty PlacedFrame, whose invalid image paint skips.
    if (index < 0 || (size_t) index >= kit.darkFrames.size() || (size_t) index >= kit.litFrames.size() || px < 1)
        return {};

    // The key puts px in the high 32 bits and the index in the low 32, so every (px, index) pair
    // has its own key.
    const auto key = ((juce::uint64) (juce::uint32) px << 32) | (juce::uint64) (juce::uint32) index;

    if (const auto found = frameIndex.find (key); found != frameIndex.end())
    {
        // A hit moves its list node to the front. splice moves the node without invalidating the
        // iterator that frameIndex holds for it.
        frameList.splice (frameList.begin(), frameList, found->second);
        return found->second->second;
    }

    // The placed frame is cached even when its image is invalid, so that frame is not placed again
    // until it is evicted or the cache is cleared.
    frameList.emplace_front (key, placeFrame (index, px));
    frameIndex[key] = frameList.begin();

    while (frameList.size() > maxFrameImages)
    {
        // The oldest entries leave the back of the list, and their index entries leave with them.
        frameIndex.erase (frameList.back().first);
        frameList.pop_back();
    }

    return frameList.front().second;
}
} // namespace ksv::knobs
