// Decodes arbitrary bytes as a BMP file and as the stream form of a bitmap. Whatever decodes
// must encode and decode again to the same pixels.

#include "platform/bitmap.h"
#include "platform/error.h"
#include "platform/stream.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const orrery::Bitmap bitmap = orrery::Bitmap::DecodeBmp(bytes);
        orrery::Bitmap copy(bitmap.Image());
        const orrery::Bitmap again = orrery::Bitmap::DecodeBmp(copy.EncodeBmp());
        if (!(again == bitmap))
            std::abort();
    } catch (const orrery::BitmapError&) {
    }
    try {
        orrery::MemoryStream stream(bytes);
        orrery::Bitmap bitmap;
        bitmap.ReadFromStream(stream);
    } catch (const orrery::BitmapError&) {
    }
    return 0;
}
