#include "render.h"

#include "layout/layouts.h"
#include "model/catalogue.h"
#include "model/toolbars.h"
#include "paint/painter.h"
#include "platform/canvas.h"

#include "paint_support.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orrery;
using namespace orrery::defs;
using namespace orrery::test;

namespace {

// "Formatting": two glyph toggles and a caption button in two groups, read from "demo.defs".
ReadStatus ReadDemo(const QString& file, tbCategories& catalogue, tbToolbars& toolbars,
                    QString* error) {
    // The file name alone picks the outcome. Both failures return before anything is added to the
    // catalogue or the toolbars, and any name other than the two known ones, such as
    // "missing.defs", counts as unopenable.
    if (file == QLatin1String("damaged.defs")) {
        *error = QStringLiteral("damaged");
        return ReadStatus::Damaged;
    }
    if (file != QLatin1String("demo.defs")) {
        *error = QStringLiteral("cannot open %1").arg(file);
        return ReadStatus::CannotOpen;
    }
    auto* category = new tbCategory;
    catalogue.Add(category);
    // A glyph command gets a bitmap and hides its caption, but the caption is still set, because
    // the tests name hot and pressed items by it.
    auto command = [&](const char* caption, bool glyph) {
        tbCommand* c = category->AddCommand();
        c->Caption = QString::fromUtf8(caption);
        c->ShowCaption = !glyph;
        if (glyph)
            c->bmap = std::make_unique<TBm>(32, 16, qRgb(192, 192, 192));
        return c;
    };
    auto* toolbar = new tbToolbar;
    toolbar->Name = QStringLiteral("Formatting");
    // Order matters here: tests reach the caption button as group 1, item 0, and as the third
    // placed item, after the two glyphs.
    auto* first = new tbGroup;
    first->Add(command("&Bold", true));
    first->Add(command("&Italic", true));
    auto* second = new tbGroup;
    second->Add(command("&Font...", false));
    toolbar->Groups->Add(first);
    toolbar->Groups->Add(second);
    toolbars.Add(toolbar);
    return ReadStatus::Read;
}

struct BadArguments {
    const char* what;
    QStringList args;
    const char* message;
};

// The parameterised cases run as "Cases/RenderArguments", while the plain test of the same name
// below runs as "RenderArguments", so a filter has to match both.
class RenderArguments : public testing::TestWithParam<BadArguments> {};

TEST_P(RenderArguments, AreRefusedWithAMessage) {
    RenderRequest request;
    QString error;
    EXPECT_FALSE(ParseRenderArguments(GetParam().args, &request, &error));
    EXPECT_EQ(error, QString::fromUtf8(GetParam().message));
}

// A complete, valid argument list. Appending to it makes a case whose only error is the added
// part.
const QStringList kGood = {"demo.defs", "--toolbar", "Formatting", "--look",
                           "docked",    "-o",        "x.png"};

// The first four cases each leave out one required argument. The "sideways" list keeps only the
// first four entries of kGood, so it also lacks an output file, and the bad look must be reported
// ahead of that.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderArguments,
    testing::Values(
        BadArguments{
            "no file", {"--toolbar", "A", "--look", "menu", "-o", "x.png"}, "no definitions file"},
        BadArguments{"no toolbar", {"f", "--look", "menu", "-o", "x.png"}, "no --toolbar"},
        BadArguments{"no look", {"f", "--toolbar", "A", "-o", "x.png"}, "no --look"},
        BadArguments{
            "no output", {"f", "--toolbar", "A", "--look", "menu"}, "no output file (-o OUT.png)"},
        BadArguments{"unknown look", kGood.mid(0, 4) + QStringList{"sideways"},
                     "unknown look \"sideways\" (docked, docked-vertical, floating or menu)"},
        BadArguments{"value missing", kGood + QStringList{"--hot"}, "--hot needs a value"},
        BadArguments{"bad scale", kGood + QStringList{"--scale", "0.5"},
                     "--scale wants a number from 1 to 8, not \"0.5\""},
        BadArguments{"unknown option", kGood + QStringList{"--shiny"}, "unknown option --shiny"},
        BadArguments{"two files", kGood + QStringList{"other.defs"},
                     "one definitions file only (also got \"other.defs\")"}),
    NameFromWhat{});

// The file name sits between options here, and "&Italic" comes back with its ampersand: parsing
// keeps names as typed, and matching them to captions is left to the rendering.
TEST(RenderArguments, AreReadInAnyOrder) {
    RenderRequest r;
    QString error;
    ASSERT_TRUE(ParseRenderArguments({"-o", "out.png", "--scale", "2", "--hot", "Bold", "--look",
                                      "docked-vertical", "demo.defs", "--down", "&Italic",
                                      "--toolbar", "Formatting"},
                                     &r, &error))
        << error.toStdString();
    EXPECT_EQ(r.file, "demo.defs");
    EXPECT_EQ(r.toolbar, "Formatting");
    EXPECT_EQ(r.output, "out.png");
    EXPECT_EQ(r.hot, "Bold");
    EXPECT_EQ(r.down, "&Italic");
    EXPECT_EQ(r.look, RenderLook::DockedVertical);
    EXPECT_EQ(r.scale, 2.0);
}

class Rendering : public testing::Test {
protected:
    // Declared before toolbars, which takes its address. Members are destroyed in reverse order,
    // so the catalogue outlives the toolbars.
    tbCategories catalogue;
    tbToolbars toolbars{&catalogue};
    tbToolbar* formatting = nullptr;
    QString error;

    // A fatal failure here keeps the test body from running, so tests can use formatting without a
    // null check.
    void SetUp() override {
        ASSERT_EQ(ReadDemo(QStringLiteral("demo.defs"), catalogue, toolbars, &error),
                  ReadStatus::Read);
        formatting = toolbars.First();
    }
    // Passes no window painter, so only the docked looks can give an image; a failure returns a
    // null image and leaves its message in error.
    QImage Render(RenderLook look, qreal scale = 1.0, const QString& hot = {},
                  const QString& down = {}) {
        RenderRequest r;
        r.look = look;
        r.scale = scale;
        r.hot = hot;
        r.down = down;
        return RenderToolbar(*formatting, r, &error);
    }
    // The caption's width depends on the font, so it is measured with the rendering font instead
    // of being written down as a number.
    int FontWidth() const {
        return formatting->Groups->Items(1)->Items(0)->Width(Canvas(RenderFont()), false, true);
    }
};

TEST_F(Rendering, DockedLooksHaveTheSizeThePainterReturns) {
    const QImage horizontal = Render(RenderLook::Docked);
    // Bold starts at x = 16 and Italic at 38, so 44 covers two glyph items of 22. With the gap of
    // 6 the caption button starts at 66.
    EXPECT_EQ(horizontal.size(), QSize(16 + 44 + 6 + FontWidth() + 3, 26));
    EXPECT_EQ(horizontal.size().width(), formatting->Layouts->DockedWidth);
    const QImage vertical = Render(RenderLook::DockedVertical);
    // The same run turned downwards: the caption's width now adds to the height, and the end takes
    // 6 instead of 3.
    EXPECT_EQ(vertical.size(), QSize(27, 16 + 44 + 6 + FontWidth() + 6));
    EXPECT_EQ(At(vertical, 26, 10), Sys(SysColour::BtnShadow)) << "the border";
}

TEST_F(Rendering, AtScaleTwoTheImageHasTwiceThePixelsOfTheSameGeometry) {
    const QImage one = Render(RenderLook::Docked);
    const QImage two = Render(RenderLook::Docked, 2.0);
    EXPECT_EQ(two.size(), one.size() * 2);
    EXPECT_EQ(two.devicePixelRatio(), 2.0);
    EXPECT_EQ(At(two, 0, 0), Sys(SysColour::BtnHighlight));
    // At scale 2 the pixel (1, 1) still belongs to logical pixel (0, 0). Finding the face colour
    // there shows that the border is one device pixel thick, not one logical pixel.
    EXPECT_EQ(At(two, 1, 1), Sys(SysColour::BtnFace)) << "a hairline border";
}

TEST_F(Rendering, HotAndDownNameItemsByCaptionWithOrWithoutTheirAmpersand) {
    const QImage image =
        Render(RenderLook::Docked, 1.0, QStringLiteral("Bold"), QStringLiteral("&Italic"));
    ASSERT_FALSE(image.isNull()) << error.toStdString();
    EXPECT_EQ(At(image, 16, 2), Sys(SysColour::BtnHighlight)) << "Bold raised";
    EXPECT_EQ(At(image, 38, 2), Sys(SysColour::BtnShadow)) << "Italic sunken";
    EXPECT_EQ(At(image, 40, 4), Sys(SysColour::Light3D));
    // An unknown name fails the whole render instead of being ignored.
    EXPECT_TRUE(Render(RenderLook::Docked, 1.0, QStringLiteral("Underline")).isNull());
    EXPECT_EQ(error, QStringLiteral("no item \"Underline\" on toolbar \"Formatting\""));
}

TEST_F(Rendering, AVerticalHotItemIsFoundWhereItIsPainted) {
    const QImage image = Render(RenderLook::DockedVertical, 1.0, QStringLiteral("Italic"));
    EXPECT_EQ(At(image, 2, 38), Sys(SysColour::BtnHighlight));
    // Bold, at y = 16, must stay flat, which shows that the highlight went to the named item and
    // not simply to the first one.
    EXPECT_EQ(At(image, 2, 16), Sys(SysColour::BtnFace));
}

// What the window painter was handed: the toolbar as the look set it up, and the window's size.
struct Handed {
    // Stays false if rendering fails before the callback is reached, so tests assert it before
    // trusting the other fields.
    bool called = false;
    QSize size;
    const tbLayout* layout = nullptr;
    bool isMenu = false;
    int hotX = -1, hotY = -1;
    QString hot;
};

TEST_F(Rendering, TheMenuLookPopsTheToolbarUpAsAMenu) {
    Handed handed;
    RenderRequest r;
    r.look = RenderLook::Menu;
    const QImage image =
        RenderToolbar(*formatting, r, &error, [&](tbToolbar& t, Canvas&, const QSize& size) {
            // Recorded inside the callback, while the look is set up. This test doesn't check the
            // hot item, so those fields just get their defaults.
            handed = {true, size, t.Layout, t.IsMenu, -1, -1, QString()};
        });
    ASSERT_TRUE(handed.called) << error.toStdString();
    EXPECT_TRUE(handed.isMenu);
    EXPECT_EQ(handed.layout, formatting->Layouts->Items(1)) << "the column";
    // A pop-up menu's window: 9 px more than its column, 4 px of strip above it.
    EXPECT_EQ(handed.size, QSize(9 + formatting->Layout->Width, 4 + formatting->Layout->Height));
    EXPECT_EQ(image.size(), handed.size);
}

TEST_F(Rendering, AFloatingToolbarsWindowIsItsLayoutWithMarginsAndCaption) {
    Handed handed;
    RenderRequest r;
    r.look = RenderLook::Floating;
    r.scale = 2.0;
    r.hot = QStringLiteral("Font...");
    const QImage image =
        RenderToolbar(*formatting, r, &error, [&](tbToolbar& t, Canvas& canvas, const QSize& size) {
            handed = {true,
                      size,
                      t.Layout,
                      t.IsMenu,
                      t.HotX,
                      t.HotY,
                      t.HotCommand ? t.HotCommand->Caption : QString()};
            // The size handed over is in logical units and the device carries the ratio, so the
            // callback does no scaling itself.
            EXPECT_EQ(canvas.Painter()->device()->devicePixelRatio(), 2);
        });
    ASSERT_TRUE(handed.called) << error.toStdString();
    EXPECT_FALSE(handed.isMenu);
    EXPECT_EQ(handed.layout, formatting->Layouts->First()) << "a new window is wide enough";
    EXPECT_EQ(handed.size,
              QSize(14 + formatting->Layout->Width, 19 + 5 + formatting->Layout->Height));
    EXPECT_EQ(image.size(), handed.size * 2);
    EXPECT_EQ(image.devicePixelRatio(), 2.0);
    // The hot item is found where the window shows it: its items start at (6, 21), below the
    // caption strip, in one row after the two glyphs and the group's gap.
    EXPECT_EQ(handed.hot, QStringLiteral("&Font..."));
    // With the window size checked above, this comes to the layout's width plus 4 and its height
    // plus 3.
    const QRect items(6, 21, handed.size.width() - 10, handed.size.height() - 21);
    const std::vector<PlacedItem> placed =
        PlaceItems(*formatting, Canvas(RenderFont()), items, ItemSizeFor(*formatting));
    // Fatal, because the checks below index up to placed[2].
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(QPoint(handed.hotX, handed.hotY), placed[2].rect.topLeft());
    EXPECT_EQ(placed[0].rect.y(), placed[2].rect.y());
    // QRect::right() is the last column inside the rectangle, so right() + 1 is the first one past
    // it. Being greater than that means at least one pixel of gap between the groups.
    EXPECT_GT(placed[2].rect.x(), placed[1].rect.right() + 1);
}

TEST_F(Rendering, AWindowedLookWithoutTheWindowsPaintingIsRefused) {
    for (const RenderLook look : {RenderLook::Floating, RenderLook::Menu}) {
        // Cleared on each pass so that the message from the first look can't satisfy the check for
        // the second.
        error.clear();
        EXPECT_TRUE(Render(look).isNull());
        EXPECT_EQ(error,
                  QStringLiteral("the floating and menu looks need the toolbar window's painting"));
    }
}

TEST_F(Rendering, TheWindowsOwnPaintingIsUsedWhenGiven) {
    RenderRequest r;
    r.look = RenderLook::Floating;
    bool called = false;
    const QImage image =
        RenderToolbar(*formatting, r, &error, [&](tbToolbar& t, Canvas& canvas, const QSize& size) {
            // Compares addresses, so the callback must get the caller's own toolbar and not a
            // copy.
            called = &t == formatting;
            canvas.Painter()->fillRect(QRect(QPoint(0, 0), size), Qt::red);
        });
    EXPECT_TRUE(called);
    // Every pixel must be red: the size handed over covers the full image, and nothing is drawn
    // over the callback's work.
    EXPECT_TRUE(AllOf(image, image.rect(), qRgb(255, 0, 0)));
}

TEST(RunRender, WritesThePngAndReportsFailuresByExitCode) {
    QTemporaryDir dir;
    const QString out = QDir(dir.path()).filePath(QStringLiteral("f.png"));
    // Later steps overwrite single entries: 0 is the file, 2 the toolbar, 4 the look and 6 the
    // output. Each change stays in force for the runs after it.
    QStringList args = {"demo.defs", "--toolbar", "Formatting", "--look", "docked", "-o", out};
    EXPECT_EQ(RunRender(args, ReadDemo), 0);
    const QImage written(out);
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.height(), 26);

    args[2] = QStringLiteral("Nothing");
    EXPECT_EQ(RunRender(args, ReadDemo), 1) << "no such toolbar";
    args[0] = QStringLiteral("damaged.defs");
    EXPECT_EQ(RunRender(args, ReadDemo), 1) << "damaged file";
    // The toolbar is still "Nothing", which alone gives 1, so a result of 2 shows that the read
    // failure is met first.
    args[0] = QStringLiteral("missing.defs");
    EXPECT_EQ(RunRender(args, ReadDemo), 2) << "unreadable file";
    EXPECT_EQ(RunRender({"demo.defs"}, ReadDemo), 2) << "bad arguments";
    // Built afresh because the file and toolbar entries were spoiled above. The output's directory
    // doesn't exist, so the image can't be saved.
    args = {"demo.defs",
            "--toolbar",
            "Formatting",
            "--look",
            "docked",
            "-o",
            QDir(dir.path()).filePath(QStringLiteral("no/such/dir/x.png"))};
    EXPECT_EQ(RunRender(args, ReadDemo), 2) << "cannot write";
    args[4] = QStringLiteral("floating");
    args[6] = QDir(dir.path()).filePath(QStringLiteral("w.png"));
    EXPECT_EQ(RunRender(args, ReadDemo), 1) << "no window painter";
    EXPECT_FALSE(QFile::exists(args[6]));
    // The same arguments succeed once a painter is given, even one that draws nothing, and the
    // file just found absent is now written.
    EXPECT_EQ(RunRender(args, ReadDemo, [](tbToolbar&, Canvas&, const QSize&) {}), 0);
    // 19 + 5 around a row of 24 makes 48, whereas the docked image of the same row is 26 high.
    EXPECT_EQ(QImage(args[6]).height(), 19 + 5 + 24) << "a window with its one row";
}

} // namespace
