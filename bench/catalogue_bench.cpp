// Reading and writing catalogues of 30, 300 and 3,000 commands with 16×16 glyph strips,
// beside a memcpy of the same bytes.

#include "bench_support.h"

#include "model/catalogue.h"
#include "platform/stream.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

using namespace orrery;

// A catalogue like the demo's: ten commands a category, every command with a glyph strip.
std::unique_ptr<tbCategories> MakeCatalogue(int commands) {
    auto catalogue = std::make_unique<tbCategories>();
    tbCategory* category = nullptr;
    for (int i = 0; i < commands; ++i) {
        if (i % 10 == 0) {
            category = new tbCategory;
            category->Name = QStringLiteral("Category %1").arg(i / 10);
            catalogue->Add(category);
        }
        tbCommand* c = category->AddCommand();
        c->Name = QStringLiteral("Command%1").arg(i);
        c->Caption = QStringLiteral("&Command %1").arg(i);
        c->Hint = QStringLiteral("Does thing %1").arg(i);
        c->ShortCut = TShortCut(scCtrl | ('A' + i % 26));
        c->bmap = std::make_unique<TBm>(32, 16, qRgb(192, 192, 192));
        for (int p = 0; p < 16; ++p)
            c->bmap->SetPixel(p, p, qRgb(0, 0, i % 256));
    }
    return catalogue;
}

QByteArray Written(int commands) {
    MemoryStream stream;
    MakeCatalogue(commands)->WriteData(stream);
    return stream.Data();
}

void BM_CatalogueRead(benchmark::State& state) {
    const QByteArray bytes = Written(int(state.range(0)));
    for (auto _ : state) {
        MemoryStream stream(bytes);
        tbCategories catalogue;
        catalogue.LoadFromFile(&stream);
        benchmark::DoNotOptimize(catalogue.Count());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// The same with the diagnostic log switched off: what the readers cost without the two log
// lines each glyph writes.
void BM_CatalogueReadLogOff(benchmark::State& state) {
    const QByteArray saved = qgetenv("ORRERY_LOG");
    qputenv("ORRERY_LOG", "off");
    BM_CatalogueRead(state);
    qputenv("ORRERY_LOG", saved);
}

void BM_CatalogueWrite(benchmark::State& state) {
    auto catalogue = MakeCatalogue(int(state.range(0)));
    qsizetype size = 0;
    for (auto _ : state) {
        MemoryStream stream;
        catalogue->WriteData(stream);
        size = stream.Size();
        benchmark::DoNotOptimize(stream.Data().constData());
    }
    state.SetBytesProcessed(state.iterations() * size);
}

void BM_CatalogueMemcpy(benchmark::State& state) {
    const QByteArray bytes = Written(int(state.range(0)));
    QByteArray target(bytes.size(), Qt::Uninitialized);
    for (auto _ : state) {
        std::memcpy(target.data(), bytes.constData(), size_t(bytes.size()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

BENCHMARK(BM_CatalogueRead)->Arg(30)->Arg(300)->Arg(3000);
BENCHMARK(BM_CatalogueReadLogOff)->Arg(30)->Arg(300)->Arg(3000);
BENCHMARK(BM_CatalogueWrite)->Arg(30)->Arg(300)->Arg(3000);
BENCHMARK(BM_CatalogueMemcpy)->Arg(30)->Arg(300)->Arg(3000);

[[maybe_unused]] const bool registered = [] {
    for (long n : {30, 300, 3000}) {
        std::string arg("/");
        arg += std::to_string(n); // (operator+ here trips a false -Wrestrict in GCC 12)
        // MB/s of reading over MB/s of memcpy: the memcpy's time over the reader's.
        orrery::bench::RegisterRatio("read-of-memcpy", n, "BM_CatalogueMemcpy" + arg,
                                     "BM_CatalogueRead" + arg);
        orrery::bench::RegisterRatio("read-nolog-of-memcpy", n, "BM_CatalogueMemcpy" + arg,
                                     "BM_CatalogueReadLogOff" + arg);
        orrery::bench::RegisterRatio("write-of-memcpy", n, "BM_CatalogueMemcpy" + arg,
                                     "BM_CatalogueWrite" + arg);
    }
    return true;
}();

} // namespace
