// Reads arbitrary bytes as orrery-defs dump does, as each kind of definitions stream. Whatever
// was read, damaged or not, its JSON must build without errors; the stream built must read back
// whole, and dumped and built again give the same bytes.

#include "definitions_json.h"

#include "platform/canvas.h"

#include <QGuiApplication>

#include <cstdlib>

namespace {

const orrery::Canvas* g_canvas = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("ORRERY_LOG", "off");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    static const orrery::Canvas canvas;
    g_canvas = &canvas;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using orrery::defs::Section;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const Section section : {Section::Both, Section::Catalogue, Section::Toolbars}) {
        const auto read = orrery::defs::ReadDefinitions(bytes, section, *g_canvas);
        if (read.endedAt > read.size)
            std::abort();
        const auto built = orrery::defs::BuildStream(orrery::defs::DumpJson(read), QString());
        if (!built.errors.isEmpty())
            std::abort(); // a dump that does not build
        // A stream the kit wrote reads whole, and dumped and built again is the same to the byte.
        const auto again = orrery::defs::ReadDefinitions(built.stream, section, *g_canvas);
        if (!again.error.isEmpty())
            std::abort();
        const auto rebuilt = orrery::defs::BuildStream(orrery::defs::DumpJson(again), QString());
        if (!rebuilt.errors.isEmpty() || rebuilt.stream != built.stream)
            std::abort();
    }
    return 0;
}
