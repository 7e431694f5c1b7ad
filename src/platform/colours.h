#pragma once

#include <QColor>
#include <QPalette>

namespace orrery {

// The system colours the kit paints with. They come from a QPalette; tests set one fixed
// classic palette so that pixel checks name colours, not numbers.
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
    Count
};

QColor SysColor(SysColour which);

// Fills the table from a palette (the application's at start-up, or a test's).
void SetSysColorsFromPalette(const QPalette& palette);

// The classic grey palette: button face (192,192,192), shadow (128,128,128), highlight white,
// 3-D light (223,223,223), dark shadow black, window white, selection navy.
QPalette ClassicPalette();

} // namespace orrery
