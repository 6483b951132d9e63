/*
 * Paints a captured simulation result as two screens: a gain-reduction strip above a waveform that
 * overlays the input and simulated output peaks. The result arrives already reduced to per-column
 * min/max arrays for one view (viewStart, viewLength). This component only maps those arrays to
 * pixels and turns the mouse into pins, a hover readout and a zoom window. Zoom and pan change
 * only zoomStart and zoomLength and announce them through onViewChanged. Painting always follows
 * the result's own view, so a new window shows only once setResult brings a result for it. Pins
 * are stored as sample positions, so they keep their place across zooms and are drawn only while
 * inside the view.
 */
#include "editor/CaptureDisplay.h"

#include "editor/LookAndFeel.h"

#include <algorithm>
#include <cmath>

namespace
{
using Just = juce::Justification;

// Clamps to [low, high], the lower bound winning when the two cross (a tiny display).
int raisedThenLowered (int value, int low, int high) { return value < low ? low : std::min (value, high); }

// One decimal, never "-0.0".
juce::String oneDecimal (float value) { return juce::String (std::abs (value) < 0.05f ? 0.0f : value, 1); }

// The near-black screen of the strip and the waveform, with its thin copper outline.
void drawScreen (juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setColour (Palette::screen);
    g.fillRoundedRectangle (area, 1.4f);
    g.setColour (Palette::copperDark.withAlpha (0.45f));
    // The half-pixel inset puts the 0.8-px outline on the pixel grid. Sizes clamp at zero for tiny
    // areas.
    g.drawRoundedRectangle (area.getX() + 0.5f, area.getY() + 0.5f, std::max (area.getWidth() - 1.0f, 0.0f),
                            std::max (area.getHeight() - 1.0f, 0.0f), 1.4f, 0.8f);
}

// Lines along the axes as the rectangles they are, which fill at a fraction of the cost
// of the paths drawLine makes of them.
void fillHorizontalLine (juce::Graphics& g, float x, float y, float width, float thickness)
{
    g.fillRect (juce::Rectangle<float> (x, y - 0.5f * thickness, width, thickness));
}

// Spans from top to bottom, centred on x.
void fillVerticalLine (juce::Graphics& g, float x, float top, float bottom, float thickness)
{
    g.fillRect (juce::Rectangle<float>::leftTopRightBottom (x - 0.5f * thickness, top, x + 0.5f * thickness, bottom));
}

// Text over the traces sits on a plate of the screen's near-black, sized to the line of text as
// drawText lays it out and snapped to whole pixels so that its edges stay crisp: the text reads
// on a loud trace and across the reduction curve, and the plate disappears where the screen
// behind it is bare. The texts that are dim by design, or that sit over the densest peaks, take
// a solid plate: what shows through a translucent one is as bright as they are.
juce::Rectangle<float> textLine (const juce::Font& font, const juce::String& text, juce::Rectangle<float> box,
                                 Just just)
{
    // An empty box gives an empty line, which fillTextPlate then skips.
    if (box.isEmpty())
        return {};
    // Capped at the box width, since drawText shortens longer text to fit the box.
    const float width = std::min (font.getStringWidthFloat (text), box.getWidth());
    return just.appliedToRectangle (juce::Rectangle<float> (width, font.getHeight()), box);
}

constexpr float translucentPlate = 0.82f, solidPlate = 1.0f;

// The line is padded 3 px sideways and half a pixel up and down, then grown to whole pixels so the
// plate's edges stay crisp.
void fillTextPlate (juce::Graphics& g, juce::Rectangle<float> line, float opacity = translucentPlate)
{
    if (line.isEmpty())
        return;
    g.setColour (Palette::screen.withAlpha (opacity));
    g.fillRoundedRectangle (line.expanded (3.0f, 0.5f).getSmallestIntegerContainer().toFloat(), 2.0f);
}

// The plate is sized with the font already set on g, so callers set the font before calling this.
void drawTextOnPlate (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box, Just just,
                      juce::Colour colour, bool ellipsis = true, float plateOpacity = translucentPlate)
{
    fillTextPlate (g, textLine (g.getCurrentFont(), text, box, just), plateOpacity);
    g.setColour (colour);
    g.drawText (text, box, just, ellipsis);
}

// A dashed line from x0 to x1: dashes 2 px tall and 6 px long, 3 px apart.
void fillDashedLine (juce::Graphics& g, float x0, float x1, float y)
{
    // Each dash starts 9 px after the previous one and spans start − 0.5 to start + 5.5, i.e. 6
    // px, leaving a 3-px gap. The last dash is cut at x1.
    for (float start = x0; start < x1; start += 9.0f)
        g.fillRect (juce::Rectangle<float>::leftTopRightBottom (start - 0.5f, y - 1.0f,
                                                                std::min (start + 5.0f, x1) + 0.5f, y + 1.0f));
}

// One bar per column from the mapped upper value down to the mapped lower one, at least a pixel each way.
template <typename MapY>
void fillColumnBars (juce::Graphics& g, float x, float columnWidth, int columns, const std::vector<float>& upper,
                     const std::vector<float>& lower, MapY&& y)
{
    // Columns narrower than a pixel still get 1-px-wide bars, so a dense view does not vanish.
    // Larger values map higher, so upper gives the top.
    const float width = std::max (columnWidth, 1.0f);
    for (int i = 0; i < columns; ++i)
    {
        const float top = y (upper[(size_t) i]);
        g.fillRect (x + (float) i * columnWidth, top, width, std::max (y (lower[(size_t) i]) - top, 1.0f));
    }
}
} // namespace

//==============================================================================
CaptureDisplay::CaptureDisplay()
{
    // Clicks that pin or zoom do not take keyboard focus from the rest of the editor.
    setMouseClickGrabsKeyboardFocus (false);
    repaint();
}

CaptureDisplay::~CaptureDisplay() = default;

// A capture of a different length, or one no longer than the current zoom, drops the zoom. A
// result for the same capture keeps zoomStart and zoomLength, so the result that follows a pan or
// zoom does not undo it.
void CaptureDisplay::setResult (const SimulationResult& r)
{
    const int oldLength = result.numSamples;
    result = r;
    if (result.numSamples != oldLength || zoomLength >= result.numSamples)
        resetWindow();
    repaint();
}

void CaptureDisplay::clear()
{
    // Pins are sample positions of the old capture, so they go with it.
    result.ready = false;
    pins.clear();
    resetWindow();
    repaint();
}

void CaptureDisplay::setThreshold (float dB)
{
    // Repaints only on a real change, since this may be set repeatedly with the same value.
    if (juce::approximatelyEqual (threshold, dB))
        return;
    threshold = dB;
    repaint();
}

void CaptureDisplay::setEmptyText (const juce::String& title, const juce::String& hint)
{
    // Set at every tick while recording; the counted seconds change only a few times a second.
    if (title == emptyTitle && hint == emptyHint)
        return;

    emptyTitle = title;
    emptyHint = hint;
    repaint();
}

// At least 64, even when the waveform is narrower or has not been laid out yet.
int CaptureDisplay::getNumColumns() const { return std::max (64, waveArea.getWidth()); }

void CaptureDisplay::resetZoom() { resetWindow(); }

// A window covering the whole capture, and zoomLength 0, both count as not zoomed.
bool CaptureDisplay::isZoomed() const { return result.ready && zoomLength > 0 && zoomLength < result.numSamples; }

void CaptureDisplay::clearPins()
{
    pins.clear();
    repaint();
}

int CaptureDisplay::getNumPins() const { return (int) pins.size(); }

// zoomLength 0 stands for the whole capture throughout this file, so listeners receive (0, 0) for
// it.
void CaptureDisplay::resetWindow()
{
    zoomStart = zoomLength = 0;
    if (onViewChanged)
        onViewChanged (0, 0);
}

//==============================================================================
// Geometry. C columns show the view (S, V) of the capture; every sample/column product is
// 64-bit, since a minute at a high rate times a few thousand columns overflows an int.

bool CaptureDisplay::hasPicture() const
{
    // The painters index every min/max array up to columns − 1 without further checks, so each
    // array must hold at least that many entries.
    const auto n = (size_t) result.columns;
    return result.ready && result.columns > 0 && result.inMin.size() >= n && result.inMax.size() >= n &&
           result.outMin.size() >= n && result.outMax.size() >= n && result.grMin.size() >= n &&
           result.grMax.size() >= n;
}

float CaptureDisplay::stripRange() const
{
    // The scale reaches 15% beyond the deepest reduction and covers at least 12 dB: a 20-dB peak
    // gives a 23-dB range.
    const float range = std::max (std::abs (result.peakReductionDb) * 1.15f, 12.0f);
    return std::isfinite (range) ? range : 12.0f; // a capture holding infinities must not stall the scale
}

// Both mappings clamp to their area and put a NaN (a capture holding NaNs) on the 0 line,
// so that no value reaches the renderer outside the area.
float CaptureDisplay::gainY (float dB) const
{
    const auto h = (float) gainArea.getHeight();
    // 0 dB maps to the top and −range to the bottom. With a 23-dB range and a 60-px strip, −11.5
    // dB maps 30 px down. Positive values clamp to the top.
    const float depth = -dB / stripRange() * h;
    return (float) gainArea.getY() + (std::isnan (depth) ? 0.0f : juce::jlimit (0.0f, h, depth));
}

float CaptureDisplay::amplitudeY (float amplitude) const
{
    const auto half = (float) waveArea.getHeight() * 0.5f;
    const float a = std::isnan (amplitude) ? 0.0f : juce::jlimit (-1.0f, 1.0f, amplitude);
    // Full scale stays 2 px inside the top and bottom edges, and amplitude 0 sits on the centre
    // line.
    return ((float) waveArea.getY() + half) - (half - 2.0f) * a;
}

float CaptureDisplay::columnCentre (int column) const
{
    // Column widths are fractional, so centres fall between pixels when columns do not divide the
    // width.
    return (float) waveArea.getX() + ((float) waveArea.getWidth() / (float) result.columns) * ((float) column + 0.5f);
}

int CaptureDisplay::sampleOfColumn (int column) const
{
    if (result.columns <= 0)
        return result.viewStart;
    // Example: with viewStart 48000, viewLength 96000 and 800 columns, column 400 starts at sample
    // 96000. Each column maps to its first sample.
    return result.viewStart + (int) ((juce::int64) column * result.viewLength / result.columns);
}

int CaptureDisplay::columnOfSample (int sample) const
{
    const auto start = (juce::int64) result.viewStart, length = (juce::int64) result.viewLength;
    if (length <= 0 || result.columns <= 0 || sample < start || sample >= start + length)
        return -1;
    // −1 for samples outside the view, so pins outside the current window are skipped.
    return (int) std::min ((sample - start) * result.columns / length, (juce::int64) result.columns - 1);
}

int CaptureDisplay::columnAt (int x) const
{
    const int width = waveArea.getWidth(), offset = x - waveArea.getX();
    if (! hasPicture() || width <= 0 || offset < 0 || offset >= width)
        return -1;
    // Maps a pixel to a column, with −1 left or right of the waveform or when there is nothing to
    // show.
    return juce::jlimit (0, result.columns - 1, (int) ((juce::int64) offset * result.columns / width));
}

int CaptureDisplay::pinIndexAt (int x) const
{
    const int width = waveArea.getWidth();
    if (! result.ready || width <= 0)
        return -1;
    for (size_t k = 0; k < pins.size(); ++k)
    {
        const int column = columnOfSample (pins[k]);
        if (column < 0)
            continue;
        // The left edge of the pin's column. The mouse hits the pin within 5 px of that edge, and
        // the first pin in range wins.
        const int hit = waveArea.getX() + (int) ((juce::int64) width * column / result.columns);
        if (std::abs (hit - x) < 6)
            return (int) k;
    }
    return -1;
}

CaptureDisplay::Readout CaptureDisplay::readoutAt (int column) const
{
    Readout r;
    if (! hasPicture() || column < 0 || column >= result.columns)
        return r;

    const auto i = (size_t) column;
    // Peaks at or below 1e-6 read −100 dB, which formatDb shows as "-inf".
    auto decibels = [] (float peak) { return peak > 0.000001f ? 20.0f * std::log10 (peak) : -100.0f; };
    r.valid = true;
    r.column = column;
    r.sample = sampleOfColumn (column);
    r.seconds = secondsOf (r.sample, result.sampleRate);
    r.inDb = decibels (std::max (std::abs (result.inMax[i]), std::abs (result.inMin[i])));
    r.outPeak = std::max (std::abs (result.outMax[i]), std::abs (result.outMin[i]));
    r.outDb = decibels (r.outPeak);
    // The readout gives the column's deepest reduction (grMin), the same value the curve and the
    // marker's dot follow.
    r.gainDb = result.grMin[i];
    return r;
}

//==============================================================================
juce::String CaptureDisplay::formatDb (float dB)
{
    // −99.5 dB and below read "-inf", so readoutAt's −100 floor never shows as a number.
    return dB <= -99.5f ? juce::String ("-inf") : oneDecimal (dB) + " dB";
}

juce::String CaptureDisplay::formatTime (double seconds)
{
    // Whole milliseconds first, so that 59.9996 s reads 1:00.000 rather than 0:60.000.
    const auto ms = (juce::int64) std::llround ((seconds > 0.0 ? seconds : 0.0) * 1000.0);
    // 75.5 s gives 75500 ms, shown as "1:15.500"; 5.25 s shows as "0:05.250". Negative times show
    // as zero.
    return juce::String (ms / 60000) + ":" + juce::String ((double) (ms % 60000) / 1000.0, 3).paddedLeft ('0', 6);
}

juce::String CaptureDisplay::formatZoom (int numSamples, int viewLength, double sampleRate)
{
    // 480000 samples in a 96000-sample view at 48 kHz reads "5.0x  |  2.00 s window". Factors of
    // 10 and above drop the fixed decimal.
    const double factor = numSamples / (double) std::max (viewLength, 1);
    return (factor < 10.0 ? juce::String (factor, 1) : juce::String (factor)) + "x  |  " +
           juce::String (secondsOf (viewLength, sampleRate), 2) + " s window";
}

double CaptureDisplay::secondsOf (double samples, double sampleRate)
{
    return sampleRate > 0.0 ? samples / sampleRate : 0.0;
}

//==============================================================================
void CaptureDisplay::resized()
{
    // A 400×200 display gives an inner area of 388×188 at (6, 6), a 60-px strip, a 6-px gap and a
    // 122-px-tall waveform starting at y 72.
    const juce::Rectangle<int> inner (6, 6, std::max (getWidth() - 12, 0), std::max (getHeight() - 12, 0));
    const int stripHeight = std::min (inner.getHeight(), 60);
    const int rest = inner.getHeight() - stripHeight;
    const int gap = std::min (rest, 6);
    gainArea = inner.withHeight (stripHeight);
    waveArea = { inner.getX(), inner.getY() + stripHeight + gap, inner.getWidth(), rest - gap };
}

// The drawing order matters: screens first, then the scale and header text over them, then pins,
// and the hover marker and readout box last so they sit on top.
void CaptureDisplay::paint (juce::Graphics& g)
{
    if (! hasPicture())
    {
        drawInsetPanel (g, getLocalBounds().toFloat(), 4.0f);
        drawEmptyState (g);
        return;
    }

    {
        // The screens drawn next are opaque: the panel beneath their insides would be
        // painted over, at the cost of two fills of the whole display.
        juce::Graphics::ScopedSaveState saved (g);
        g.excludeClipRegion (gainArea.reduced (2));
        g.excludeClipRegion (waveArea.reduced (2));
        drawInsetPanel (g, getLocalBounds().toFloat(), 4.0f);
    }

    drawGainStrip (g);
    drawWaveform (g);
    drawStripScale (g);
    drawHeader (g);
    // Pins outside the current view are kept, but not drawn.
    for (const int pin : pins)
        if (const int column = columnOfSample (pin); column >= 0)
            drawMarker (g, readoutAt (column), true);

    // The hover marker and readout box are hidden while panning.
    if (hovering && ! dragging)
        if (const auto r = readoutAt (columnAt (hoverX)); r.valid)
        {
            drawMarker (g, r, false);
            drawReadoutBox (g, r);
        }
}

void CaptureDisplay::drawEmptyState (juce::Graphics& g) const
{
    const int w = getWidth(), h = getHeight();
    // A box up to 620 px wide, centred, with the 24-px title over a hint of up to three lines.
    const int boxWidth = std::min (w - 60, 620);
    const int tx = 40 + (std::max (w - 80, 0) - boxWidth) / 2;
    const int ty = 40 + (std::max (h - 80, 0) - 96) / 2;

    g.setColour (Palette::text.withAlpha (0.78f));
    g.setFont (themeSemiboldFont (18.0f));
    g.drawText (emptyTitle, juce::Rectangle<int> (tx, ty, boxWidth, 24), Just::centred, true);

    g.setColour (Palette::textDim);
    g.setFont (themeFont (14.5f));
    g.drawFittedText (emptyHint, juce::Rectangle<int> (tx, ty + 34, boxWidth, 62), Just::centredTop, 3, 0.0f);
}

void CaptureDisplay::drawGainStrip (juce::Graphics& g) const
{
    const auto area = gainArea.toFloat();
    const float x = area.getX(), y = area.getY(), w = area.getWidth();
    const int columns = result.columns;
    const float columnWidth = (float) waveArea.getWidth() / (float) columns;
    drawScreen (g, area);

    const float range = stripRange();
    // Grid lines every 6 dB from 0 down to just above −range; the 0-dB line is brighter.
    for (int v = 0; (float) v > -range; v -= 6)
    {
        g.setColour (Palette::textDim.withAlpha (v == 0 ? 0.22f : 0.09f));
        fillHorizontalLine (g, x, gainY ((float) v), w, 0.6f);
    }

    // The band down to each column's deepest reduction, and its edge.
    juce::Path band, curve;
    // Space for one point per column plus the corners is reserved up front, so the paths do not
    // regrow inside the loop.
    band.preallocateSpace (3 * columns + 10);
    curve.preallocateSpace (3 * columns + 3);
    // The band starts at the top-left (0 dB), follows the curve, and closes back along the top.
    band.startNewSubPath (x, y);
    for (int i = 0; i < columns; ++i)
    {
        const float px = x + (float) i * columnWidth, py = gainY (result.grMin[(size_t) i]);
        band.lineTo (px, py);
        if (i == 0)
            curve.startNewSubPath (px, py);
        else
            curve.lineTo (px, py);
    }
    // Each column's point sits at its left edge, so the last value is carried on to the right
    // edge.
    const float endY = gainY (result.grMin[(size_t) columns - 1]);
    band.lineTo (x + w, endY);
    band.lineTo (x + w, y);
    band.closeSubPath();
    curve.lineTo (x + w, endY);

    g.setColour (Palette::amber.withAlpha (0.14f));
    g.fillPath (band);

    g.setColour (Palette::amber.withAlpha (0.5f));
    // Each column gets a bar from its shallowest to its deepest reduction.
    fillColumnBars (g, x, columnWidth, columns, result.grMax, result.grMin, [this] (float v) { return gainY (v); });

    g.setColour (Palette::amberBright.withAlpha (0.9f));
    g.strokePath (curve, juce::PathStrokeType (1.1f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void CaptureDisplay::drawWaveform (juce::Graphics& g) const
{
    const auto area = waveArea.toFloat();
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    drawScreen (g, area);

    g.setColour (Palette::textDim.withAlpha (0.07f));
    for (const float amplitude : { 0.25f, -0.25f, 0.5f, -0.5f, 0.75f, -0.75f })
        fillHorizontalLine (g, x, amplitudeY (amplitude), w, 0.6f);

    const double rate = result.sampleRate;
    if (rate > 0.0 && result.viewLength > 0)
    {
        const double duration = result.viewLength / rate, t0 = result.viewStart / rate;
        // A 6-s window gets 1-s ticks. Starting at t0 = 2.3 s, the first tick falls at 3 s.
        const double step = duration > 20.0  ? 5.0
                            : duration > 8.0 ? 2.0
                            : duration > 3.0 ? 1.0
                            : duration > 1.0 ? 0.5
                                             : 0.1;
        g.setColour (Palette::textDim.withAlpha (0.1f));
        // Multiples of the step counted in whole steps, so that 0.1 s steps do not drift.
        for (double k = std::ceil (t0 / step);; k += 1.0)
        {
            const double t = k * step;
            // Ticks stop before the view's right end.
            if (! (t < t0 + duration))
                break;
            const float px = x + w * (float) ((t - t0) / duration);
            // Ticks rise 18% of the waveform's height from its bottom edge.
            fillVerticalLine (g, px, y + h - 0.18f * h, y + h, 0.5f);
        }
    }

    g.setColour (Palette::textDim.withAlpha (0.22f));
    fillHorizontalLine (g, x, y + h * 0.5f, w, 0.6f);

    const int columns = result.columns;
    const float columnWidth = w / (float) columns;
    auto waveY = [this] (float a) { return amplitudeY (a); };
    g.setColour (Palette::inputTrace.withAlpha (0.3f));
    // The input is drawn first, so the output peaks lie over it.
    fillColumnBars (g, x, columnWidth, columns, result.inMax, result.inMin, waveY);
    g.setColour (Palette::amber.withAlpha (0.72f));
    fillColumnBars (g, x, columnWidth, columns, result.outMax, result.outMin, waveY);
}

void CaptureDisplay::drawStripScale (juce::Graphics& g) const
{
    const auto strip = gainArea;
    const float range = stripRange();
    g.setFont (themeMonoFont (7.5f));
    // Labels start at −6 dB; the 0-dB line at the top edge stays unlabelled.
    for (int v = -6; (float) v > -range; v -= 6)
        drawTextOnPlate (g, juce::String (v),
                         juce::Rectangle<float> ((float) strip.getX() + 5.0f, gainY ((float) v) - 8.5f, 26.0f, 10.0f),
                         Just::centredLeft, Palette::textDim.withAlpha (0.38f), false, solidPlate);

    const auto caption = "GAIN REDUCTION   PEAK " + oneDecimal (result.peakReductionDb) + " dB";
    const juce::Rectangle<int> box (strip.getX() + 8, strip.getY() + 6, std::max (strip.getWidth() - 16, 0),
                                    std::max (strip.getHeight() - 10, 0));
    const auto font = themeSemiboldFont (8.5f);
    g.setFont (font);
    // One plate behind the text and its shadow a pixel below.
    const auto line = textLine (font, caption, box.toFloat(), Just::topRight);
    // The plate is stretched a pixel up so it covers the lifted text as well as its shadow.
    fillTextPlate (g, line.withTop (line.getY() - 1.0f));
    g.setColour (juce::Colours::black.withAlpha (0.75f));
    g.drawText (caption, box, Just::topRight, true);
    g.setColour (Palette::text.withAlpha (0.8f));
    g.drawText (caption, box.translated (0, -1), Just::topRight, true);
}

void CaptureDisplay::drawHeader (juce::Graphics& g) const
{
    const int X = waveArea.getX(), Y = waveArea.getY(), W = waveArea.getWidth(), H = waveArea.getHeight();

    // Threshold lines at the level's amplitude, above and below the centre line.
    const float level = threshold > -100.0f ? std::pow (10.0f, threshold * 0.05f) : 0.0f;
    // A threshold of −6 dB gives a level of about 0.5. A threshold above 0 dB gives a level over
    // 1, and no lines or label are drawn.
    if (level <= 1.0f)
    {
        // The label's box reaches a pixel below its line: its plate goes under the line.
        const auto font = themeMonoFont (8.0f);
        // The label sits 10 px above the upper line and is clamped inside the waveform; the
        // clamp's lower bound wins on a very short display.
        const auto label = oneDecimal (threshold) + " dB";
        const int labelY = raisedThenLowered ((int) amplitudeY (level) - 10, Y + 2, Y + H - 11);
        const auto box = juce::Rectangle<int> (X + W - 68, labelY, 58, 11).toFloat();
        fillTextPlate (g, textLine (font, label, box, Just::centredRight), solidPlate);

        g.setColour (Palette::amberBright.withAlpha (0.7f));
        for (const float lineY : { amplitudeY (level), amplitudeY (-level) })
            fillDashedLine (g, (float) X + 1.0f, (float) (X + W) - 1.0f, lineY);
        g.setFont (font);
        g.drawText (label, box, Just::centredRight, true);
    }

    const int w16 = std::max (W - 16, 0);
    // Rows are 11 px tall, less on a waveform under 21 px tall.
    const int rowHeight = std::min (std::max (H - 10, 0), 11);
    g.setFont (themeSemiboldFont (8.5f));
    drawTextOnPlate (g, "INPUT", juce::Rectangle<int> (X + 8, Y + 5, std::min (w16, 46), rowHeight).toFloat(),
                     Just::centredLeft, Palette::inputTrace.withAlpha (0.9f));
    // Starts at 54 px, right after the 46-px INPUT box.
    drawTextOnPlate (g, "SIMULATED OUTPUT",
                     juce::Rectangle<int> (X + 54, Y + 5, std::min (std::max (w16 - 46, 0), 135), rowHeight).toFloat(),
                     Just::centredLeft, Palette::amber);

    // Bottom row: the visible time range, and how far the chosen window zooms in.
    const juce::Rectangle<int> row (X + 8, Y + 5 + std::max (H - 10, 0) - rowHeight, w16, rowHeight);
    // The start and end of the visible range, both taken from the result's view.
    const double start = result.viewStart, length = result.viewLength;
    g.setFont (themeMonoFont (8.0f));
    const auto dim = Palette::textDim.withAlpha (0.8f);
    drawTextOnPlate (g,
                     formatTime (secondsOf (start, result.sampleRate)) + "  ->  " +
                         formatTime (secondsOf (start + length, result.sampleRate)),
                     row.toFloat(), Just::centredLeft, dim);
    drawTextOnPlate (g,
                     isZoomed() ? formatZoom (result.numSamples, result.viewLength, result.sampleRate)
                                : juce::String ("FULL CAPTURE"),
                     row.toFloat(), Just::centredRight, dim);
}

void CaptureDisplay::drawMarker (juce::Graphics& g, const Readout& r, bool isPin) const
{
    if (! r.valid)
        return;

    const float xc = columnCentre (r.column);
    g.setColour (isPin ? Palette::amberBright.withAlpha (0.55f) : Palette::text.withAlpha (0.4f));
    // One line through both screens at the column's centre.
    g.drawVerticalLine ((int) xc, (float) gainArea.getY(), (float) waveArea.getBottom());

    // The dot sits on the reduction curve at this column's gain.
    const float gy = gainY (r.gainDb);
    const juce::Rectangle<float> dot (xc - 3.0f, gy - 3.0f, 6.0f, 6.0f);
    g.setColour (isPin ? Palette::amberBright : Palette::amber);
    g.fillEllipse (dot);
    g.setColour (Palette::window);
    g.drawEllipse (dot, 1.0f);

    if (! isPin)
    {
        // A ring around the column's output peak.
        g.setColour (Palette::text.withAlpha (0.5f));
        // Hover only: the ring marks the column's output peak on the waveform.
        g.drawEllipse (xc - 11.0f, amplitudeY (r.outPeak) - 11.0f, 22.0f, 22.0f, 1.0f);
        return;
    }

    // The pin's label is centred in a 48-px box over the marker, then clamped to stay inside the
    // waveform.
    const int lx = raisedThenLowered ((int) xc - 24, waveArea.getX() + 2, waveArea.getRight() - 50);
    g.setFont (themeSemiboldFont (8.5f));
    drawTextOnPlate (g, oneDecimal (r.gainDb), juce::Rectangle<int> (lx, waveArea.getY() + 3, 48, 11).toFloat(),
                     Just::centred, Palette::amberBright);
}

void CaptureDisplay::drawReadoutBox (juce::Graphics& g, const Readout& r) const
{
    // Right of the marker while it fits, else left of it; always inside the waveform.
    const int xi = (int) columnCentre (r.column);
    const int right = waveArea.getRight();
    // The 176-px box sits 13 px right of the marker when xi + 189 still fits, otherwise 13 px left
    // of it. It is then clamped between the waveform's left edge + 2 and right − 178.
    const int bx = raisedThenLowered (xi + 189 <= right ? xi + 13 : xi - 189, waveArea.getX() + 2, right - 178);
    // Centred on the waveform vertically, and allowed up into the gain strip on short displays.
    const int by = raisedThenLowered (waveArea.getY() + waveArea.getHeight() / 2 - 44, gainArea.getY() + 2,
                                      waveArea.getBottom() - 90);
    const juce::Rectangle<int> box (bx, by, 176, 88);

    juce::DropShadow (juce::Colours::black.withAlpha (0.7f), 9, {}).drawForRectangle (g, box);
    g.setColour (Palette::raised);
    g.fillRoundedRectangle (box.toFloat(), 4.0f);
    g.setColour (Palette::copperDark);
    g.drawRoundedRectangle (box.toFloat(), 4.0f, 1.0f);

    juce::Rectangle<int> inner (bx + 8, by + 6, 160, 76);
    g.setColour (Palette::text);
    g.setFont (themeMonoFont (11.0f));
    g.drawText (formatTime (r.seconds), inner.removeFromTop (std::min (inner.getHeight(), 16)), Just::centredLeft,
                true);

    struct Row
    {
        const char* label;
        juce::String value;
        juce::Colour colour;
    };
    const Row rows[] = { { "IN", formatDb (r.inDb), Palette::inputTrace.brighter (0.8f) },
                         { "OUT", formatDb (r.outDb), Palette::text },
                         { "GR", r.gainDb < -0.05f ? oneDecimal (r.gainDb) + " dB" : juce::String ("none"),
                           Palette::amber } };
    for (const auto& row : rows)
    {
        // A 17-px line for each row: the label in its 40-px left part, the value right-aligned.
        auto line = inner.removeFromTop (std::min (inner.getHeight(), 17));
        g.setColour (row.colour.withAlpha (0.75f));
        g.setFont (themeSemiboldFont (9.5f));
        g.drawText (row.label, line.removeFromLeft (std::min (line.getWidth(), 40)), Just::centredLeft, true);
        g.setColour (row.colour);
        g.setFont (themeMonoFont (11.0f));
        g.drawText (row.value, line, Just::centredRight, true);
    }
}

//==============================================================================
void CaptureDisplay::mouseMove (const juce::MouseEvent& e)
{
    hovering = true;
    hoverX = e.x;
    // A hand over a pin (a click removes it), a crosshair elsewhere (a click adds one).
    setMouseCursor (pinIndexAt (e.x) >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::CrosshairCursor);
    repaint();
}

void CaptureDisplay::mouseExit (const juce::MouseEvent&)
{
    hovering = false;
    hoverX = -1;
    repaint();
}

void CaptureDisplay::mouseDown (const juce::MouseEvent& e)
{
    mouseIsDown = true;
    dragging = false;
    downX = e.x;
    // The window start at the press, from which the whole drag is measured.
    downZoomStart = zoomLength > 0 ? zoomStart : 0;
}

void CaptureDisplay::mouseDrag (const juce::MouseEvent& e)
{
    // The whole capture cannot be panned.
    if (! mouseIsDown || ! hasPicture() || ! isZoomed() || waveArea.getWidth() <= 0)
        return;
    // A 3-px dead zone keeps a plain click from panning. Once dragging starts, it stays on until
    // mouseUp.
    if (std::abs (e.x - downX) > 2)
        dragging = true;
    if (! dragging)
        return;

    // The picture follows the mouse: dragging right shows earlier audio.
    const double delta = std::round ((double) zoomLength / waveArea.getWidth() * (downX - e.x));
    // Example: a 48000-sample window on an 800-px waveform moves 60 samples per pixel, so dragging
    // 10 px right gives delta −600. The start is clamped between 0 and the last start at which the
    // window still fits.
    const double latest = std::max (result.numSamples - zoomLength, 0);
    zoomStart = (int) juce::jlimit (0.0, latest, downZoomStart + delta);
    hoverX = e.x;
    // Only zoomStart changes here. The picture moves once the result for the new view arrives.
    if (onViewChanged)
        onViewChanged (zoomStart, zoomLength);
}

void CaptureDisplay::mouseUp (const juce::MouseEvent& e)
{
    mouseIsDown = false;
    // A click without a drag removes the pin under it, or else pins the first sample of the
    // clicked column.
    if (! dragging && hasPicture() && e.mouseWasClicked())
    {
        if (const int pin = pinIndexAt (e.x); pin >= 0)
            pins.erase (pins.begin() + pin);
        else if (const int column = columnAt (e.x); column >= 0)
            pins.push_back (sampleOfColumn (column));
        repaint();
    }
    dragging = false;
}

// Pins stay; only the zoom window returns to the whole capture.
void CaptureDisplay::mouseDoubleClick (const juce::MouseEvent&) { resetWindow(); }

void CaptureDisplay::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const int total = result.numSamples, width = waveArea.getWidth();
    if (! hasPicture() || std::abs (wheel.deltaY) <= 0.0001f || total <= 0 || width <= 0)
        return;

    // An unzoomed display counts as a window over the whole capture starting at 0.
    const double length = zoomLength > 0 ? zoomLength : total;
    const double start = zoomLength > 0 ? zoomStart : 0;
    // Zooming stops at 64 samples, or at the whole capture if that is shorter.
    const double shortest = std::min (total, 64);
    // A wheel turn up narrows the window by 20% and one down widens it by 25%, so one step each
    // way restores the length, give or take rounding.
    const double rounded = std::round (length * (wheel.deltaY > 0.0f ? 0.8 : 1.25));
    const int newLength = (int) (rounded < shortest ? shortest : std::min (rounded, (double) total));
    // Growing to the whole capture returns to the unzoomed state instead of keeping a full-length
    // window.
    if (newLength >= total)
    {
        resetWindow();
        return;
    }

    // Keep the sample under the mouse where it is.
    const double anchor = juce::jlimit (0.0, 1.0, (double) (e.x - waveArea.getX()) / width);
    // Example: 480000 samples, unzoomed, mouse at 25%. newLength is 384000 and newStart is 120000
    // − 96000 = 24000, so sample 120000 stays a quarter of the way across.
    const double newStart = std::round (start + length * anchor - newLength * anchor);
    zoomStart = newStart < 0.0 ? 0 : (int) std::min (newStart, (double) (total - newLength));
    zoomLength = newLength;
    if (onViewChanged)
        onViewChanged (zoomStart, zoomLength);
}
