// Reads arbitrary bytes as a manager's stored definitions: the catalogue section, then the
// toolbar section with its caption resolution and layouts. Whatever a read that ended normally
// gave must write a stream the kit reads back; from the second writing on the stream must stay
// the same (the first may still lose entries whose captions did not survive their field).

#include "layout/layouts.h"
#include "model/catalogue.h"
#include "model/toolbars.h"
#include "platform/canvas.h"
#include "platform/error.h"
#include "platform/stream.h"

#include <QGuiApplication>

#include <cstdlib>

namespace {

const orrery::Canvas* g_canvas = nullptr;

struct Definitions {
    orrery::tbCategories categories;
    orrery::tbToolbars toolbars{&categories};
};

// Reads definitions from bytes; false if an error ended the read.
bool Read(const QByteArray& bytes, Definitions& d) {
    orrery::MemoryStream stream(bytes);
    try {
        d.categories.LoadFromFile(&stream);
        d.toolbars.LoadFromStream(*g_canvas, &stream);
    } catch (const orrery::Error&) {
        return false;
    }
    if (stream.Position() > bytes.size())
        std::abort();
    for (const orrery::tbToolbar* t : d.toolbars)
        if (!t->Layouts || t->Layout != t->Layouts->First())
            std::abort(); // every toolbar read is laid out
    return true;
}

QByteArray Write(Definitions& d) {
    orrery::MemoryStream stream;
    d.categories.WriteData(stream);
    d.toolbars.WriteData(stream);
    return stream.Data();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Keep the reader's progress lines out of the user's log, and need no display.
    qputenv("ORRERY_LOG", "off");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    static const orrery::Canvas canvas;
    g_canvas = &canvas;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Definitions first;
    if (!Read(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), first))
        return 0;
    const QByteArray once = Write(first);
    Definitions second;
    if (!Read(once, second))
        std::abort(); // the kit must read what it wrote
    const QByteArray twice = Write(second);
    Definitions third;
    if (!Read(twice, third))
        std::abort();
    if (Write(third) != twice)
        std::abort();
    return 0;
}
