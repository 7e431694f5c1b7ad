#pragma once

namespace orrery::rtf {

// RTF measures indents in twips (1/1440 inch); QTextDocument measures block margins in pixels
// at 96 per inch, as Qt's own HTML import does. The reader and writer convert with this one
// factor, so that whole twips survive a write and a read exactly.
inline constexpr double kTwipsPerPixel = 15.0;

inline double twipsToPixels(int twips) {
    return twips / kTwipsPerPixel;
}
inline int pixelsToTwips(double pixels) {
    const double twips = pixels * kTwipsPerPixel;
    return static_cast<int>(twips < 0 ? twips - 0.5 : twips + 0.5);
}

} // namespace orrery::rtf
