// Reads arbitrary bytes as a definitions JSON text, the way orrery-defs build, the CMake
// function orrery_add_definitions and the design-time host read one; glyph files are looked
// for beside the demo's definitions, so that the seeds (the demo's own JSON files) build whole.
// Whatever builds without errors must read back whole as a stream, and dumped and built again
// give the same bytes.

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
    using namespace orrery::defs;
    const QByteArray json(reinterpret_cast<const char*>(data), qsizetype(size));
    const Built built = BuildStream(json, QStringLiteral(ORRERY_GLYPH_DIR));
    if (!built.errors.isEmpty())
        return 0;
    const Definitions read = ReadDefinitions(built.stream, built.section, *g_canvas);
    if (!read.error.isEmpty())
        std::abort(); // a stream built from JSON that the kit cannot read whole
    const Built again = BuildStream(DumpJson(read), QString());
    if (!again.errors.isEmpty() || again.section != built.section || again.stream != built.stream)
        std::abort(); // the dump of what was built does not build the same stream
    return 0;
}
