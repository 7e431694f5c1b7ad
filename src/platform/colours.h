#pragma once

// The system colours the kit paints with, in one table. By default the table follows the
// application's QPalette, and is read again whenever that changes (a desktop that switches to a
// dark theme, a host that sets a palette); the kit's windows then repaint. The classic grey
// colours are the tests' fixed palette and a choice for hosts.

#include <QColor>
#include <QObject>
#include <QPalette>

namespace orrery {

enum class SysColour {
    BtnFace,         // button face: toolbar and menu background
    BtnShadow,       // 3-D shadow
    BtnHighlight,    // 3-D highlight (the light edge)
    Light3D,         // 3-D light, just inside the highlight
    DarkShadow3D,    // the outer dark edge of a raised 3-D frame
    BtnText,         // text on buttons and menus
    GrayText,        // disabled text where no engraving is drawn
    Window,          // editable backgrounds (edit boxes)
    WindowText,      // text in edit boxes
    Highlight,       // selection background
    HighlightText,   // selection text
    ActiveCaption,   // caption strip of an active floating window
    InactiveCaption, // caption strip while the application is inactive
    CaptionText,
    InactiveCaptionText,
    InfoBackground, // tooltips
    InfoText,
    // The two colours of engraved (disabled) captions and glyphs: the copy one pixel down and
    // right, and the text or strokes over it. 3-D light and shadow on a light palette; on a
    // dark one the shadow below and the palette's disabled text colour over it, so that
    // disabled items stay readable.
    EngravedEdge,
    EngravedText,
    Count
};

QColor SysColor(SysColour which);

// Where the table comes from.
enum class ColourScheme {
    Desktop, // the application's palette, followed as it changes (the default)
    Classic, // ClassicPalette(), whatever the application's palette
};

// Chooses where the table comes from and repaints the kit's windows. The environment variable
// ORRERY_PALETTE ("classic" or "desktop"), when set, is the user's choice and wins over this.
void SetColourScheme(ColourScheme scheme);
ColourScheme CurrentColourScheme();

// Fills the table from a palette (a test's, or a tool's), whatever the scheme; the next change
// of the application's palette replaces it again under the desktop scheme.
void SetSysColorsFromPalette(const QPalette& palette);

// Whether text is lighter than the button face. The painter then shows the black strokes of
// glyphs and small bitmaps in the button text colour, and the classic engraving colours of
// disabled glyphs in EngravedEdge and EngravedText.
bool IsDarkScheme();

// Counts the changes of the table; caches of recoloured images key on it.
quint64 SysColoursGeneration();

// Emits changed() after the table changed; the kit's windows and dock areas repaint on it.
class SysColourNotifier : public QObject {
    Q_OBJECT
public:
    static SysColourNotifier& Instance();

signals:
    void changed();
};

// The classic grey palette: button face (192,192,192), shadow (128,128,128), highlight white,
// 3-D light (223,223,223), dark shadow black, window white, selection navy.
QPalette ClassicPalette();

// The colours of disabled glyph images as the kit makes them: the classic highlight and shadow.
// The painter shows them in the palette's engraving colours on a dark palette.
inline constexpr QRgb kClassicHighlight = 0xFFFFFFFFu;
inline constexpr QRgb kClassicShadow = 0xFF808080u;

} // namespace orrery
