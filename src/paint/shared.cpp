/*
 * Looks up the painter's bitmaps as BMP resources by name and keeps them, with a black brush, in
 * function-local statics. The first GetSharedBitmap call fills the whole table in enum order, and
 * from then on the enum value is the index into it. A resource that cannot be opened leaves an
 * empty bitmap in its slot.
 */
#include "paint/shared.h"

#include "platform/bitmap.h"

#include <QFile>

#include <array>
#include <exception>

// The bitmaps are compiled into this static library; a static library's resources have to be
// registered by hand, and outside any namespace.
static void RegisterPaintResources() {
    // The static runs the registration once, so both callers can ask for it before they touch a
    // resource path.
    static const bool registered = [] {
        Q_INIT_RESOURCE(paint);
        return true;
    }();
    (void)registered;
}

namespace orrery {
namespace {

// Must match the number of SharedBitmap enumerators: their values index the array unchecked, so a
// seventh enumerator alone would read past its end.
constexpr int kSharedCount = 6;

struct SharedBitmaps {
    std::array<Bitmap, kSharedCount> bitmaps;

    SharedBitmaps() {
        RegisterPaintResources();
        for (int i = 0; i < kSharedCount; ++i)
            bitmaps[size_t(i)] = LoadBitmapResource(SharedBitmapName(SharedBitmap(i)));
    }
};

} // namespace

QString SharedBitmapName(SharedBitmap which) {
    switch (which) {
    case SharedBitmap::TbArrowRight:
        return QStringLiteral("TBARROWR");
    case SharedBitmap::TbArrowDown:
        return QStringLiteral("TBARROWD");
    case SharedBitmap::ArrowDown:
        return QStringLiteral("ARROWD");
    case SharedBitmap::ArrowRight:
        return QStringLiteral("ARROWR");
    case SharedBitmap::ArrowLeft:
        return QStringLiteral("ARROWL");
    case SharedBitmap::Check:
        return QStringLiteral("CHECK");
    }
    return {};
}

Bitmap LoadBitmapResource(const QString& name) {
    RegisterPaintResources();
    QFile file(QStringLiteral(":/orrery/bitmaps/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    try {
        return Bitmap::DecodeBmp(file.readAll());
    } catch (const std::exception&) {
        return {};
    }
}

const Bitmap& GetSharedBitmap(SharedBitmap which) {
    static const SharedBitmaps shared;
    return shared.bitmaps[size_t(which)];
}

QBrush SysBrush(SysColour which) {
    return QBrush(SysColor(which));
}

const QBrush& BlackBrush() {
    static const QBrush black(Qt::black);
    return black;
}

} // namespace orrery
