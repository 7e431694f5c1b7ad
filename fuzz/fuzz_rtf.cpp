// Reads arbitrary bytes as RTF, writes the document and reads that again. Whatever the input,
// nothing may crash or hang, the writer's output must be clean RTF, and writing what was read
// back from it must give the same bytes.

#include "rtf/reader.h"
#include "rtf/writer.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Fonts need a GUI application; the offscreen platform needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: at exit it would outlive the Qt state it depends on.
    new QGuiApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    QTextDocument first;
    orrery::rtf::readRtf(input, &first);
    const QByteArray written = orrery::rtf::writeRtf(first);

    QTextDocument second;
    const orrery::rtf::ReadReport report = orrery::rtf::readRtf(written, &second);
    if (!report.clean())
        std::abort();
    if (orrery::rtf::writeRtf(second) != written)
        std::abort();
    return 0;
}
