// Painting a docked toolbar of 30 glyph-and-caption buttons, whole and one item's update
// rectangle, beside QToolBar::render of the same captions and glyphs at the same size.

#include "bench_support.h"

#include "layout/layouts.h"
#include "model/catalogue.h"
#include "model/toolbars.h"
#include "paint/painter.h"
#include "platform/canvas.h"
#include "platform/colours.h"

#include <QAction>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace orrery;

constexpr int kItems = 30;

QFont BenchFont() {
    QFont font = QGuiApplication::font();
    font.setPixelSize(12);
    return font;
}

// A glyph strip: a dark square on silver, its disabled half engraved.
TBm BenchGlyph(int i) {
    Bitmap square(16, 16, qRgb(192, 192, 192));
    for (int y = 3; y < 13; ++y)
        for (int x = 3; x < 13; ++x)
            square.SetPixel(x, y, qRgb((i * 40) % 256, 0, 128));
    TBm strip(32, 16);
    MakeDisabledGlyph(square, strip);
    return strip;
}

QString Caption(int i) {
    return QStringLiteral("Command &%1").arg(i + 1);
}

// Our toolbar docked in one row, and a QToolBar with the same actions, both sized alike.
struct Scene {
    tbCategories catalogue;
    tbToolbar toolbar;
    Canvas measure{BenchFont()};
    QSize size;
    QRect item; // the middle item, in the toolbar's coordinates
    QImage image;
    std::unique_ptr<QToolBar> peer;

    Scene() {
        auto* category = new tbCategory;
        catalogue.Add(category);
        auto* group = new tbGroup;
        for (int i = 0; i < kItems; ++i) {
            tbCommand* c = category->AddCommand();
            c->Caption = Caption(i);
            c->bmap = std::make_unique<TBm>(BenchGlyph(i));
            group->Add(c);
        }
        toolbar.Groups->Add(group);
        toolbar.Docked = true;
        toolbar.ComputeLayouts(measure);
        size = QSize(toolbar.Layouts->DockedWidth, 26);
        item = PlaceItems(toolbar, measure, QRect(), kToolbarItemSize)[kItems / 2].rect;
        image = QImage(size, QImage::Format_RGB32);

        peer = std::make_unique<QToolBar>();
        peer->setFont(BenchFont());
        peer->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        peer->setIconSize(QSize(16, 16));
        for (int i = 0; i < kItems; ++i) {
            const QImage glyph =
                toolbar.Groups->First()->Items(i)->bmap->Image().copy(0, 0, 16, 16);
            peer->addAction(QIcon(QPixmap::fromImage(glyph)), Caption(i));
        }
        peer->setAttribute(Qt::WA_DontShowOnScreen);
        peer->setFixedSize(size);
        peer->show();
    }

    void PaintOurs(const QRect& update) {
        Canvas canvas(&image, BenchFont());
        canvas.Painter()->fillRect(update, SysColor(SysColour::BtnFace));
        benchmark::DoNotOptimize(
            PaintToolbar(toolbar, canvas, update, QRect(), kToolbarItemSize, nullptr));
    }
    void PaintPeer(const QRect& update) { peer->render(&image, update.topLeft(), QRegion(update)); }
};

// Made on first use and never destroyed: its QToolBar must not outlive the application, and the
// application ends before static objects are destroyed.
Scene& TheScene() {
    static Scene* scene = new Scene;
    return *scene;
}

void BM_PaintToolbarWhole(benchmark::State& state) {
    Scene& s = TheScene();
    for (auto _ : state)
        s.PaintOurs(QRect(QPoint(0, 0), s.size));
}

void BM_QToolBarRenderWhole(benchmark::State& state) {
    Scene& s = TheScene();
    for (auto _ : state)
        s.PaintPeer(QRect(QPoint(0, 0), s.size));
}

void BM_PaintToolbarItem(benchmark::State& state) {
    Scene& s = TheScene();
    for (auto _ : state)
        s.PaintOurs(s.item);
}

void BM_QToolBarRenderItem(benchmark::State& state) {
    Scene& s = TheScene();
    for (auto _ : state)
        s.PaintPeer(s.item);
}

BENCHMARK(BM_PaintToolbarWhole);
BENCHMARK(BM_QToolBarRenderWhole);
BENCHMARK(BM_PaintToolbarItem);
BENCHMARK(BM_QToolBarRenderItem);

[[maybe_unused]] const bool registered = [] {
    orrery::bench::RegisterRatio("paint-vs-qtoolbar", kItems, "BM_PaintToolbarWhole",
                                 "BM_QToolBarRenderWhole");
    orrery::bench::RegisterRatio("paint-vs-qtoolbar", 1, "BM_PaintToolbarItem",
                                 "BM_QToolBarRenderItem");
    return true;
}();

} // namespace
