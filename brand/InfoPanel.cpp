/*
 * Builds and lays out the product card overlay. The constructor turns each link into a Row and,
 * when a preset folder was given, adds a row that reveals it. resized centres the card and stacks
 * the rows below a header band, and paint draws the logo, name, tagline, divider and footer
 * straight onto the card, not as child components. Rows open their targets through the desktop
 * opener and report failures through onNotOpened. The close button, Escape and a click on the
 * backdrop all lead to onClose. Rows and the close button hold references to the panel's own theme
 * copy, so they must not outlive the panel.
 */
#include "brand/InfoPanel.h"

#include "brand/BrandIcons.h"
#include "brand/DesktopOpener.h"

namespace kq
{
namespace
{
// Vertical pixels each row takes in the card; resized gives the row itself 4 px less, 2 px above
// and 2 below.
constexpr int rowSlot = 38;
// Inset of the card's content from its edge, shared by resized (row placement) and paint (header
// bands and footer), so the two stay in step.
constexpr int cardPadding = 20;

// The card's corner cross. It holds a reference to the panel's theme member, which lives as long
// as the panel that owns this button.
class CloseButton final : public juce::Button
{
public:
    explicit CloseButton (const BrandTheme& t) : juce::Button ({}), theme (t)
    {
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
        setTooltip ("Close");
    }
    ~CloseButton() override = default;

    // The cross is inset 30% of the width on each side. Its stroke is 7.5% of the width, at least
    // 1 px, so the 20-px button gets a 1.5-px stroke.
    void paintButton (juce::Graphics& g, bool highlighted, bool) override
    {
        const auto b = getLocalBounds().toFloat();
        const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight(), i = 0.3f * w;
        juce::Path cross;
        cross.startNewSubPath (x + i, y + i);
        cross.lineTo (x + w - i, y + h - i);
        cross.startNewSubPath (x + w - i, y + i);
        cross.lineTo (x + i, y + h - i);
        g.setColour (highlighted ? theme.iconHover : theme.cardTextDim);
        g.strokePath (cross, juce::PathStrokeType (juce::jmax (1.0f, 0.075f * w), juce::PathStrokeType::curved,
                                                   juce::PathStrokeType::rounded));
    }

private:
    const BrandTheme& theme;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CloseButton)
};

/** The next strip of an area, taken from its top: its nominal height or what is left. */
juce::Rectangle<float> takeBand (juce::Rectangle<float>& area, float nominal)
{
    // Clamped so a card squeezed shorter than its nominal layout yields a zero-height band, not a
    // negative one. With 10 px left, asking for 26 gives 10 and leaves 0.
    return area.removeFromTop (juce::jmin (nominal, area.getHeight()));
}
} // namespace

// The home folder /home/ann/Presets becomes ~/Presets, and the home folder itself becomes ~. An
// empty home path leaves every path unchanged.
juce::String pathForDisplay (const juce::File& file)
{
    const auto path = file.getFullPathName();
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName();
    // Only the whole folder: /home/ann is not the start of /home/anna.
    if (home.isNotEmpty() && path.startsWith (home) &&
        (path.length() == home.length() || path[home.length()] == juce::File::getSeparatorChar()))
        return "~" + path.substring (home.length());
    return path;
}

//==============================================================================
InfoPanel::Row::Row (const BrandTheme& t, juce::String labelText, juce::String detailText, bool arrow,
                     const juce::String& tooltip)
    : juce::Button ({}), theme (t), label (std::move (labelText)), detail (std::move (detailText)), showArrow (arrow)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // With no tooltip of its own, the detail line serves as one, so a detail cut short by an
    // ellipsis can still be read in full.
    setTooltip (tooltip.isNotEmpty() ? tooltip : detail);
}

InfoPanel::Row::~Row() = default;

void InfoPanel::Row::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto b = getLocalBounds().toFloat();

    // A pressed row gets 1.8 times the hover alpha. A row that is neither hovered nor pressed
    // draws no fill.
    if (highlighted || down)
    {
        g.setColour (theme.rowHover.withMultipliedAlpha (down ? 1.8f : 1.0f));
        g.fillRoundedRectangle (b, 4.0f);
    }

    // The text column is inset 10 px from each side and clamped to zero width on very narrow rows.
    auto column =
        juce::Rectangle<float> (b.getX() + 10.0f, b.getY(), juce::jmax (0.0f, b.getWidth() - 20.0f), b.getHeight());
    const float h = b.getHeight();

    if (showArrow)
    {
        // The arrow takes a square of half the row height from the column's right end, or the
        // whole column if that is narrower. The glyph box is 42% of that square's width and of the
        // row height. For a 34-px row this gives a 17-px band, a box of about 7 × 14 px, and a
        // scale of about 0.07 px per glyph unit.
        const float a = juce::jmin (column.getWidth(), h * 0.5f);
        const auto band = column.removeFromRight (a);
        const auto box =
            juce::Rectangle<float> (0.42f * a, 0.42f * h).withCentre ({ band.getCentreX(), b.getCentreY() });
        const float unit = juce::jmin (box.getWidth(), box.getHeight()) / 100.0f;
        // Built on the first paint of any row and then shared by every row. The transform treats
        // the glyph as laid out on a 100-unit square centred at (50, 50).
        static const auto glyph = makeNextIcon().fill;
        g.setColour (highlighted ? theme.accent : theme.cardTextDim);
        g.fillPath (glyph, juce::AffineTransform::scale (unit).translated (box.getCentreX() - 50.0f * unit,
                                                                           box.getCentreY() - 50.0f * unit));
    }

    g.setColour (highlighted ? theme.accent : theme.cardText);
    g.setFont (theme.font (11.5f));
    // A row without detail centres its single label vertically. Otherwise the label sits on the
    // bottom of the upper 54% and the detail hangs from the top of what is left.
    if (detail.isEmpty())
    {
        g.drawText (label.toUpperCase(), column, juce::Justification::centredLeft, false);
        return;
    }

    auto labelArea = column.removeFromTop (0.54f * h);
    g.drawText (label.toUpperCase(), labelArea, juce::Justification::bottomLeft, false);

    g.setColour (theme.cardTextDim);
    g.setFont (theme.font (9.5f).withExtraKerningFactor (0.02f));
    // Only the detail may be shortened with an ellipsis; the tooltip still carries the full text.
    g.drawText (detail, column, juce::Justification::topLeft, true);
}

//==============================================================================
InfoPanel::InfoPanel (ProductInfo productInfo, BrandTheme brandTheme, juce::Image logoImage, juce::File folder,
                      std::function<void()> closeCallback)
    : info (std::move (productInfo)), theme (std::move (brandTheme)), logo (std::move (logoImage)),
      presetFolder (std::move (folder)), onClose (std::move (closeCallback))
{
    // Each link is captured by value in its click handler, so the handler does not read info
    // later.
    for (const auto& link : info.links)
    {
        auto row = std::make_unique<Row> (theme, link.label, link.detail, true, juce::String());
        // Capturing this is sound only because the panel owns the row and deletes it along with
        // itself.
        row->onClick = [this, link]
        {
            // A file that has gone since the card was built falls back to the address.
            if (link.file.existsAsFile())
            {
                // A file that exists but could not be handed to xdg-open is reported by its full
                // path. A link with neither an existing file nor a well-formed address does
                // nothing and reports nothing.
                if (! openWithDesktop (link.file))
                    notOpened (link.file.getFullPathName());
            }
            else if (link.url.isWellFormed() && ! openWithDesktop (link.url))
            {
                notOpened (link.url.toString (true));
            }
        };
        addAndMakeVisible (*row);
        rows.push_back (std::move (row));
    }

    // The empty File stands for "no preset folder", and then no row is added.
    if (presetFolder != juce::File())
    {
        auto row = std::make_unique<Row> (theme, "Preset Folder", pathForDisplay (presetFolder), true,
                                          presetFolder.getFullPathName());
        // The folder is created on demand so there is something to reveal on first use. If
        // creating it fails, the click neither opens nor reports anything.
        row->onClick = [this, folder = presetFolder]
        {
            if (! folder.isDirectory())
                folder.createDirectory();
            if (folder.isDirectory() && ! revealWithDesktop (folder))
                notOpened (folder.getFullPathName());
        };
        addAndMakeVisible (*row);
        rows.push_back (std::move (row));
    }

    // Added after the rows, so it is painted in front of them should their bounds ever overlap.
    closeButton = std::make_unique<CloseButton> (theme);
    closeButton->onClick = [this] { close(); };
    addAndMakeVisible (*closeButton);

    // Needed so that Escape reaches keyPressed.
    setWantsKeyboardFocus (true);
    // Clicks on the bare backdrop reach mouseDown, while the rows and the close button still
    // receive their own clicks.
    setInterceptsMouseClicks (true, true);
}

InfoPanel::~InfoPanel() = default;

void InfoPanel::close()
{
    if (onClose)
        onClose();
}

// When no handler is set, the failure is silently dropped.
void InfoPanel::notOpened (const juce::String& target)
{
    if (onNotOpened)
        onNotOpened (target);
}

// Example: an 800×600 parent with a logo and two rows. The width is jlimit(236, 380, 760) = 380
// and the height is min(2·38 + 60 + 88, 560) = 224, so the card sits at (210, 188). Of the 184-px
// content, 88 go to the header. The rows start at y 296 and get 38 px each, with 20 px left over.
void InfoPanel::resized()
{
    const int W = getWidth(), H = getHeight();
    // Matches paint's header bands: 30 (logo) + 26 (name) + 16 (tagline) + 16 (divider) = 88, or
    // 58 without a logo.
    const int header = logo.isValid() ? 88 : 58;
    const int width = juce::jlimit (236, 380, W - 40);
    // The 60 px are the 2 × 20-px padding plus the 20-px footer. The card never exceeds the parent
    // minus 20 px on each side.
    const int height = juce::jmin ((int) rows.size() * rowSlot + 60 + header, H - 40);
    cardBounds = { W / 2 - width / 2, H / 2 - height / 2, width, height };

    const int content = juce::jmax (0, height - 2 * cardPadding);
    // Rows start below the header band, or at the bottom of the content when the card is too short
    // for the whole header.
    int top = cardBounds.getY() + cardPadding + juce::jmin (header, content);
    // Height left for rows. Each row takes at most what remains, so in a clipped card the last
    // rows shrink to zero height instead of spilling past the card.
    int left = content - juce::jmin (header, content);
    for (auto& row : rows)
    {
        const int slot = juce::jmin (rowSlot, left);
        // The x offset of 14 and width of width − 40 + 12 leave 14 px of card on both sides. That
        // is wider than the 20-px content inset, so the hover fill reaches into the padding.
        row->setBounds (cardBounds.getX() + 14, top + 2, juce::jmax (0, width - 40) + 12, juce::jmax (0, slot - 4));
        top += slot;
        left -= slot;
    }

    // Pinned 8 px from the card's top and right edges.
    closeButton->setBounds (cardBounds.getRight() - 28, cardBounds.getY() + 8, 20, 20);
}

void InfoPanel::paint (juce::Graphics& g)
{
    g.fillAll (theme.panelBackdrop);

    const auto card = cardBounds.toFloat();
    g.setColour (theme.cardShadow);
    // The shadow is shifted 2 px down and overhangs the card by 2 px left and right and by 6 px
    // below; its top edge stays hidden under the card.
    g.fillRoundedRectangle (card.getX() - 2.0f, card.getY() + 2.0f, juce::jmax (0.0f, card.getWidth() + 4.0f),
                            juce::jmax (0.0f, card.getHeight() + 4.0f), 10.0f);

    g.setGradientFill (juce::ColourGradient (theme.cardFill.brighter (0.06f), 0.0f, card.getY(),
                                             theme.cardFill.darker (0.45f), 0.0f, card.getBottom(), false));
    g.fillRoundedRectangle (card, 8.0f);

    g.setColour (theme.cardOutline);
    // The half-pixel inset puts the 1-px outline on whole pixels.
    g.drawRoundedRectangle (card.getX() + 0.5f, card.getY() + 0.5f, card.getWidth() - 1.0f, card.getHeight() - 1.0f,
                            8.0f, 1.0f);

    const auto content = juce::Rectangle<float> (card.getX() + cardPadding, card.getY() + cardPadding,
                                                 juce::jmax (0.0f, card.getWidth() - 2.0f * cardPadding),
                                                 juce::jmax (0.0f, card.getHeight() - 2.0f * cardPadding));
    auto area = content;

    // The logo is scaled to 30 px high with its aspect ratio kept, so a 120×40 image is drawn 90
    // px wide and centred. The position is rounded to whole pixels so the image is not resampled
    // at a half-pixel offset.
    if (logo.isValid())
    {
        const auto band = takeBand (area, 30.0f);
        const float w = (float) logo.getWidth() * 30.0f / (float) logo.getHeight();
        const juce::Rectangle<float> target (
            (float) juce::roundToInt (content.getX() + content.getWidth() / 2.0f - w / 2.0f),
            (float) juce::roundToInt (band.getY()), (float) juce::roundToInt (w), 30.0f);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (logo, target, juce::RectanglePlacement::centred);
    }

    g.setColour (theme.cardText);
    g.setFont (theme.titleFont (19.0f));
    g.drawText (info.name.toUpperCase(), takeBand (area, 26.0f), juce::Justification::centred, false);

    auto tagline = info.tagline.toUpperCase();
    // A version is appended after three spaces and a "v", e.g. "TAGLINE   v1.0"; an empty version
    // adds nothing.
    if (info.version.isNotEmpty())
        tagline << "   v" << info.version;
    g.setColour (theme.cardTextDim);
    g.setFont (theme.font (9.0f));
    g.drawText (tagline, takeBand (area, 16.0f), juce::Justification::centred, false);

    // This is the last header band. The bands taken so far must add up to the header height
    // resized reserves, or the rows would overlap the text.
    const auto dividerBand = takeBand (area, 16.0f);
    g.setColour (theme.cardDivider);
    g.fillRect (content.getX(), dividerBand.getY() + dividerBand.getHeight() / 2.0f, content.getWidth(), 1.0f);

    // The bottom 20 px of the content, or all of it when the content is shorter. Its top line
    // reuses the divider colour, which is still set.
    const auto footer = content.withTop (content.getBottom() - juce::jmin (content.getHeight(), 20.0f));
    g.fillRect (footer.withHeight (1.0f));
    g.setColour (theme.cardTextDim);
    g.setFont (theme.font (8.5f).withExtraKerningFactor (0.02f));
    g.drawText (info.footer, footer, juce::Justification::centredBottom, false);
}

bool InfoPanel::keyPressed (const juce::KeyPress& key)
{
    // Other keys, and Escape when no close handler is set, return false so the key goes on to
    // other components.
    if (key != juce::KeyPress::escapeKey || ! onClose)
        return false;
    onClose();
    return true;
}

void InfoPanel::mouseDown (const juce::MouseEvent& e)
{
    // The backdrop closes the card; the card between its rows does not.
    if (! cardBounds.toFloat().contains (e.position))
        close();
}

// Keeps the overlay covering its parent. The new bounds trigger resized, which centres the card
// again.
void InfoPanel::parentSizeChanged()
{
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());
}
} // namespace kq
