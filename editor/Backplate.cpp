/*
 * Stretches the art in two passes through an intermediate image. The first pass copies the columns
 * left of the seam, tiles a strip taken from the seam column into the new gap, then copies the
 * rest shifted right. The second pass does the same with rows on the widened image. Every length
 * is in design units scaled by the image's width over 860.
 */
#include "editor/Backplate.h"

juce::Image widenBackplate (const juce::Image& backplate)
{
    if (! backplate.isValid())
        return {};

    // A 1720-px-wide image gives u = 2: seam at x 600, a 400-px gap, tiles of 240, so two copies
    // of 240 and 160 px.
    const double u = backplate.getWidth() / 860.0;
    const auto units = [u] (double n) { return juce::roundToInt (n * u); };
    const int x0 = units (300), dw = units (200), tw = units (120);
    const int y0 = units (499), dh = units (40), th = units (24);
    const int W = backplate.getWidth(), H = backplate.getHeight();

    // Starts fully transparent, so anything the copies do not cover stays clear.
    juce::Image widened (juce::Image::ARGB, W + dw, H, true, juce::SoftwareImageType());
    {
        juce::Graphics g (widened);
        g.drawImage (backplate, 0, 0, x0, H, 0, 0, x0, H);
        for (int i = 0; i < dw; i += tw)
        {
            const int w = juce::jmin (tw, dw - i);
            g.drawImage (backplate, x0 + i, 0, w, H, x0, 0, w, H);
        }
        g.drawImage (backplate, x0 + dw, 0, W - x0, H, x0, 0, W - x0, H);
    }

    const int w = widened.getWidth();
    juce::Image result (juce::Image::ARGB, w, H + dh, true, juce::SoftwareImageType());
    juce::Graphics g (result);
    g.drawImage (widened, 0, 0, w, y0, 0, 0, w, y0);
    for (int j = 0; j < dh; j += th)
    {
        const int h = juce::jmin (th, dh - j);
        g.drawImage (widened, 0, y0 + j, w, h, 0, y0, w, h);
    }
    g.drawImage (widened, 0, y0 + dh, w, H - y0, 0, y0, w, H - y0);
    return result;
}
