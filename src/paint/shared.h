#pragma once

// The painter's shared resources: the six small bitmaps, kept as resources of the program and
// loaded by name once on first use, and the brushes of the system colours. They live until
// the program ends.

#include <QBrush>
#include <QString>

#include "platform/colours.h"

namespace orrery {

class Bitmap;

enum class SharedBitmap { TbArrowRight, TbArrowDown, ArrowDown, ArrowRight, ArrowLeft, Check };

// "TBARROWR", "TBARROWD", "ARROWD", "ARROWR", "ARROWL", "CHECK".
QString SharedBitmapName(SharedBitmap which);

// The loaded bitmap; an empty bitmap when it could not be loaded (each is loaded on its own,
// so one failure leaves the others alone). The painters of an empty bitmap draw nothing.
const Bitmap& GetSharedBitmap(SharedBitmap which);

// A named bitmap resource of the program (":/orrery/bitmaps/NAME"); empty when there is none
// or it is not a BMP we can read.
Bitmap LoadBitmapResource(const QString& name);

// The silver background of the two "more" chevrons.
constexpr QRgb kSilver = 0xFFC0C0C0;

// A solid brush of a system colour, as the palette gives it now.
QBrush SysBrush(SysColour which);
// The kit's own black brush (the dark line of the window frame).
const QBrush& BlackBrush();

} // namespace orrery
