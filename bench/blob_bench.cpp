// Loading the demo editor's stored definitions as its manager does (the catalogue, then the
// toolbars with their layouts), beside a memcpy of the same bytes.

#include "bench_support.h"

#include "layout/layouts.h"
#include "model/catalogue.h"
#include "model/toolbars.h"
#include "platform/canvas.h"
#include "platform/stream.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

using namespace orrery;

QByteArray DemoBlob() {
#ifdef ORRERY_EDITOR_BLOB
    QFile file(QStringLiteral(ORRERY_EDITOR_BLOB));
    if (file.open(QIODevice::ReadOnly))
        return file.readAll();
#endif
    return {};
}

void BM_BlobRead(benchmark::State& state) {
    const QByteArray blob = DemoBlob();
    if (blob.isEmpty()) {
        state.SkipWithError("the demo's blob is not built");
        return;
    }
    const Canvas canvas(QFont(QStringLiteral("Sans"), 9));
    for (auto _ : state) {
        MemoryStream stream(blob);
        tbCategories catalogue;
        tbToolbars toolbars(&catalogue);
        catalogue.ReadData(&stream);
        toolbars.ReadData(canvas, &stream);
        benchmark::DoNotOptimize(toolbars.Count());
    }
    state.SetBytesProcessed(state.iterations() * blob.size());
}

// Without the diagnostic log: what reading costs beside its progress lines.
void BM_BlobReadLogOff(benchmark::State& state) {
    const QByteArray saved = qgetenv("ORRERY_LOG");
    qputenv("ORRERY_LOG", "off");
    BM_BlobRead(state);
    qputenv("ORRERY_LOG", saved);
}

// The toolbar section alone (entries resolved in a catalogue read before), log off: the share
// of the toolbars and their layouts in loading.
void BM_BlobToolbarSection(benchmark::State& state) {
    const QByteArray blob = DemoBlob();
    if (blob.isEmpty()) {
        state.SkipWithError("the demo's blob is not built");
        return;
    }
    const QByteArray saved = qgetenv("ORRERY_LOG");
    qputenv("ORRERY_LOG", "off");
    const Canvas canvas(QFont(QStringLiteral("Sans"), 9));
    MemoryStream catalogueStream(blob);
    tbCategories catalogue;
    catalogue.LoadFromFile(&catalogueStream);
    const std::int64_t toolbarsAt = catalogueStream.Position();
    for (auto _ : state) {
        MemoryStream stream(blob);
        stream.Seek(toolbarsAt, SeekOrigin::Begin);
        tbToolbars toolbars(&catalogue);
        toolbars.LoadFromStream(canvas, &stream);
        benchmark::DoNotOptimize(toolbars.Count());
    }
    qputenv("ORRERY_LOG", saved);
}

void BM_BlobMemcpy(benchmark::State& state) {
    const QByteArray blob = DemoBlob();
    if (blob.isEmpty()) {
        state.SkipWithError("the demo's blob is not built");
        return;
    }
    QByteArray target(blob.size(), Qt::Uninitialized);
    for (auto _ : state) {
        std::memcpy(target.data(), blob.constData(), size_t(blob.size()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * blob.size());
}

BENCHMARK(BM_BlobRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlobReadLogOff)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlobToolbarSection)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlobMemcpy)->Unit(benchmark::kMicrosecond);

[[maybe_unused]] const bool registered = [] {
    // Reading's speed as a share of memcpy's: the memcpy's time over the reader's.
    bench::RegisterRatio("blob-read-of-memcpy", 1, "BM_BlobMemcpy", "BM_BlobRead");
    bench::RegisterRatio("blob-read-nolog-of-memcpy", 1, "BM_BlobMemcpy", "BM_BlobReadLogOff");
    return true;
}();

} // namespace
