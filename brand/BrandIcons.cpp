/*
 * Builds the header strip's icons as paths in the 100-unit box. Helpers give points and clockwise
 * arcs on a circle, and addArrowHead gives solid heads. Each make function fills the returned
 * icon's stroke path, its fill path, or both.
 */
#include "brand/BrandIcons.h"

#include <cmath>
#include <utility>

namespace kq
{
namespace
{
// Converts degrees to radians. Angles count clockwise from 12 o'clock, as addCentredArc does.
constexpr float degrees = juce::MathConstants<float>::pi / 180.0f;

/** The point at an angle (0 at 12 o'clock, clockwise) on a circle. */
juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle)
{
    // Since y grows downward, 90 degrees gives (centre.x + radius, centre.y), to the right.
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}

void addClockwiseArc (juce::Path& path, juce::Point<float> centre, float radius, float from, float to)
{
    // The arc starts a new sub-path, so it is never joined to earlier points.
    path.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, from, to, true);
}
} // namespace

void addArrowHead (juce::Path& path, juce::Point<float> anchor, juce::Point<float> direction, float length,
                   float halfWidth)
{
    const auto len = direction.getDistanceFromOrigin();
    if (len < 1e-6f)
        return;

    const auto u = direction / len;
    // n is u turned a quarter turn. For the transfer arrow, u = (0, -1), length 12 and halfWidth
    // 12 at (50, 32) give the tip (50, 20) and the corners (62, 36.2) and (38, 36.2).
    const juce::Point<float> n (-u.y, u.x);
    const auto base = anchor - u * (0.35f * length);
    const auto tip = anchor + u * length;
    const auto left = base + n * halfWidth, right = base - n * halfWidth;
    path.addTriangle (tip.x, tip.y, left.x, left.y, right.x, right.y);
}

BrandIcon makeUndoIcon()
{
    // An arc open at the top left, its arrow head pointing back against the clockwise run.
    BrandIcon icon;
    const juce::Point<float> centre (50.0f, 54.0f);
    const float start = -25.0f * degrees;
    // The arc runs 260 degrees clockwise, leaving its gap between 235 and 335 degrees.
    addClockwiseArc (icon.stroke, centre, 26.0f, start, 235.0f * degrees);
    // A clockwise run has the tangent (cos a, sin a) with y down; negated, the head points back at
    // the arc's start.
    addArrowHead (icon.fill, onCircle (centre, 26.0f, start), { -std::cos (start), -std::sin (start) }, 16.0f, 12.5f);
    return icon;
}

BrandIcon makeSaveIcon()
{
    // A floppy disk: the body with its clipped corner, the shutter and the label.
    BrandIcon icon;
    auto& p = icon.stroke;
    p.startNewSubPath (18.0f, 22.0f);
    p.lineTo (68.0f, 22.0f);
    p.lineTo (82.0f, 36.0f);
    p.lineTo (82.0f, 78.0f);
    p.lineTo (18.0f, 78.0f);
    p.closeSubPath();
    // The shutter hangs from the top edge; the label below sits on the bottom edge (54 + 24 = 78).
    p.addRectangle (34.0f, 22.0f, 26.0f, 18.0f);
    p.addRectangle (32.0f, 54.0f, 36.0f, 24.0f);
    return icon;
}

BrandIcon makeTransferIcon()
{
    // An open tray with an arrow rising out of it.
    BrandIcon icon;
    auto& p = icon.stroke;
    p.startNewSubPath (26.0f, 52.0f);
    p.lineTo (26.0f, 72.0f);
    p.quadraticTo (26.0f, 80.0f, 34.0f, 80.0f);
    p.lineTo (66.0f, 80.0f);
    p.quadraticTo (74.0f, 80.0f, 74.0f, 72.0f);
    p.lineTo (74.0f, 52.0f);
    p.startNewSubPath (50.0f, 62.0f);
    p.lineTo (50.0f, 32.0f);
    addArrowHead (icon.fill, { 50.0f, 32.0f }, { 0.0f, -1.0f }, 12.0f, 12.0f);
    return icon;
}

BrandIcon makeSettingsIcon()
{
    // A gear of eight teeth, tooth 0 at 12 o'clock, around a hub.
    BrandIcon icon;
    // The stroke becomes 7 x 0.78 = 5.46 box units wide.
    icon.strokeFactor = 0.78f;
    auto& p = icon.stroke;
    const juce::Point<float> centre (50.0f, 50.0f);
    // Each tooth has two corners on the root circle (radius 31, ±17.5 degrees) and two on the tip
    // circle (radius 42, ±11.5 degrees). All 32 points form one closed outline.
    const std::pair<float, float> toothCorners[] = {
        { -17.5f, 31.0f }, { -11.5f, 42.0f }, { 11.5f, 42.0f }, { 17.5f, 31.0f }
    };
    bool first = true;
    for (int i = 0; i < 8; ++i)
        for (const auto& [offset, radius] : toothCorners)
        {
            const auto point = onCircle (centre, radius, (45.0f * (float) i + offset) * degrees);
            if (std::exchange (first, false))
                p.startNewSubPath (point);
            else
                p.lineTo (point);
        }
    p.closeSubPath();
    p.addEllipse (37.0f, 37.0f, 26.0f, 26.0f);
    return icon;
}

BrandIcon makePowerIcon()
{
    BrandIcon icon;
    // The 76-degree gap is centred at 12 o'clock, and the line from y 14 to 48 passes through it.
    addClockwiseArc (icon.stroke, { 50.0f, 54.0f }, 31.0f, 38.0f * degrees, 322.0f * degrees);
    icon.stroke.startNewSubPath (50.0f, 14.0f);
    icon.stroke.lineTo (50.0f, 48.0f);
    return icon;
}

BrandIcon makePreviousIcon()
{
    BrandIcon icon;
    // The point is at x 26 and the vertical base at x 64, spanning y 20 to 80. The next icon
    // mirrors it.
    icon.fill.addTriangle (26.0f, 50.0f, 64.0f, 20.0f, 64.0f, 80.0f);
    return icon;
}

BrandIcon makeNextIcon()
{
    BrandIcon icon;
    icon.fill.addTriangle (74.0f, 50.0f, 36.0f, 20.0f, 36.0f, 80.0f);
    return icon;
}
} // namespace kq
