/*
 * Paints toolbars onto in-memory images and compares pixels, areas and bounding boxes with the
 * geometry and palette colours expected of the painter. A test fills the one toolbar of the
 * Painting fixture through Glyph, Text, Edit and Group, sets its flags, calls Lay to choose a
 * layout, and then reads what Paint returns. Paint hands the same origin and item size to the
 * painter and to PlaceItems, so the rectangles from ItemOf can be used to find pixels in the
 * image. Two fake surfaces, reached through a global lookup that is swapped in for each test,
 * supply the cursor, size and window state and record invalidated rectangles. The dark tests also
 * change the global palette and have to put the classic one back.
 */
#include "paint/painter.h"

#include "layout/layouts.h"
#include "model/toolbars.h"
#include "paint/primitives.h"
#include "paint/surface.h"

#include "paint_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

using namespace orrery;
using namespace orrery::test;

namespace {

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);
// A background colour for telling untouched pixels from pixels painted in the face colour.
const QRgb kSentinel = qRgb(1, 2, 3);

// These are read once, during static initialisation, and do not follow a later palette change. The
// dark tests therefore call Sys again after switching palettes.
const QRgb kFace = Sys(SysColour::BtnFace);
const QRgb kShadow = Sys(SysColour::BtnShadow);
const QRgb kHighlight = Sys(SysColour::BtnHighlight);
const QRgb kLight = Sys(SysColour::Light3D);
const QRgb kSelection = Sys(SysColour::Highlight);
const QRgb kWindow = Sys(SysColour::Window);

// A 32×16 strip on silver: a red 8×8 square in the normal image, a green one in the disabled.
TBm Strip(int h = 16) {
    // Twice as wide as high: the normal image is the left square, the disabled one the right
    // square.
    TBm b(2 * h, h, qRgb(192, 192, 192));
    // The square fills the middle half of each image. With h = 16 that is 4 to 11 both ways, and
    // the green copy is at x 20 to 27; with h = 24 it is 6 to 17.
    for (int y = h / 4; y < h * 3 / 4; ++y)
        for (int x = h / 4; x < h * 3 / 4; ++x) {
            b.SetPixel(x, y, kRed);
            b.SetPixel(x + h, y, kGreen);
        }
    return b;
}

// A window or dock area that records what it is asked.
class FakeSurface : public ToolbarSurface {
public:
    // Uses the font of the painted surface, so widths measured here agree with the painted text.
    Canvas canvas{Surface::PaintFont()};
    // Outside the surface, so no item is under the cursor until a test moves it.
    QPoint cursor{-100, -100};
    QSize size{400, 60};
    bool childActive = false;
    bool flashing = false;
    // One entry for each call, in call order; the tests check the count as well as the rectangles.
    std::vector<QRect> invalidated;

    const Canvas& MeasuringCanvas() const override { return canvas; }
    QPoint CursorPosition() const override { return cursor; }
    QSize ClientSize() const override { return size; }
    void InvalidateRect(const QRect& rect) override { invalidated.push_back(rect); }
    bool ChildActive() const override { return childActive; }
    bool Flashing() const override { return flashing; }
};

// One toolbar over a catalogue of one category, painted as its window or dock area would.
class Painting : public testing::Test {
protected:
    tbCategories catalogue;
    // SetUp hands it to the catalogue; the fixture itself does not delete it.
    tbCategory* category = new tbCategory;
    tbToolbar toolbar;
    Canvas measure{Surface::PaintFont()};
    FakeSurface window;
    FakeSurface dockArea;
    // Both flags are read at each lookup, so a test can add or remove a surface between two calls
    // without installing the lookup again.
    bool hasWindow = false;
    bool hasDockArea = false;

    // What one call of Paint yields. The size is empty if the painter drew nothing, and origin is
    // a null rectangle for a docked toolbar.
    struct Painted {
        QImage image;
        std::optional<QSize> size;
        std::vector<PlacedItem> items;
        QRect origin;
    };

    void SetUp() override {
        catalogue.Add(category);
        // The lookup is global and its lambdas hold a pointer to this fixture, so the previous
        // functions are kept here and put back in TearDown, before the fixture goes away.
        SetSurfaceLookup(
            [this](const tbToolbar& t) -> ToolbarSurface* {
                // Compares addresses, so a toolbar other than the fixture's gets no surface.
                return hasWindow && &t == &toolbar ? &window : nullptr;
            },
            [this](const tbToolbar& t) -> ToolbarSurface* {
                return hasDockArea && &t == &toolbar ? &dockArea : nullptr;
            },
            &m_previousWindow, &m_previousDockArea);
    }
    void TearDown() override { SetSurfaceLookup(m_previousWindow, m_previousDockArea); }

    // The bitmap is copied, so commands made from the same strip each have their own. With the
    // caption off, the item is 22 px wide when docked.
    tbCommand* Glyph(const QString& caption, TBm glyph = Strip()) {
        tbCommand* c = category->AddCommand();
        c->Caption = caption;
        c->ShowCaption = false;
        c->bmap = std::make_unique<TBm>(glyph);
        return c;
    }
    tbCommand* Text(const QString& caption, TShortCut shortCut = 0) {
        tbCommand* c = category->AddCommand();
        c->Caption = caption;
        c->ShortCut = shortCut;
        return c;
    }
    tbCommand* Edit(const QString& caption, const QString& text) {
        tbCommand* c = category->AddCommand();
        c->IsEdit = true;
        c->Caption = caption;
        c->EditText = text;
        return c;
    }
    // The order of the calls is the order of the groups. A command may stand in more than one
    // group, which the last invalidation test uses.
    void Group(std::initializer_list<tbCommand*> commands) {
        auto* group = new tbGroup;
        for (tbCommand* c : commands)
            group->Add(c);
        toolbar.Groups->Add(group);
    }
    // Lays the toolbar out; a floating menu shows its column, like its window.
    void Lay(int candidate = -1) {
        // The groups and the flags IsMenu, Docked and Vertical have to be set before this, since
        // the candidates and the choice below depend on the toolbar as it is now.
        toolbar.ComputeLayouts(measure);
        // A negative candidate means the usual one: Items(1) for a floating menu, Items(0) for the
        // rest.
        if (candidate < 0)
            candidate = toolbar.IsMenu && !toolbar.Docked ? 1 : 0;
        toolbar.Layout = toolbar.Layouts->Items(candidate);
    }
    // Only sets flags. Called after Lay, it would not change the layout already chosen.
    void Dock(Qt::Orientation orientation = Qt::Horizontal) {
        toolbar.Docked = true;
        toolbar.Vertical = orientation == Qt::Vertical;
    }

    // Paints onto an image filled with fill: docked at the origin of a roomy image, floating in
    // a window as large as its layout, items placed as the window places them.
    Painted Paint(QRect update = QRect(), qreal ratio = 1.0, QRgb fill = kFace) {
        QRect origin;
        QSize size(400, 300);
        // A floating toolbar needs a layout here, because its size is taken from it. A test
        // without a layout has to dock the toolbar first.
        if (!toolbar.Docked) {
            const tbLayout& layout = *toolbar.Layout;
            const int c = CaptionHeight(toolbar);
            // For a layout 100 px wide, a toolbar's window is 114 wide with its items from x 6 to
            // 110, and a menu's is 109 wide with its items from 3 to 105. Narrow layouts still
            // give a window of 30.
            const int w = std::max(30, (toolbar.IsMenu ? 9 : 14) + layout.Width);
            const int h = c + layout.Height + (toolbar.IsMenu ? 0 : toolbar.IsMainMenu ? -1 : 5);
            size = QSize(w, h);
            origin = toolbar.IsMenu ? RectLTRB(3, c, w - 4, h) : RectLTRB(6, c + 2, w - 4, h);
        }
        // A null rectangle stands for the whole surface, so most tests need not give one.
        if (update.isNull())
            update = QRect(QPoint(0, 0), size);
        Surface s(size.width(), size.height(), QColor(fill), ratio);
        Painted out;
        // The dock area is passed only when the test has switched it on; otherwise the painter
        // gets a null pointer.
        out.size = PaintToolbar(toolbar, *s.canvas, update, origin, ItemSizeFor(toolbar),
                                hasDockArea ? &dockArea : nullptr);
        // Places the items with the arguments the painter had; a different origin or item size
        // would make ItemOf point at the wrong pixels.
        out.items = PlaceItems(toolbar, measure, origin, ItemSizeFor(toolbar));
        out.origin = origin;
        // Has to follow the painting, since it destroys the canvas before the pixels are read.
        out.image = s.Done();
        return out;
    }

    QRect ItemOf(const Painted& p, const tbCommand* c, int occurrence = 0) const {
        // The counter goes down only on a match, because && stops at another command. With
        // occurrence 1 the first match is passed over and the second returned.
        for (const PlacedItem& item : p.items)
            if (item.command == c && occurrence-- == 0)
                return item.rect;
        // The failure does not end the test; the caller goes on with a null rectangle.
        ADD_FAILURE() << "not placed";
        return {};
    }

private:
    SurfaceLookup m_previousWindow, m_previousDockArea;
};

// ---- Sizes, gripper, border, separators ------------------------------------------------------

TEST(CaptionHeight, FollowsTheCaptionStyleAndCustomising) {
    tbToolbar t;
    // Style 0 gives 4, 1 gives 10, 2 gives 19 and 3 gives none. While customising, each of the
    // four gives 19, the full height.
    for (const auto& [style, height] : {std::pair{0, 4}, {1, 10}, {2, 19}, {3, 0}}) {
        t.CaptionStyle = style;
        t.Customising = false;
        EXPECT_EQ(CaptionHeight(t), height) << style;
        t.Customising = true;
        EXPECT_EQ(CaptionHeight(t), 19) << style;
    }
}

TEST_F(Painting, NothingIsPaintedWithoutALayout) {
    Group({Glyph("&Bold")});
    toolbar.ComputeLayouts(measure);
    toolbar.Layout = nullptr;
    // Docked so that Paint uses its fixed image size and does not dereference the null layout.
    Dock();
    const Painted p = Paint();
    EXPECT_FALSE(p.size.has_value());
    EXPECT_TRUE(AllOf(p.image, p.image.rect(), kFace));
}

TEST_F(Painting, ADockedToolbarHasAGripperABorderAndSeparatorsBetweenGroups) {
    tbCommand* bold = Glyph("&Bold");
    tbCommand* go = Text("&Go");
    Group({bold, Glyph("&Italic")});
    Group({go});
    Dock();
    Lay();
    const Painted p = Paint();
    const int goWidth = go->Width(measure, false, true);
    ASSERT_TRUE(p.size);
    // 16 px come before the first item, then two glyph items of 22, the separator's 6, the caption
    // item and 3 px at the end.
    EXPECT_EQ(*p.size, QSize(16 + 22 + 22 + 6 + goWidth + 3, 26));
    EXPECT_EQ(*p.size, QSize(toolbar.Layouts->DockedWidth, 26)) << "the length the area expects";
    EXPECT_EQ(toolbar.DockBounds, QRect(QPoint(0, 0), *p.size));
    // The placed rectangle runs from y 2 to 29 and so reaches below the 26 px toolbar; what is
    // drawn of an item takes the first 22 of its 28 px.
    EXPECT_EQ(ItemOf(p, bold), QRect(16, 2, 22, 28));
    // 16 + 22 + 22 + 6 = 66: the separator's 6 px lie between the groups.
    EXPECT_EQ(ItemOf(p, go), QRect(66, 2, goWidth, 28));
    const QImage& im = p.image;
    // The raised 1-px border.
    EXPECT_EQ(At(im, 0, 0), kHighlight);
    EXPECT_EQ(At(im, p.size->width() - 1, 25), kShadow);
    EXPECT_EQ(At(im, 1, 1), kFace);
    // Two raised bars: (3, 3, 6, 24) and (6, 3, 9, 24).
    EXPECT_TRUE(AllOf(im, QRect(3, 3, 1, 20), kHighlight));
    // In each bar the highlight is checked for 20 rows and the shadow for 21, since the bottom
    // row, y 23, is shadow at its right end.
    EXPECT_TRUE(AllOf(im, QRect(5, 3, 1, 21), kShadow));
    EXPECT_TRUE(AllOf(im, QRect(6, 3, 1, 20), kHighlight));
    EXPECT_TRUE(AllOf(im, QRect(8, 3, 1, 21), kShadow));
    EXPECT_EQ(At(im, 4, 10), kFace);
    // The etched line before the second group, 22 px high from the items' top.
    EXPECT_TRUE(AllOf(im, QRect(62, 2, 1, 22), kShadow));
    // The separator takes x 60 to 65, and its two lines are the middle columns, 62 and 63.
    EXPECT_TRUE(AllOf(im, QRect(63, 2, 1, 22), kHighlight));
    EXPECT_EQ(At(im, 62, 24), kFace);
    // Glyphs centred in their boxes, no frames.
    EXPECT_EQ(At(im, 16 + 10, 2 + 10), kRed);
    // The item's top-left corner is where a frame would show first.
    EXPECT_EQ(At(im, 16, 2), kFace);
}

TEST_F(Painting, TheDockedBorderIsTwoPixelsWhileCustomisingOrFlashing) {
    Group({Glyph("&Bold")});
    Dock();
    Lay();
    // Paints anew on each call, so it sees the flags as they are then. Pixel (1, 1) lies just
    // inside a 1-px border and belongs to the border once that is two pixels wide.
    const auto secondRing = [&] { return At(Paint().image, 1, 1); };
    EXPECT_EQ(secondRing(), kFace);
    toolbar.Customising = true;
    EXPECT_EQ(secondRing(), kHighlight);
    toolbar.Customising = false;
    // Flashing is asked of the toolbar's window even while it is docked, so the lookup has to find
    // one. Customising is off again, which leaves flashing as the only cause.
    hasWindow = true;
    window.flashing = true;
    EXPECT_EQ(secondRing(), kHighlight);
}

// A kind of toolbar with its size across the docking direction: the height of a horizontal one,
// the width of a vertical one.
struct SizeCase {
    const char* what;
    bool isMenu, isMainMenu;
    Qt::Orientation orientation;
    int thickness;
};

class DockedSizes : public Painting, public testing::WithParamInterface<SizeCase> {};

TEST_P(DockedSizes, AreTheRowThicknessesOfTheDockArea) {
    const auto& c = GetParam();
    toolbar.IsMenu = c.isMenu;
    toolbar.IsMainMenu = c.isMainMenu;
    Group({Glyph("&Bold"), Text("&File")});
    Dock(c.orientation);
    Lay();
    const Painted p = Paint();
    ASSERT_TRUE(p.size);
    if (c.orientation == Qt::Horizontal)
        EXPECT_EQ(p.size->height(), c.thickness);
    else
        EXPECT_EQ(p.size->width(), c.thickness);
    // Painting stores the painted size in DockBounds, and the two have to agree.
    EXPECT_EQ(toolbar.DockBounds.size(), *p.size);
}

// Menus and main menus are 3 px thinner than toolbars, 23 against 26, and each vertical kind is 1
// px thicker than its horizontal one.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DockedSizes,
    testing::Values(SizeCase{"toolbar", false, false, Qt::Horizontal, 26},
                    SizeCase{"menu", true, false, Qt::Horizontal, 23},
                    SizeCase{"main menu", false, true, Qt::Horizontal, 23},
                    SizeCase{"vertical toolbar", false, false, Qt::Vertical, 27},
                    SizeCase{"vertical menu", true, false, Qt::Vertical, 24},
                    SizeCase{"vertical main menu", false, true, Qt::Vertical, 24}),
    NameFromWhat{});

TEST_F(Painting, ADockedMainMenuSpansItsDockArea) {
    toolbar.IsMainMenu = true;
    Group({Text("&File"), Text("&Edit")});
    Dock();
    Lay();
    // With a dock area present, the main menu takes its length from the area, 380 px, and not from
    // its two captions.
    hasDockArea = true;
    dockArea.size = QSize(380, 23);
    const Painted p = Paint();
    EXPECT_EQ(*p.size, QSize(380, 23));
    EXPECT_EQ(At(p.image, 379, 22), kShadow) << "the border runs to the area's end";
}

// ---- Item states -----------------------------------------------------------------------------

struct StateCase {
    // One situation with the flags it must produce. setUp may change the toolbar, the tested
    // command, the fake window and the fake dock area.
    const char* what;
    std::function<void(tbToolbar&, tbCommand&, FakeSurface& window, FakeSurface& dock)> setUp;
    Qt::Orientation orientation;
    int expected;
};

class ItemStates : public Painting, public testing::WithParamInterface<StateCase> {};

TEST_P(ItemStates, ComeFromTheEditFieldThePressedCommandTheHotCommandAndTheCommand) {
    const auto& c = GetParam();
    tbCommand* bold = Glyph("&Bold");
    bold->SubToolbar = QStringLiteral("Font Menu");
    // The tested command comes second, so a case can let the other item be the pressed or edited
    // one.
    Group({Glyph("&Italic"), bold});
    Dock(c.orientation);
    Lay();
    hasWindow = hasDockArea = true;
    // Away from the area's origin, so that a cursor position counts only if it is first made
    // relative to the toolbar.
    toolbar.DockBounds = QRect(100, 50, 60, 26);
    // Bold's item: (38, 2) along a horizontal toolbar; (1, 38) down a vertical one.
    const QPoint at = c.orientation == Qt::Horizontal ? QPoint(38, 2) : QPoint(1, 38);
    c.setUp(toolbar, *bold, window, dockArea);
    // Asks for the state directly, without painting. The position is part of the question because
    // one command may stand in several places.
    EXPECT_EQ(ItemState(toolbar, *bold, at.x(), at.y(), 22, measure, &dockArea), c.expected);
}

using TB = tbToolbar;
using Cmd = tbCommand;
using Fake = FakeSurface;
// A recorded position matches an item if it is within one pixel on each axis: (39, 1) still means
// the item at (38, 2), while (40, 2) does not. In a vertical toolbar the recorded X runs along the
// toolbar, so the item at (1, 38) is recorded as (38, 1).
INSTANTIATE_TEST_SUITE_P(
    Cases, ItemStates,
    testing::Values(
        StateCase{"plain", [](TB&, Cmd&, Fake&, Fake&) {}, Qt::Horizontal, 0},
        StateCase{"hot",
                  [](TB& t, Cmd& c, Fake&, Fake&) { t.HotCommand = &c, t.HotX = 38, t.HotY = 2; },
                  Qt::Horizontal, kItemHot},
        StateCase{"hot within a pixel",
                  [](TB& t, Cmd& c, Fake&, Fake&) { t.HotCommand = &c, t.HotX = 39, t.HotY = 1; },
                  Qt::Horizontal, kItemHot},
        StateCase{"two pixels off is another item",
                  [](TB& t, Cmd& c, Fake&, Fake&) { t.HotCommand = &c, t.HotX = 40, t.HotY = 2; },
                  Qt::Horizontal, 0},
        StateCase{"hot in a vertical toolbar is recorded transposed",
                  [](TB& t, Cmd& c, Fake&, Fake&) { t.HotCommand = &c, t.HotX = 38, t.HotY = 1; },
                  Qt::Vertical, kItemHot},
        StateCase{"checked", [](TB&, Cmd& c, Fake&, Fake&) { c.Down = true; }, Qt::Horizontal,
                  kItemDown},
        StateCase{"disabled and hovered is not hot",
                  [](TB& t, Cmd& c, Fake&, Fake&) {
                      // Being disabled takes away the hot state but not the checked one.
                      c.Enabled = false, c.Down = true;
                      t.HotCommand = &c, t.HotX = 38, t.HotY = 2;
                  },
                  Qt::Horizontal, kItemDown | kItemDisabled},
        StateCase{"sub-menu open keeps the item down",
                  [](TB& t, Cmd& c, Fake& w, Fake&) {
                      t.HotCommand = &c, t.HotX = 38, t.HotY = 2;
                      // The open sub-menu is reported by the toolbar's window, although the
                      // toolbar is docked.
                      w.childActive = true;
                  },
                  Qt::Horizontal, kItemHot | kItemDown},
        StateCase{"pressed with the cursor on it",
                  [](TB& t, Cmd& c, Fake&, Fake& dock) {
                      t.PressedCommand = &c, t.PressedX = 38, t.PressedY = 2;
                      // Less the toolbar's origin (100, 50) this is (40, 5), inside the item,
                      // which covers x 38 to 59.
                      dock.cursor = QPoint(100 + 40, 50 + 5);
                  },
                  Qt::Horizontal, kItemHot | kItemDown},
        StateCase{"pressed with the cursor moved off",
                  [](TB& t, Cmd& c, Fake&, Fake& dock) {
                      t.PressedCommand = &c, t.PressedX = 38, t.PressedY = 2;
                      // This is x 70 in the toolbar, past the item's end at 59. The item stays hot
                      // but is no longer down.
                      dock.cursor = QPoint(100 + 70, 50 + 5);
                  },
                  Qt::Horizontal, kItemHot},
        StateCase{"pressed in a vertical toolbar",
                  [](TB& t, Cmd& c, Fake&, Fake& dock) {
                      // Recorded along and across like the hot position; the 2 is one off the
                      // item's 1 and still counts. The cursor is not transposed: it is at (5, 40)
                      // in the toolbar, inside the item at (1, 38).
                      t.PressedCommand = &c, t.PressedX = 38, t.PressedY = 2;
                      dock.cursor = QPoint(100 + 5, 50 + 40);
                  },
                  Qt::Vertical, kItemHot | kItemDown},
        StateCase{"another command pressed",
                  [](TB& t, Cmd&, Fake&, Fake& dock) {
                      // The position and the cursor both fit the tested item, but the pressed
                      // command is the other one, and that decides.
                      t.PressedCommand = t.Groups->Items(0)->Items(0);
                      t.PressedX = 38, t.PressedY = 2;
                      dock.cursor = QPoint(100 + 40, 50 + 5);
                  },
                  Qt::Horizontal, 0},
        StateCase{"an open edit field outranks the hot command",
                  [](TB& t, Cmd& c, Fake&, Fake&) {
                      // The edit field belongs to the other item, so the hot command is not looked
                      // at, even though its position fits.
                      t.EditCommand = t.Groups->Items(0)->Items(0);
                      t.HotCommand = &c, t.HotX = 38, t.HotY = 2;
                  },
                  Qt::Horizontal, 0},
        StateCase{
            "the open edit field's item is hot",
            [](TB& t, Cmd& c, Fake&, Fake&) { t.EditCommand = &c, t.EditX = 37, t.EditY = 3; },
            Qt::Horizontal, kItemHot}),
    NameFromWhat{});

TEST_F(Painting, ASubMenuOpenFromAFloatingMenuOnlyHighlightsItsItem) {
    tbCommand* font = Text("&Font");
    font->SubToolbar = QStringLiteral("Font Menu");
    toolbar.IsMenu = true;
    Group({font});
    Lay();
    hasWindow = true;
    window.childActive = true;
    // The first painting is there to learn where the item lies; the hot position is then set to
    // that place.
    const Painted before = Paint();
    const QRect r = ItemOf(before, font);
    toolbar.HotCommand = font;
    toolbar.HotX = r.x();
    toolbar.HotY = r.y();
    // The same situation on a docked toolbar also gives kItemDown; in a floating menu the item is
    // hot and nothing more.
    EXPECT_EQ(ItemState(toolbar, *font, r.x(), r.y(), 19, measure, nullptr), kItemHot);
    EXPECT_EQ(At(Paint().image, r.x(), r.y()), kSelection) << "no sunken frame";
}

// ---- Item looks on a docked toolbar ----------------------------------------------------------

struct LookCase {
    // One mixture of states with the colours at fixed places of the single 22 px item at (16, 2).
    const char* what;
    std::function<void(tbToolbar&, tbCommand&)> setUp;
    QRgb topLeft, bottomRight, inside; // the frame's corners and just inside it
    QRgb glyph;                        // the middle of the glyph
    QRgb glyphBackground;              // the glyph's transparent corner
};

class ItemLooks : public Painting, public testing::WithParamInterface<LookCase> {};

TEST_P(ItemLooks, ShowHotDownAndDisabledAndTheirMixtures) {
    const auto& c = GetParam();
    tbCommand* bold = Glyph("&Bold");
    // Lets the command be a checked button in the cases that set Down.
    bold->Toggle = true;
    Group({bold});
    Dock();
    Lay();
    c.setUp(toolbar, *bold);
    const Painted p = Paint();
    const QRect r = ItemOf(p, bold);
    // The cases set the hot position to (16, 2) and the checks below use fixed pixels, so the test
    // stops if the item lies elsewhere.
    ASSERT_EQ(r, QRect(16, 2, 22, 28));
    const bool down = bold->Down;
    const QImage& im = p.image;
    // The frame goes round (x0, y0, x0 + w, y0 + 22).
    EXPECT_EQ(At(im, 16, 2), c.topLeft) << ColourName(At(im, 16, 2));
    EXPECT_EQ(At(im, 37, 23), c.bottomRight) << ColourName(At(im, 37, 23));
    // Two pixels in from the frame's corner and still outside the glyph, which starts at (19, 5).
    EXPECT_EQ(At(im, 18, 4), c.inside) << ColourName(At(im, 18, 4));
    // A down glyph moves 1 px right and down.
    EXPECT_EQ(At(im, 26, 12), c.glyph);
    // The 16 px glyph starts at (19, 5) and its square 4 px further in, at (23, 9); when down, at
    // (24, 10). The pixel one step before that must not have the glyph's colour, which pins the
    // shift exactly.
    const int shift = down ? 1 : 0;
    EXPECT_EQ(At(im, 19 + shift, 5 + shift), c.glyphBackground);
    EXPECT_EQ(At(im, 19 + 4 + shift, 5 + 4 + shift), c.glyph) << "the glyph's top-left";
    EXPECT_NE(At(im, 19 + 3 + shift, 5 + 3 + shift), c.glyph);
}

// A checked item is filled with the light colour, but with the face colour once it is hot too. A
// disabled one stays light under the cursor, because it does not become hot. While customising,
// the hot item is a plain selection-coloured block, and the glyph's silver background must take
// each of these fills.
INSTANTIATE_TEST_SUITE_P(
    Mixtures, ItemLooks,
    testing::Values(
        LookCase{"plain", [](TB&, Cmd&) {}, kFace, kFace, kFace, kRed, kFace},
        LookCase{"hot", [](TB& t, Cmd& c) { t.HotCommand = &c, t.HotX = 16, t.HotY = 2; },
                 kHighlight, kShadow, kFace, kRed, kFace},
        LookCase{"checked", [](TB&, Cmd& c) { c.Down = true; }, kShadow, kHighlight, kLight, kRed,
                 kLight},
        LookCase{"checked and hot",
                 [](TB& t, Cmd& c) { c.Down = true, t.HotCommand = &c, t.HotX = 16, t.HotY = 2; },
                 kShadow, kHighlight, kFace, kRed, kFace},
        LookCase{"disabled", [](TB&, Cmd& c) { c.Enabled = false; }, kFace, kFace, kFace, kGreen,
                 kFace},
        LookCase{"disabled, checked and hovered",
                 [](TB& t, Cmd& c) {
                     c.Enabled = false, c.Down = true;
                     t.HotCommand = &c, t.HotX = 16, t.HotY = 2;
                 },
                 kShadow, kHighlight, kLight, kGreen, kLight},
        LookCase{"not highlightable",
                 [](TB& t, Cmd& c) {
                     c.Highlightable = false;
                     t.HotCommand = &c, t.HotX = 16, t.HotY = 2;
                 },
                 kFace, kFace, kFace, kRed, kFace},
        LookCase{"hot while customising",
                 [](TB& t, Cmd& c) {
                     // Set after the layout was made; the item still lies at (16, 2).
                     t.Customising = true;
                     t.HotCommand = &c, t.HotX = 16, t.HotY = 2;
                 },
                 kSelection, kSelection, kSelection, kRed, kSelection}),
    NameFromWhat{});

TEST_F(Painting, AHotItemWithItsSubMenuOpenIsDrawnDownOnTheMainMenu) {
    tbCommand* file = Text("&File");
    file->SubToolbar = QStringLiteral("File Menu");
    toolbar.IsMainMenu = true;
    Group({file, Text("&Edit")});
    Dock();
    Lay();
    hasWindow = true;
    toolbar.HotCommand = file;
    toolbar.HotX = 16;
    toolbar.HotY = 2;
    EXPECT_EQ(At(Paint().image, 16, 2), kHighlight) << "raised while only hot";
    // The command stays hot at the same place. The window's open child alone turns the raised
    // frame into a sunken one.
    window.childActive = true;
    const Painted p = Paint();
    EXPECT_EQ(At(p.image, 16, 2), kShadow) << "sunken while its menu is open";
    EXPECT_EQ(At(p.image, 17, 3), kFace) << "a caption item keeps the face colour";
}

// A bitmap shape and one place that must be red once it is drawn.
struct GlyphCase {
    const char* what;
    TBm glyph;
    QPoint red; // a red pixel, relative to the glyph box's top-left
};

class GlyphShapes : public Painting, public testing::WithParamInterface<GlyphCase> {};

TEST_P(GlyphShapes, AreFittedIntoTheGlyphBox) {
    const auto& c = GetParam();
    tbCommand* command = Glyph("&Shape", c.glyph);
    Group({command});
    Dock();
    Lay();
    const Painted p = Paint();
    // The item's 22 px less one on each side: a box of 20 by 20.
    const QRect box = RectLTRB(17, 3, 37, 23);
    EXPECT_EQ(At(p.image, box.x() + c.red.x(), box.y() + c.red.y()), kRed);
    // Counted over the whole image first. The count within the box must equal it, and the check
    // for more than zero keeps a glyph that was not drawn from passing.
    const int red = CountOf(p.image, p.image.rect(), kRed);
    EXPECT_GT(red, 0);
    EXPECT_EQ(CountOf(p.image, box, kRed), red) << "nothing outside the box";
}

TBm OneRedPixel(int w, int h) {
    TBm b(w, h, qRgb(192, 192, 192));
    // A red corner shows exactly where the bitmap starts.
    b.SetPixel(0, 0, kRed);
    return b;
}

// A strip of 16 starts 2 px into the box and its square 4 px further. A single image is inset by
// half of 22 less its size: 3 for 16 px, 1 for 20 px. The strip of 24 is larger than the box, so
// its middle is checked.
INSTANTIATE_TEST_SUITE_P(Shapes, GlyphShapes,
                         testing::Values(GlyphCase{"strip of 16", Strip(), QPoint(2 + 4, 2 + 4)},
                                         GlyphCase{"square of 16 centred on the item",
                                                   OneRedPixel(16, 16), QPoint(3, 3)},
                                         GlyphCase{"20 by 16", OneRedPixel(20, 16), QPoint(1, 3)},
                                         GlyphCase{"strip taller than the box", Strip(24),
                                                   QPoint(10, 10)}),
                         NameFromWhat{});

// ---- Vertical toolbars -----------------------------------------------------------------------

TEST_F(Painting, AVerticalToolbarTurnsItsCaptionsAndDropsTheirAmpersands) {
    tbCommand* go = Text("&Formatting");
    Group({Glyph("&Bold")});
    Group({go});
    Dock(Qt::Vertical);
    Lay();
    const Painted p = Paint();
    // The caption is turned, so its measured width becomes the item's height.
    const int goLength = go->Width(measure, false, true);
    // Bold at y 16, the separator's 6 px, then the caption.
    const QRect r = ItemOf(p, go);
    // Rectangles are given in image coordinates, with x across the toolbar: each item is 28
    // across, while its length runs down.
    EXPECT_EQ(r, QRect(1, 16 + 22 + 6, 28, goLength));
    EXPECT_EQ(*p.size, QSize(27, r.y() + goLength + 6));
    // The separator across, centred in its 6 px,
    EXPECT_TRUE(AllOf(p.image, QRect(2, 16 + 22 + 2, 23, 1), kShadow));
    // The separator takes y 38 to 43, and its two lines are the middle rows, 40 and 41.
    EXPECT_TRUE(AllOf(p.image, QRect(2, 16 + 22 + 3, 23, 1), kHighlight));
    // The caption reads downwards, its top 22 px into the item less 2.
    const QRect text = DarkBox(p.image, r);
    // Far taller than wide, as a word of ten letters is only when turned.
    EXPECT_GT(text.height(), 2 * text.width());
    EXPECT_LT(text.right(), 1 + 22 - 2);
    EXPECT_GE(text.top(), r.y() + 1 + 3);
    // Drawn without its '&': the same pixels as a caption that never had one.
    go->Caption = QStringLiteral("Formatting");
    // The layouts are measured again for the new caption. As the whole images are compared, an
    // ampersand counted in the length would show too, by moving the border's end.
    toolbar.ComputeLayouts(measure);
    EXPECT_EQ(Paint().image, p.image);
}

TEST_F(Painting, AVerticalToolbarLeavesOutEditFields) {
    tbCommand* bold = Glyph("&Bold");
    tbCommand* italic = Glyph("&Italic");
    Group({bold, Edit("Font:", "Sans"), italic});
    Dock(Qt::Vertical);
    Lay();
    const Painted p = Paint();
    // Stops the test if the edit field was placed after all.
    ASSERT_EQ(p.items.size(), 2u);
    // y 38 is 16 + 22, directly after the first item: the edit field leaves no gap behind.
    EXPECT_EQ(ItemOf(p, italic), QRect(1, 38, 28, 22));
    EXPECT_EQ(p.size->height(), 16 + 44 + 6);
    EXPECT_EQ(p.size->height(), toolbar.Layouts->DockedHeight) << "the length the area expects";
}

// ---- Floating toolbars -----------------------------------------------------------------------

TEST_F(Painting, AFloatingToolbarSeparatesGroupsInsideRowsAndRowsThatEndAGroup) {
    tbCommand* a = Glyph("A");
    tbCommand* b = Glyph("B");
    tbCommand* c = Glyph("C");
    tbCommand* d = Glyph("D");
    Group({a, b});
    Group({c, d});
    toolbar.ComputeLayouts(measure);
    // Four items of equal width in two groups give three candidates: one row, two rows of two, and
    // four rows of one.
    ASSERT_EQ(toolbar.Layouts->Count(), 3);
    const int top = 19 + 2 + 1; // the caption strip, the items rectangle, the painter's 1 px

    toolbar.Layout = toolbar.Layouts->Items(0); // one row
    Painted p = Paint();
    EXPECT_EQ(ItemOf(p, a), QRect(7, top, 22, 28));
    // The separator takes x 51 to 56 after two items of 22, with its lines at 53 and 54, so the
    // next group starts at 57.
    EXPECT_TRUE(AllOf(p.image, QRect(7 + 44 + 2, top, 1, 22), kShadow));
    EXPECT_TRUE(AllOf(p.image, QRect(7 + 44 + 3, top, 1, 22), kHighlight));
    EXPECT_EQ(ItemOf(p, c).x(), 7 + 44 + 6);

    toolbar.Layout = toolbar.Layouts->Items(1); // A B / C D: the first row ends a group
    p = Paint();
    EXPECT_EQ(ItemOf(p, c), QRect(7, top + 28, 22, 28)) << "no separator at a row's start";
    // A row is 28 px high and its items are drawn 22 high; the line between the rows lies in the 6
    // px left over and needs no extra height.
    EXPECT_TRUE(AllOf(p.image, QRect(2, top + 24, 40, 1), kShadow));
    EXPECT_TRUE(AllOf(p.image, QRect(2, top + 25, 40, 1), kHighlight));
    // x 9 is where a separator before the first item would have its shadow line.
    EXPECT_EQ(CountOf(p.image, QRect(9, top + 28, 1, 22), kShadow), 0);

    toolbar.Layout = toolbar.Layouts->Items(2); // one a row: only B's row ends a group
    p = Paint();
    // Three plain rows of 28 px above the last item: the line after the second row adds nothing.
    EXPECT_EQ(ItemOf(p, d).y(), top + 3 * 28);
    EXPECT_EQ(CountOf(p.image, QRect(0, top + 24, 30, 2), kShadow), 0);
    EXPECT_TRUE(AllOf(p.image, QRect(2, top + 28 + 24, 30, 1), kShadow));
    // The third item does not end its group, so there is no line below it.
    EXPECT_EQ(CountOf(p.image, QRect(0, top + 2 * 28 + 24, 30, 2), kShadow), 0);
}

// ---- Floating menus --------------------------------------------------------------------------

class Menus : public Painting {
protected:
    tbCommand* save = nullptr;
    tbCommand* saveAs = nullptr;
    tbCommand* wrap = nullptr;
    tbCommand* ruler = nullptr;
    tbCommand* font = nullptr;
    tbCommand* off = nullptr;

    void SetUp() override {
        Painting::SetUp();
        // Both flags are set before Lay, which picks the one-column layout for a floating menu.
        // Caption style 0 leaves a strip of 4 px, so the first item starts at y 5.
        toolbar.IsMenu = true;
        toolbar.CaptionStyle = 0;
        save = Glyph("Sa&ve");
        save->ShortCut = TShortCut(scCtrl | 'S');
        saveAs = Text("Save &As...", TShortCut(scCtrl | vk::F12));
        wrap = Text("&Word wrap");
        // One checked item without a glyph and one with, since the two are drawn differently.
        wrap->Down = true;
        ruler = Glyph("&Ruler");
        ruler->Down = true;
        font = Text("&Font");
        font->DropDownArrow = true;
        font->SubToolbar = QStringLiteral("Font Menu");
        off = Text("&Disabled", TShortCut(scCtrl | 'D'));
        off->Enabled = false;
        Group({save, saveAs});
        Group({wrap, ruler});
        Group({font, off});
        Lay();
    }
    // Takes the place from an earlier painting, so the layout must not change in between. The
    // effect shows in the next call of Paint.
    void Hover(const Painted& p, tbCommand* c) {
        const QRect r = ItemOf(p, c);
        toolbar.HotCommand = c;
        toolbar.HotX = r.x();
        toolbar.HotY = r.y();
    }
};

TEST_F(Menus, ItemsStackInOneColumnWithLinesBetweenGroups) {
    const Painted p = Paint();
    const QRect first = ItemOf(p, save);
    // The painter starts 1 px inside the items rectangle, whose corner is (3, 4), so the first
    // item is at (4, 5).
    EXPECT_EQ(first, RectLTRB(4, 5, RightOf(p.origin), 5 + 23)) << "items span the menu";
    // Items follow each other at 19 px; the last of a group takes 29, which leaves 10 for the
    // line. That puts the items at y 5, 24, 53, 72 and 101.
    EXPECT_EQ(ItemOf(p, saveAs).y(), 5 + 19);
    EXPECT_EQ(ItemOf(p, wrap).y(), 5 + 19 + 29);
    EXPECT_EQ(ItemOf(p, font).y(), 5 + 19 + 29 + 19 + 29);
    // The line sits 4 px below the group's last item, across the menu.
    const int line = 5 + 19 + 19 + 4;
    EXPECT_TRUE(AllOf(p.image, QRect(4, line, p.image.width() - 8, 1), kShadow));
    EXPECT_TRUE(AllOf(p.image, QRect(4, line + 1, p.image.width() - 8, 1), kHighlight));
    EXPECT_EQ(CountOf(p.image, QRect(4, 5 + 19, 10, 1), kShadow), 0) << "none inside a group";
}

TEST_F(Menus, CaptionsStartAfterTheGlyphColumnWithOrWithoutAGlyph) {
    const Painted p = Paint();
    // Both captions begin with "Save", so a strip just wide enough for that word holds the same
    // letters in both and leaves the shortcuts out.
    const int caption = measure.TextWidth(QStringLiteral("Save")) + 8;
    const auto captionOf = [&](const tbCommand* c) {
        const QRect r = ItemOf(p, c);
        return DarkBox(p.image, QRect(r.x() + 19, r.y(), caption, 19));
    };
    const QRect withGlyph = captionOf(save);
    const QRect without = captionOf(saveAs);
    ASSERT_FALSE(without.isEmpty());
    EXPECT_EQ(withGlyph.left(), without.left());
    // Past the item's start at 4 + 1, the 19 px glyph column and another 3 px.
    EXPECT_GE(without.left(), 4 + 1 + 19 + 3);
}

TEST_F(Menus, AHotItemIsHighlightedAcrossTheMenuInWhite) {
    Painted p = Paint();
    // The item ends its group, so its rectangle is 29 px high while the highlight must stop after
    // 19.
    Hover(p, saveAs);
    p = Paint();
    const QRect r = ItemOf(p, saveAs);
    EXPECT_EQ(At(p.image, r.x(), r.y()), kSelection);
    EXPECT_EQ(At(p.image, RightOf(r) - 1, r.y() + 18), kSelection);
    EXPECT_EQ(At(p.image, r.x(), r.y() + 19), kFace) << "one item high";
    // The first 22 px are left out, so the count covers the caption and the shortcut.
    EXPECT_GT(CountOf(p.image, r.adjusted(22, 0, 0, -4), kWhite), 10) << "white text";
    EXPECT_EQ(CountOf(p.image, r.adjusted(0, 0, 0, -4), kBlack), 0);
}

TEST_F(Menus, AHotItemWithAGlyphRaisesTheGlyphOnTheFaceColour) {
    Painted p = Paint();
    Hover(p, save);
    p = Paint();
    const QRect r = ItemOf(p, save);
    EXPECT_EQ(At(p.image, r.x(), r.y()), kHighlight);
    // The raised square is 19 by 19, so its last pixel is at offset 18. One column of face
    // follows, and the selection colour starts at offset 20.
    EXPECT_EQ(At(p.image, r.x() + 18, r.y() + 18), kShadow);
    EXPECT_EQ(At(p.image, r.x() + 1, r.y() + 1), kFace);
    EXPECT_EQ(At(p.image, r.x() + 19, r.y() + 1), kFace) << "the square's 1 px of face";
    EXPECT_EQ(At(p.image, r.x() + 20, r.y() + 1), kSelection);
}

TEST_F(Menus, ACheckedItemShowsACheckMarkWithoutAGlyphAndASunkenGlyphWithOne) {
    const Painted p = Paint();
    const QRect w = ItemOf(p, wrap);
    const QRect square(w.x(), w.y(), 19, 19);
    EXPECT_EQ(At(p.image, w.x(), w.y()), kShadow);
    EXPECT_EQ(At(p.image, w.x() + 18, w.y() + 18), kHighlight);
    EXPECT_EQ(At(p.image, w.x() + 2, w.y() + 2), kLight);
    // The check, drawn from the glyph box moved 1 px in: (x0 + 2 + 4, y0 + 2 + 5).
    EXPECT_EQ(DarkBox(p.image, square.adjusted(1, 1, -1, -1)), QRect(w.x() + 6, w.y() + 7, 7, 7));

    // Checking moves neither the caption nor the item: menus show no pressed offset.
    const QRect captionArea = RectLTRB(w.x() + 19, w.y(), w.x() + 80, w.y() + 19);
    // The new painting is compared with the earlier image p. The caption must lie at the same
    // place, checked or not.
    wrap->Down = false;
    EXPECT_EQ(DarkBox(Paint().image, captionArea), DarkBox(p.image, captionArea));
    wrap->Down = true;

    // Still read from p, painted while both items were checked.
    const QRect r = ItemOf(p, ruler);
    const QRect glyphSquare(r.x(), r.y(), 19, 19);
    EXPECT_EQ(At(p.image, r.x(), r.y()), kShadow);
    EXPECT_GT(CountOf(p.image, glyphSquare, kRed), 0);
    EXPECT_EQ(CountOf(p.image, glyphSquare, kBlack), 0) << "no check mark";
}

TEST_F(Menus, ShortcutsLineUpInTheirColumn) {
    const Painted p = Paint();
    // The column's width comes from the layouts, which measured the shortcuts of this menu; it
    // must hold at least the longer of the two.
    const int column = toolbar.Layouts->ShortcutWidth;
    ASSERT_GT(column, measure.TextWidth(QStringLiteral("Ctrl+F12")));
    QList<int> lefts;
    for (const tbCommand* c : {save, saveAs}) {
        const QRect r = ItemOf(p, c);
        // Looks from 3 px before the column to the item's right edge, which keeps the captions
        // out.
        const QRect text =
            DarkBox(p.image, RectLTRB(RightOf(r) - column - 3, r.y(), RightOf(r), r.y() + 19));
        ASSERT_FALSE(text.isEmpty());
        EXPECT_LE(RightOf(text), RightOf(r));
        lefts << text.left();
    }
    // Both texts begin with "Ctrl+", so equal left edges mean that they are aligned at the left.
    EXPECT_EQ(lefts[0], lefts[1]);
    EXPECT_GE(lefts[0], RightOf(ItemOf(p, save)) - column - 3);
    EXPECT_LE(lefts[0], RightOf(ItemOf(p, save)) - column - 3 + 2);
}

TEST_F(Menus, ASubMenuItemShowsARightArrowAtTheRightEdge) {
    const Painted p = Paint();
    const QRect r = ItemOf(p, font);
    // The arrow is 4 px wide and 7 high, starts 11 px before the right edge and is centred in the
    // item's 19 px: 6 above and 6 below.
    EXPECT_EQ(DarkBox(p.image, RectLTRB(RightOf(r) - 13, r.y(), RightOf(r), r.y() + 19)),
              QRect(RightOf(r) - 11, r.y() + 6, 4, 7));
}

TEST_F(Menus, ADisabledItemIsEngraved) {
    const Painted p = Paint();
    // Leaves out the glyph column and the bottom 4 px, so that the counts come from the caption
    // and the shortcut.
    const QRect r = ItemOf(p, off).adjusted(19, 0, 0, -4);
    EXPECT_EQ(CountOf(p.image, r, kBlack), 0);
    // Engraving uses two colours, a shadow text and a light one, and both have to be present in
    // place of black.
    EXPECT_GT(CountOf(p.image, r, kShadow), 10);
    EXPECT_GT(CountOf(p.image, r, kLight), 10);
}

// ---- Edit fields -----------------------------------------------------------------------------

class EditFields : public Painting {
protected:
    tbCommand* edit = nullptr;
    int captionWidth = 0;

    // Does not lay the toolbar out: each test first sets what it needs on the command, such as the
    // arrow, and then calls Lay.
    void SetUp() override {
        Painting::SetUp();
        edit = Edit("Font:", "Sans");
        Group({edit});
        Dock();
        captionWidth = CaptionTextWidth(measure, edit->Caption);
    }
    // The box: after the caption, 98 px wide, 16 high, 3 px below the item's top.
    QRect Box() const { return QRect(16 + 3 + 1 + captionWidth + 3, 2 + 3, 98, 16); }
    // The only item of the docked toolbar is at (16, 2), so no painting is needed to find it.
    void Hover() {
        toolbar.HotCommand = edit;
        toolbar.HotX = 16;
        toolbar.HotY = 2;
    }
};

TEST_F(EditFields, ShowTheirTextInAWindowColouredBoxAfterTheCaption) {
    Lay();
    const Painted p = Paint();
    const QRect box = Box();
    // Two opposite corners in the window colour with face colour next to them fix the box's edges
    // exactly.
    EXPECT_EQ(At(p.image, box.left(), box.top()), kWindow);
    EXPECT_EQ(At(p.image, box.right(), box.bottom()), kWindow);
    EXPECT_EQ(At(p.image, box.left() - 1, box.top()), kFace);
    EXPECT_EQ(At(p.image, box.right() + 1, box.top()), kFace);
    EXPECT_EQ(At(p.image, box.left(), box.bottom() + 1), kFace);
    const QRect text = DarkBox(p.image, box);
    EXPECT_FALSE(text.isEmpty());
    EXPECT_GE(text.left(), box.left() + 1);
    const QRect caption = DarkBox(p.image, QRect(16, 2, captionWidth, 22));
    EXPECT_FALSE(caption.isEmpty());
    EXPECT_LT(caption.right(), box.left());
}

TEST_F(EditFields, ADisabledOneIsAPlainLightBox) {
    edit->Enabled = false;
    // Switched on so that its absence below comes from the disabled state.
    edit->DropDownArrow = true;
    Lay();
    const Painted p = Paint();
    // Every pixel has the one colour, so no text is drawn in it either.
    EXPECT_TRUE(AllOf(p.image, Box(), kLight));
    EXPECT_TRUE(AllOf(p.image, QRect(RightOf(Box()), 5, 11, 16), kFace)) << "no arrow";
    const QRect caption = QRect(16, 2, captionWidth, 22);
    EXPECT_EQ(CountOf(p.image, caption, kBlack), 0) << "an engraved caption";
    EXPECT_GT(CountOf(p.image, caption, kShadow), 5);
}

TEST_F(EditFields, AHotOneIsSunkenAroundTheBox) {
    Lay();
    Hover();
    const Painted p = Paint();
    // Measured from the item's left edge. The frame's left column is 16 + c - 1, two pixels before
    // the box, and its rows are 3 to 22, two more than the box above and below.
    const int c = captionWidth + 6;
    EXPECT_TRUE(AllOf(p.image, QRect(16 + c - 1, 3, 100 + 1, 1), kShadow));
    EXPECT_EQ(At(p.image, 16 + c + 100, 22), kHighlight);
    EXPECT_EQ(At(p.image, 16 + c, 4), kFace) << "1 px between frame and box";
    EXPECT_EQ(At(p.image, Box().left(), Box().top()), kWindow);
}

TEST_F(EditFields, ADropDownArrowIsAButtonBesideTheBox) {
    edit->DropDownArrow = true;
    Lay();
    Painted p = Paint();
    const QRect box = Box();
    const int a = RightOf(box);
    // Not hot, the button directly adjoins the box: its raised edge is in the first column after
    // it.
    EXPECT_EQ(At(p.image, a, box.top()), kHighlight);
    EXPECT_EQ(At(p.image, a + 1, box.top() + 5), kHighlight);
    EXPECT_EQ(At(p.image, a + 3, box.top() + 1), kFace);
    // The triangle is 5 px wide and 3 high, centred in the 11 by 16 px button with 3 px at each
    // side.
    EXPECT_EQ(DarkBox(p.image, QRect(a, box.top(), 11, 16)), QRect(a + 3, box.top() + 6, 5, 3));

    Hover();
    p = Paint();
    const int c = captionWidth + 6;
    // One past the frame's last column, which was 16 + c + 100 without the arrow and is now 11
    // further right.
    const int right = 16 + c + 100 + 1 + 11;
    EXPECT_EQ(At(p.image, right - 1, 22), kHighlight) << "the sunken frame, 11 px wider";
    EXPECT_EQ(At(p.image, right - 11, 5), kHighlight) << "the arrow part raised";
    EXPECT_EQ(At(p.image, right - 3, 20), kShadow);
    EXPECT_EQ(At(p.image, right - 6, 8), kFace);
}

TEST_F(EditFields, ATextLongerThanTheBoxIsCutAtTheBoxAndLeavesTheArrowAlone) {
    edit->DropDownArrow = true;
    edit->EditText = QStringLiteral("A font name far too long for its box to hold whole");
    Lay();
    const Painted p = Paint();
    const QRect box = Box();
    const QRect text = DarkBox(p.image, QRect(box.left(), box.top(), 200, box.height()));
    EXPECT_EQ(text.left(), box.left() + 1);
    EXPECT_GE(text.right(), box.right() - 4) << "the text runs to the box's end";
    // The same triangle as beside a short text; a letter running into the button would make the
    // dark box larger.
    EXPECT_EQ(DarkBox(p.image, QRect(RightOf(box), box.top(), 11, 16)),
              QRect(RightOf(box) + 3, box.top() + 6, 5, 3))
        << "only the arrow's triangle is dark in the arrow part";
    EXPECT_EQ(CountOf(p.image, QRect(RightOf(box) + 11, box.top(), 60, 16), kBlack), 0)
        << "nothing of the text beyond the arrow";
}

TEST_F(EditFields, InAFloatingMenuAHotOneHighlightsItsCaption) {
    // Undoes the docking of SetUp. These flags come before Lay, which then takes the floating
    // menu's column.
    toolbar.Docked = false;
    toolbar.IsMenu = true;
    toolbar.CaptionStyle = 0;
    Lay();
    Painted p = Paint();
    const QRect r = ItemOf(p, edit);
    toolbar.HotCommand = edit;
    toolbar.HotX = r.x();
    toolbar.HotY = r.y();
    p = Paint();
    const int c = CaptionTextWidth(measure, edit->Caption) + 6;
    EXPECT_EQ(At(p.image, r.x(), r.y()), kSelection);
    // The box keeps its own frame inside the highlighted item; the white caption is counted in the
    // columns before the box.
    EXPECT_EQ(At(p.image, r.x() + c - 1, r.y() + 5), kShadow) << "the box's sunken frame";
    EXPECT_GT(CountOf(p.image, QRect(r.x(), r.y(), c, 19), kWhite), 5) << "white caption";
}

// ---- Update rectangle, pixel ratio -----------------------------------------------------------

TEST_F(Painting, OnlyItemsTouchingTheUpdateRectangleAreDrawn) {
    tbCommand* first = Glyph("&One");
    tbCommand* second = Glyph("&Two");
    // Both items are checked, so one that is drawn has a shadow-coloured corner and cannot be
    // mistaken for background.
    first->Down = second->Down = true;
    Group({first, second});
    Dock();
    Lay();
    hasDockArea = true;
    toolbar.DockBounds = QRect(100, 30, 63, 26);
    // The second item, (38, 2, 60, 30), in the dock area's coordinates.
    const Painted p = Paint(QRect(100 + 40, 30 + 5, 10, 10), 1.0, kSentinel);
    EXPECT_EQ(At(p.image, 38, 2), kShadow) << "second item drawn";
    EXPECT_EQ(At(p.image, 38 + 10, 2 + 10), kRed);
    EXPECT_EQ(At(p.image, 16, 2), kSentinel) << "first item left alone";
    EXPECT_EQ(At(p.image, 16 + 10, 2 + 10), kSentinel);
}

TEST_F(Painting, AtPixelRatioTwoTheGeometryStaysAndLinesAreOneDevicePixel) {
    tbCommand* bold = Glyph("&Bold");
    tbCommand* caption = Text("&Caption");
    Group({bold, caption});
    Dock();
    Lay();
    toolbar.HotCommand = bold;
    toolbar.HotX = 16;
    toolbar.HotY = 2;
    const Painted one = Paint();
    const Painted two = Paint(QRect(), 2.0);
    // The reported size stays in logical pixels; only the image has twice as many device pixels
    // each way.
    EXPECT_EQ(two.size, one.size);
    EXPECT_EQ(two.image.size(), one.image.size() * 2);
    // The hot frame's highlight is the outer device pixel of its logical pixel.
    EXPECT_EQ(At(two.image, 32, 4), kHighlight);
    // The logical corner (16, 2) covers device pixels 32 and 33 by 4 and 5. The frame takes the
    // outer one, and the inner one keeps the face.
    EXPECT_EQ(At(two.image, 33, 5), kFace);
    // The opposite corner, logical (37, 23), ends at device pixel (75, 47), which is again the
    // outer one.
    EXPECT_EQ(At(two.image, 2 * 38 - 1, 2 * 24 - 1), kShadow);
    EXPECT_EQ(At(two.image, 2 * 38 - 2, 2 * 24 - 2), kFace);
    // The glyph: every logical pixel a clean 2×2 block, the same colours as at ratio 1.
    for (int y = 2 + 3; y < 2 + 19; ++y)
        for (int x = 16 + 3; x < 16 + 19; ++x) {
            // Compares the block's first and last pixels with the same logical pixel at ratio 1;
            // smoothing while scaling would make them differ.
            const QRgb c = At(two.image, 2 * x, 2 * y);
            EXPECT_EQ(c, At(one.image, x, y)) << x << "," << y;
            EXPECT_EQ(At(two.image, 2 * x + 1, 2 * y + 1), c);
        }
    // The text is drawn at device resolution, inside the same logical box.
    const QRect item = ItemOf(one, caption).adjusted(0, 0, 0, -6);
    const QRect text1 = DarkBox(one.image, item);
    const QRect text2 = DarkBox(two.image, QRect(item.topLeft() * 2, item.size() * 2));
    ASSERT_FALSE(text1.isEmpty());
    // Device positions are halved before they are compared. Letters drawn at twice the resolution
    // need not start on the same logical pixel, hence the tolerance.
    EXPECT_NEAR(text2.left() / 2.0, text1.left(), 1.0);
    EXPECT_NEAR(text2.right() / 2.0, text1.right(), 1.5);
}

// ---- Invalidation ----------------------------------------------------------------------------

class Invalidation : public Painting {
protected:
    tbCommand* bold = nullptr;
    tbCommand* go = nullptr;

    void SetUp() override {
        Painting::SetUp();
        bold = Glyph("&Bold");
        go = Text("&Go");
        // Both surfaces exist, so a test can see that the request went to the right one and that
        // the other got none.
        hasWindow = hasDockArea = true;
    }
};

TEST_F(Invalidation, ADockedItemIsInvalidatedInItsDockArea) {
    Group({bold, Glyph("&Italic")});
    Group({go});
    Dock();
    Lay();
    // Set by hand because nothing has been painted yet; the requested rectangle is moved by this
    // origin.
    toolbar.DockBounds = QRect(50, 26, 120, 26);
    InvalidateItem(toolbar, go);
    const int w = go->Width(measure, false, true);
    ASSERT_EQ(dockArea.invalidated.size(), 1u);
    // The painted item starts at (66, 2); the request begins one pixel earlier on both axes and
    // ends at the same right and bottom edges.
    EXPECT_EQ(dockArea.invalidated[0], RectLTRB(65, 1, 65 + w + 1, 1 + 28 + 1).translated(50, 26));
    EXPECT_TRUE(window.invalidated.empty());
    // What it asks for covers what the painter draws there.
    EXPECT_TRUE(dockArea.invalidated[0].contains(
        ItemOf(Paint(), go).adjusted(0, 0, 0, -6).translated(50, 26)));
}

TEST_F(Invalidation, AFloatingItemIsInvalidatedInItsWindowBelowTheCaption) {
    tbCommand* c = Glyph("&C");
    tbCommand* d = Glyph("&D");
    Group({bold, Glyph("&Italic")});
    Group({c, d});
    // The item is then the second of the second row, with one item of 22 px to its left and one
    // row of 28 px above it.
    Lay(1); // two rows of two
    InvalidateItem(toolbar, d);
    ASSERT_EQ(window.invalidated.size(), 1u);
    // 21 is the caption strip of 19 plus the 2 px above the items. The request is (28, 49) to (51,
    // 78), around the painted item at (29, 50).
    EXPECT_EQ(window.invalidated[0], RectLTRB(6 + 22, 21 + 28, 6 + 44 + 1, 21 + 28 + 28 + 1));
    const QRect painted = ItemOf(Paint(), d);
    EXPECT_TRUE(window.invalidated[0].contains(painted.adjusted(0, 0, 0, -6)));
    EXPECT_TRUE(dockArea.invalidated.empty());
}

TEST_F(Invalidation, AFloatingMenuItemIsInvalidatedAcrossTheMenu) {
    toolbar.IsMenu = true;
    toolbar.CaptionStyle = 0;
    Group({bold, go});
    Lay();
    // The request runs to the right edge of the window's client area, so this width, and not the
    // layout's, gives the 150 below.
    window.size = QSize(150, 50);
    InvalidateItem(toolbar, go);
    ASSERT_EQ(window.invalidated.size(), 1u);
    // One item of 19 px lies above. This one ends its group and so takes 29 px, and one more pixel
    // is added.
    EXPECT_EQ(window.invalidated[0], RectLTRB(3, 4 + 19, 150, 4 + 19 + 29 + 1));
}

TEST_F(Invalidation, AVerticalItemIsTransposedAndEditFieldsAreSkipped) {
    Group({bold, Edit("Font:", "Sans")});
    Group({go});
    Dock(Qt::Vertical);
    Lay();
    toolbar.DockBounds = QRect(0, 40, 27, 90);
    InvalidateItem(toolbar, go);
    const int w = go->Width(measure, false, true);
    ASSERT_EQ(dockArea.invalidated.size(), 1u);
    // Along the toolbar come 15, the first item's 22 and the separator's 6; the edit field between
    // them counts for nothing. This length is y here, moved by the toolbar's 40.
    EXPECT_EQ(dockArea.invalidated[0],
              RectLTRB(1, 15 + 22 + 6, 1 + 28 + 1, 15 + 22 + 6 + w + 1).translated(0, 40));
    EXPECT_TRUE(dockArea.invalidated[0].contains(ItemOf(Paint(), go).translated(0, 40)));
}

TEST_F(Invalidation, EveryPlaceOfTheCommandIsInvalidatedAndNothingWithoutASurface) {
    Group({bold, go});
    Group({bold});
    Dock();
    Lay();
    InvalidateItem(toolbar, bold);
    // The command stands in both groups, so one call makes two requests.
    EXPECT_EQ(dockArea.invalidated.size(), 2u);
    // Without its dock area the docked toolbar has nowhere to send the request. It must not go to
    // the window, which is still available.
    hasDockArea = false;
    InvalidateItem(toolbar, bold);
    EXPECT_EQ(dockArea.invalidated.size(), 2u);
    EXPECT_TRUE(window.invalidated.empty());
}

} // namespace

// ---- Dark palettes ---------------------------------------------------------------------------

namespace {

// A dark palette of the kind desktops have: light text on a dark face, the 3-D roles lighter
// and darker than the face as usual.
QPalette DarkPalette() {
    QPalette p(QColor(53, 53, 53));
    p.setColor(QPalette::Button, QColor(53, 53, 53));
    p.setColor(QPalette::Light, QColor(90, 90, 90));
    p.setColor(QPalette::Midlight, QColor(70, 70, 70));
    p.setColor(QPalette::Dark, QColor(30, 30, 30));
    p.setColor(QPalette::Mid, QColor(40, 40, 40));
    p.setColor(QPalette::Shadow, QColor(10, 10, 10));
    p.setColor(QPalette::ButtonText, QColor(240, 240, 240));
    // Applies to the disabled colour group alone; the text colour set before it stays for enabled
    // items.
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(150, 150, 150));
    p.setColor(QPalette::Base, QColor(35, 35, 35));
    p.setColor(QPalette::Text, QColor(230, 230, 230));
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    // Not quite white, so that the hot-item test can tell the palette's colour from a fixed white.
    p.setColor(QPalette::HighlightedText, QColor(255, 255, 250));
    return p;
}

class DarkPainting : public Painting {
protected:
    void SetUp() override {
        Painting::SetUp();
        // The palette is global state, so it lasts beyond this test unless TearDown changes it
        // back.
        SetSysColorsFromPalette(DarkPalette());
    }
    void TearDown() override {
        // Later tests compare with colours read at start-up and would fail if the dark palette
        // stayed in force.
        SetSysColorsFromPalette(ClassicPalette());
        Painting::TearDown();
    }

    // A strip whose normal image is a black 8×4 bar (strokes) over a white one (a fill), and
    // whose disabled image is what the kit makes of it: a classic grey bar over a white one.
    static TBm BlackStrip() {
        TBm b(32, 16, qRgb(192, 192, 192));
        for (int y = 4; y < 12; ++y)
            for (int x = 4; x < 12; ++x) {
                // Rows 4 to 7 are black and 8 to 11 white, each bar 8 by 4, so 32 pixels. The
                // tests count on this number.
                b.SetPixel(x, y, y < 8 ? kBlack : kWhite);
                b.SetPixel(x + 16, y, y < 8 ? kClassicShadow : kClassicHighlight);
            }
        return b;
    }

    // Counts the pixels whose grey value is above the limit. Smoothed letters have many shades, so
    // this finds light text where a search for one exact colour could miss most of it.
    static int Lighter(const QImage& image, const QRect& rect, int lightness) {
        int n = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                n += qGray(image.pixel(x, y)) > lightness;
        return n;
    }
};

} // namespace

TEST_F(DarkPainting, GlyphsTurnTheirLightnessOverAndDisabledImagesTakeThePalettesEngraving) {
    // Without a palette recognised as dark, the counts below would say nothing about the
    // recolouring.
    ASSERT_TRUE(IsDarkScheme());
    tbCommand* on = Glyph("&On", BlackStrip());
    tbCommand* off = Glyph("O&ff", BlackStrip());
    off->Enabled = false;
    Group({on, off});
    Dock();
    Lay();
    const Painted p = Paint();
    // The 16×16 glyphs, centred in their 20×20 boxes one pixel inside the items.
    const QRect onItem(ItemOf(p, on).topLeft() + QPoint(3, 3), QSize(16, 16));
    const QRect offItem(ItemOf(p, off).topLeft() + QPoint(3, 3), QSize(16, 16));
    // Strokes in the text colour, the fill in the face's (like the transparent background).
    EXPECT_EQ(CountOf(p.image, onItem, Sys(SysColour::BtnText)), 32);
    // The glyph has 256 pixels and 32 of them are strokes. The other 224 are its transparent
    // background and the white bar, which both end up in the face colour.
    EXPECT_EQ(CountOf(p.image, onItem, Sys(SysColour::BtnFace)), 16 * 16 - 32);
    EXPECT_EQ(CountOf(p.image, offItem, Sys(SysColour::EngravedText)), 32);
    // The disabled image keeps its two bars apart: grey becomes the engraved text, white the
    // engraved edge.
    EXPECT_EQ(CountOf(p.image, offItem, Sys(SysColour::EngravedEdge)), 32);
    EXPECT_EQ(CountOf(p.image, offItem, kClassicShadow), 0);
    EXPECT_EQ(CountOf(p.image, offItem, kClassicHighlight), 0);

    // Back on the classic palette the same glyphs are drawn as they are stored.
    SetSysColorsFromPalette(ClassicPalette());
    // Painted from the same commands and layout, so it also shows that recolouring left the stored
    // bitmaps unchanged.
    const Painted classic = Paint();
    EXPECT_EQ(CountOf(classic.image, onItem, kBlack), 32);
    EXPECT_EQ(CountOf(classic.image, onItem, kWhite), 32);
    EXPECT_EQ(CountOf(classic.image, offItem, kClassicShadow), 32);
}

TEST_F(DarkPainting, MenuCaptionsChecksAndDisabledCaptionsStayReadable) {
    tbCommand* cut = Text("Cu&t");
    cut->Enabled = false;
    tbCommand* wrap = Text("&Wrap");
    wrap->Toggle = true;
    wrap->Down = true;
    tbCommand* open = Text("&Open");
    Group({cut, wrap, open});
    toolbar.IsMenu = true;
    Lay();
    const Painted p = Paint();
    const QRect cutItem = ItemOf(p, cut), wrapItem = ItemOf(p, wrap), openItem = ItemOf(p, open);
    // The dark face has grey value 53, so the limit for the disabled caption further down is 113.
    const int face = qGray(Sys(SysColour::BtnFace));
    for (const QRect& item : {cutItem, wrapItem, openItem})
        EXPECT_EQ(CountOf(p.image, item, kBlack), 0) << "nothing black on the dark face";
    // Enabled captions in the button text colour, the disabled one engraved in the palette's
    // disabled text colour: both well lighter than the face.
    EXPECT_GT(Lighter(p.image, openItem, 200), 5);
    EXPECT_GT(CountOf(p.image, cutItem, Sys(SysColour::EngravedText)), 5);
    // The disabled text has grey value 150: above the limit of 113, yet below the 200 that an
    // enabled caption exceeds.
    EXPECT_EQ(Lighter(p.image, cutItem, 200), 0);
    EXPECT_GT(Lighter(p.image, cutItem, face + 60), 5);
    // The check mark of the checked item: the small bitmap's black in the text colour.
    const QRect glyphColumn(wrapItem.x(), wrapItem.y(), 19, 19);
    EXPECT_GE(CountOf(p.image, glyphColumn, Sys(SysColour::BtnText)), 10);
}

TEST_F(DarkPainting, AHotMenuItemTakesTheSelectionTextColour) {
    tbCommand* open = Text("&Open");
    Group({open});
    toolbar.IsMenu = true;
    Lay();
    toolbar.HotCommand = open;
    // Painted once to find the item. The hot command is already set, but its position is filled in
    // only afterwards.
    const Painted menu = Paint();
    const QRect item = ItemOf(menu, open);
    toolbar.HotX = item.x();
    toolbar.HotY = item.y();
    const Painted hot = Paint();
    EXPECT_GT(CountOf(hot.image, item, Sys(SysColour::HighlightText)), 5);
    EXPECT_EQ(CountOf(hot.image, item, kWhite), 0) << "the palette's, not white";
}

TEST_F(DarkPainting, AnEditBoxShowsItsTextInTheEditTextColour) {
    tbCommand* font = Edit("Font:", "Arial");
    // Leaves the edit text as the only light text in the item, so the count cannot be met by a
    // caption.
    font->ShowCaption = false;
    Group({font});
    Dock();
    Lay();
    const Painted p = Paint();
    const QRect item = ItemOf(p, font);
    EXPECT_GT(CountOf(p.image, item, Sys(SysColour::Window)), 100);
    EXPECT_GT(Lighter(p.image, item, 200), 5) << "light text on the dark edit box";
    EXPECT_EQ(CountOf(p.image, item, kBlack), 0);
}

TEST(DarkGlyphs, KeepTheirHueAndTurnTheirLightnessOverBetweenTextAndFace) {
    QPalette dark = ClassicPalette();
    dark.setColor(QPalette::Button, QColor(40, 40, 40));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    // This test has no fixture to restore the palette, so it does so itself below, before the
    // first check.
    SetSysColorsFromPalette(dark);
    // A navy pixel (dark) comes out light, a yellow one (of middle lightness) keeps its place.
    TBm glyph(32, 16, qRgb(192, 192, 192));
    glyph.SetPixel(3, 3, qRgb(0, 0, 128));
    glyph.SetPixel(4, 3, qRgb(255, 255, 0));
    Surface s(16, 16, Sys(SysColour::BtnFace));
    DrawGlyph(&glyph, *s.canvas, QRect(0, 0, 16, 16), 18, SysColor(SysColour::BtnFace),
              GlyphState::Enabled);
    // Ends the painting; the two pixels are then copied out as colours before the palette changes
    // back.
    const QImage& image = s.Done();
    const QColor navy = QColor::fromRgb(image.pixel(3, 3));
    const QColor yellow = QColor::fromRgb(image.pixel(4, 3));
    SetSysColorsFromPalette(ClassicPalette());
    EXPECT_EQ(navy.hslHue(), QColor(0, 0, 128).hslHue());
    // Navy has lightness 64, so more than 150 means that it was turned over, while the hue check
    // shows that it is still blue.
    EXPECT_GT(navy.lightness(), 150);
    EXPECT_EQ(yellow.hslHue(), 60);
    EXPECT_NEAR(yellow.lightness(), 128, 16);
}
