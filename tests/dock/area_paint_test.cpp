// Painting a dock area: its rows from the form's edge inwards, gaps in button face, a toolbar
// cut off at the area's end with the more arrow, and painting only the update rectangle the
// same as painting everything.

#include "dock_fixture.h"

#include "layout/layouts.h"
#include "platform/colours.h"
#include "platform/desktop/align_layout.h"

#include <algorithm>
#include <random>

using namespace orrery;
using namespace orrery::test;

namespace {

class AreaPaint : public DockTest {
protected:
    static QRgb Face() { return SysColor(SysColour::BtnFace).rgb(); }
    static QRgb Pixel(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xFF000000u; }
    // Whether every device pixel inside the logical rectangle r is button face.
    static bool AllFace(const QImage& image, const QRect& r) {
        const QRect inside = DeviceRect(image, r);
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                if (Pixel(image, x, y) != Face())
                    return false;
        return true;
    }
    // Whether the logical pixel (x, y) shows anything but button face, a line one device
    // pixel thin included.
    static bool ShowsMoreThanFace(const QImage& image, int x, int y) {
        const std::vector<QRgb> colours = DevicePixels(image, x, y);
        return std::any_of(colours.begin(), colours.end(), [](QRgb c) { return c != Face(); });
    }
    // The more arrow as the painter draws it on a face-coloured square, at the device pixel
    // ratio of the image it is compared with.
    static QImage MoreArrow(ArrowDirection direction, qreal ratio) {
        QImage arrow(QSize(15, 15) * ratio, QImage::Format_ARGB32_Premultiplied);
        arrow.setDevicePixelRatio(ratio);
        arrow.fill(SysColor(SysColour::BtnFace));
        Canvas canvas(&arrow);
        canvas.Painter()->setBrush(SysColor(SysColour::BtnFace));
        DrawMoreArrow(canvas, 0, 0, direction);
        return arrow;
    }
    // How many device pixels of the arrow differ from the image's, the arrow's top left-hand
    // corner at the logical point at.
    static int Differing(const QImage& image, const QImage& arrow, QPoint at) {
        const QPoint origin = DeviceRect(image, QRect(at, QSize(1, 1))).topLeft();
        int differ = 0;
        for (int y = 0; y < arrow.height(); ++y)
            for (int x = 0; x < arrow.width(); ++x)
                differ += Pixel(image, origin.x() + x, origin.y() + y) !=
                          (arrow.pixel(x, y) | 0xFF000000u);
        return differ;
    }
};

} // namespace

TEST_F(AreaPaint, RowsLieFromTheFormsEdgeInwardsAndGapsAreButtonFace) {
    tbToolbar* a = Bar("A");
    tbToolbar* b = Bar("B");
    tbToolbar* menu = Bar("M", 2, true);
    CreateWindows();
    TToolbarDockArea* top = Area(TTBDAAlign::daTop);
    Dock(a, top);
    top->MoveToolbar(a, QPoint(40, 20));
    Dock(menu, top);
    Dock(b, top);
    Paint(top);
    EXPECT_EQ(a->DockBounds, QRect(40, 0, DockedLength(a), 26));
    EXPECT_EQ(menu->DockBounds.topLeft(), QPoint(0, 26));
    EXPECT_EQ(menu->DockBounds.height(), 23);
    EXPECT_EQ(b->DockBounds.topLeft(), QPoint(0, 49));
    EXPECT_EQ(a->PressRect, a->DockBounds);
    const QImage shot = Shot(top);
    EXPECT_TRUE(AllFace(shot, QRect(0, 0, 40, 26))) << "the gap before a";
    EXPECT_TRUE(AllFace(shot, RectLTRB(RightOf(a->DockBounds), 0, 600, 26))) << "after a";
    // A docked toolbar's raised border: its outer bottom-right line is dark.
    EXPECT_TRUE(ShowsMoreThanFace(shot, RightOf(a->DockBounds) - 1, 10));
}

TEST_F(AreaPaint, ABottomAreasFirstRowLiesAtItsBottomAndARightAreasAtItsRight) {
    tbToolbar* a = Bar("A");
    tbToolbar* b = Bar("B");
    tbToolbar* c = Bar("C");
    tbToolbar* d = Bar("D");
    CreateWindows();
    TToolbarDockArea* bottom = Area(TTBDAAlign::daBottom);
    Dock(a, bottom);
    Dock(b, bottom);
    Paint(bottom);
    EXPECT_EQ(a->DockBounds.topLeft(), QPoint(0, 26));
    EXPECT_EQ(b->DockBounds.topLeft(), QPoint(0, 0));

    TToolbarDockArea* right = Area(TTBDAAlign::daRight);
    Dock(c, right);
    Dock(d, right);
    Paint(right);
    ASSERT_EQ(right->width(), 54);
    // The first row is placed by the horizontal row thickness (26) from the right edge and
    // drawn a pixel further left; later rows step by the vertical thickness.
    EXPECT_EQ(c->DockBounds.topLeft(), QPoint(54 - 26, 0));
    EXPECT_EQ(d->DockBounds.topLeft(), QPoint(54 - 26 - 27, 0));
    EXPECT_EQ(c->DockBounds.size(), QSize(27, DockedLength(c, false)));
    const QImage shot = Shot(right);
    // The toolbar's image is copied at its left edge less one: its dark outer line on the
    // right falls in the area's last column.
    EXPECT_TRUE(ShowsMoreThanFace(shot, 53, 10));
}

TEST_F(AreaPaint, AToolbarPastTheAreasEndIsCutOffBeforeItsFirstHiddenItemWithTheMoreArrow) {
    tbToolbar* a = Bar("A", 2);
    tbToolbar* b = Bar("B", 6);
    CreateWindows();
    const int la = DockedLength(a);
    const int length = la + DockedLength(b) / 2;
    TToolbarDockArea* area = Area(TTBDAAlign::daTop, length);
    Dock(a, area);
    Dock(b, area);
    area->MoveToolbar(b, QPoint(la, 20));
    ASSERT_EQ(area->DockedToolbars, Order({a, b}));
    Paint(area);
    Paint(area); // a's painted length is known now: nothing pushes b back further
    ASSERT_EQ(b->DockBounds.left(), la);
    EXPECT_EQ(b->DockBounds.width(), DockedLength(b)) << "the full size, though cut off";

    // The first hidden item is the one 16 px before the area's end.
    QPoint probe(length - la - 16, 4);
    tbCommand* hidden = CommandAtPoint(b, area->AreaCanvas(), probe, false);
    ASSERT_TRUE(hidden);
    const int s = probe.x() - 1; // its near edge in b's coordinates
    EXPECT_EQ(b->PressRect, RectLTRB(la, 0, la + s, 26));

    const QImage shot = Shot(area);
    // The hidden items are erased; the arrow stands 17 px before the end.
    EXPECT_TRUE(AllFace(shot, RectLTRB(la + s + 1, 1, length - 17, 24)));
    const QImage arrow = MoreArrow(ArrowDirection::Right, shot.devicePixelRatio());
    EXPECT_EQ(Differing(shot, arrow, QPoint(length - 17, 1)), 0) << "the more arrow";
    EXPECT_FALSE(AllFace(arrow, QRect(0, 0, 15, 15))) << "the arrow shows something";
    // The border runs round the visible part: its dark right line is the area's last column.
    EXPECT_TRUE(ShowsMoreThanFace(shot, length - 1, 20));
}

TEST_F(AreaPaint, AVerticalToolbarCutOffShowsTheDownArrow) {
    tbToolbar* t = Bar("V", 8);
    CreateWindows();
    const int length = DockedLength(t, false) / 2;
    TToolbarDockArea* area = Area(TTBDAAlign::daLeft, length);
    Dock(t, area);
    Paint(area);
    EXPECT_EQ(t->DockOffset, length - DockedLength(t, false)) << "longer than the area";
    EXPECT_EQ(t->DockBounds.top(), 0) << "painted from the start all the same";
    EXPECT_LT(BottomOf(t->PressRect), length - 8);
    const QImage shot = Shot(area);
    const QImage arrow = MoreArrow(ArrowDirection::Down, shot.devicePixelRatio());
    EXPECT_EQ(Differing(shot, arrow, QPoint(1, length - 17)), 0);
}

// A hover invalidates two items and the paint that follows draws only there: the area's image
// must come out exactly as painting all of it would.
TEST_F(AreaPaint, PaintingTheUpdateRectangleAloneGivesTheSameImageAsPaintingEverything) {
    tbToolbar* a = Bar("A", 6);
    tbToolbar* b = Bar("B", 5);
    tbToolbar* c = Bar("C", 4, true);
    CreateWindows();
    // Laid out by the host, so that all of the area shows (alone, a top area sits at −1).
    host.resize(500, 400);
    new AlignLayout(&host);
    TToolbarDockArea* area = Area(TTBDAAlign::daTop, 500);
    Dock(a, area);
    Dock(b, area);
    area->MoveToolbar(b, QPoint(300, 20));
    Dock(c, area);
    Paint(area);
    Paint(area);
    std::mt19937 random(7);
    std::vector<std::pair<tbToolbar*, tbCommand*>> items;
    for (tbToolbar* t : {a, b, c})
        for (tbCommand* command : *t->Groups->Items(0))
            items.emplace_back(t, command);
    for (int step = 0; step < 40; ++step) {
        auto [t, command] = items[random() % items.size()];
        switch (random() % 3) {
        case 0: // hot, as hovering sets it
            for (tbToolbar* other : {a, b, c})
                if (other->HotCommand) {
                    InvalidateItem(*other, other->HotCommand);
                    other->HotCommand = nullptr;
                }
            t->HotCommand = command;
            for (const PlacedItem& item :
                 PlaceItems(*t, area->AreaCanvas(), QRect(), ItemSizeFor(*t)))
                if (item.command == command) {
                    t->HotX = t->Vertical ? item.rect.y() : item.rect.x();
                    t->HotY = t->Vertical ? item.rect.x() : item.rect.y();
                }
            InvalidateItem(*t, command);
            break;
        case 1:
            command->Down = !command->Down;
            InvalidateItem(*t, command);
            break;
        default:
            command->Enabled = !command->Enabled;
            InvalidateItem(*t, command);
            break;
        }
        area->UpdateNow();
        const QImage partial = area->AreaBitmap.copy();
        area->PaintArea(area->rect());
        ASSERT_EQ(partial, area->AreaBitmap) << "step " << step;
    }
}

// Moving the hot item along a docked toolbar of several groups, across its separators and, when
// the area is too short, past where it is cut off: each hover's paint of its update rectangle
// alone must leave the area's image as painting all of it does.
TEST_F(AreaPaint, HoverRepaintsOfADockedToolbarWithSeparatorsMatchFullRepaints) {
    struct Case {
        const char* name;
        TTBDAAlign align;
        bool cut;
    };
    const Case cases[] = {{"across", TTBDAAlign::daTop, false},
                          {"across, cut off", TTBDAAlign::daTop, true},
                          {"down", TTBDAAlign::daLeft, false},
                          {"down, cut off", TTBDAAlign::daLeft, true}};
    // Laid out by the host, so that all of each area shows.
    new AlignLayout(&host);
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("G%1").arg(index++);
        tbToolbar* t = Bar(name, 3);
        for (int g = 2; g <= 3; ++g) {
            auto* group = new tbGroup;
            for (int i = 1; i <= 3; ++i) {
                const QString caption = QStringLiteral("%1 %2.%3").arg(name).arg(g).arg(i);
                group->Add(Command({caption, caption}));
            }
            t->Groups->Add(group);
        }
        CreateWindows();
        const bool horizontal = c.align == TTBDAAlign::daTop;
        const int full = DockedLength(t, horizontal);
        const int length = c.cut ? full / 2 : full + 40;
        host.resize(horizontal ? QSize(length, 400) : QSize(400, length));
        TToolbarDockArea* area = Area(c.align, length);
        Dock(t, area);
        Paint(area);
        Paint(area);
        ASSERT_EQ(t->DockArea, area);
        const int along = horizontal ? area->width() : area->height();
        ASSERT_EQ(along < full, c.cut) << "the toolbar is cut off just when meant to be";
        std::vector<PlacedItem> placed =
            PlaceItems(*t, area->AreaCanvas(), QRect(), ItemSizeFor(*t));
        ASSERT_EQ(placed.size(), 9u);
        int changed = 0;
        for (const PlacedItem& item : placed) {
            const QImage before = area->AreaBitmap.copy();
            if (t->HotCommand)
                InvalidateItem(*t, t->HotCommand);
            t->HotCommand = item.command;
            t->HotX = t->Vertical ? item.rect.y() : item.rect.x();
            t->HotY = t->Vertical ? item.rect.x() : item.rect.y();
            InvalidateItem(*t, item.command);
            area->UpdateNow();
            const QImage partial = area->AreaBitmap.copy();
            area->PaintArea(area->rect());
            QRect differ;
            for (int y = 0; y < partial.height(); ++y)
                for (int x = 0; x < partial.width(); ++x)
                    if (partial.pixel(x, y) != area->AreaBitmap.pixel(x, y))
                        differ |= QRect(x, y, 1, 1);
            ASSERT_EQ(partial, area->AreaBitmap)
                << item.command->Caption.toStdString() << " differs in " << differ.x() << ","
                << differ.y() << " " << differ.width() << "x" << differ.height() << " of "
                << partial.width() << "x" << partial.height() << " item " << item.rect.x() << ","
                << item.rect.y() << " bounds " << t->DockBounds.x() << "," << t->DockBounds.y();
            changed += partial != before;
        }
        EXPECT_GE(changed, 3) << "the hot item shows";
        manager->UndockToolbar(t->Name);
    }
}

// The mouse moving over every item of a docked toolbar, and onto its separators and grab
// handle, in areas along each edge: the hover's paint of what it invalidated must leave the
// area's image as painting all of it does, for plain toolbars with separators, toolbars with
// edit fields (left out when the toolbar lies top to bottom), the menu bar and menus, whole or
// cut off with the more arrow.
TEST_F(AreaPaint, MouseHoverRepaintsMatchFullRepaintsForEveryKindOfToolbarOnEveryEdge) {
    enum class Kind { Separated, Edits, MenuBar, Menu };
    struct Case {
        const char* name;
        TTBDAAlign align;
        Kind kind;
        bool cut;
    };
    const TTBDAAlign edges[] = {TTBDAAlign::daTop, TTBDAAlign::daBottom, TTBDAAlign::daLeft,
                                TTBDAAlign::daRight};
    const char* edgeNames[] = {"top", "bottom", "left", "right"};
    const std::pair<Kind, const char*> kinds[] = {{Kind::Separated, "separated"},
                                                  {Kind::Edits, "edit fields"},
                                                  {Kind::MenuBar, "menu bar"},
                                                  {Kind::Menu, "menu"}};
    std::vector<Case> cases;
    std::vector<std::string> names;
    for (int e = 0; e < 4; ++e)
        for (const auto& [kind, kindName] : kinds)
            for (bool cut : {false, true}) {
                names.push_back(std::string(edgeNames[e]) + ", " + kindName +
                                (cut ? ", cut off" : ""));
                cases.push_back({nullptr, edges[e], kind, cut});
            }
    for (size_t i = 0; i < cases.size(); ++i)
        cases[i].name = names[i].c_str();

    new AlignLayout(&host);
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("H%1").arg(index++);
        tbToolbar* t = Bar(name, 2, c.kind == Kind::Menu);
        t->IsMainMenu = c.kind == Kind::MenuBar;
        for (int g = 2; g <= 4; ++g) {
            auto* group = new tbGroup;
            for (int i = 1; i <= 3; ++i) {
                const QString caption = QStringLiteral("%1 %2.%3").arg(name).arg(g).arg(i);
                tbCommand* command = Command({caption, caption});
                // Edit fields at a group's start, in its middle, and with a drop-down arrow.
                if (c.kind == Kind::Edits && (i == 1 ? g != 3 : g == 3 && i == 2)) {
                    command->IsEdit = true;
                    command->EditWidth = 30 + 5 * g;
                    command->EditText = QStringLiteral("%1").arg(g);
                    command->DropDownArrow = g == 4;
                }
                group->Add(command);
            }
            t->Groups->Add(group);
        }
        CreateWindows();
        const bool horizontal = c.align == TTBDAAlign::daTop || c.align == TTBDAAlign::daBottom;
        const int full = DockedLength(t, horizontal);
        const int length = c.cut ? full * 2 / 3 : full + 40;
        host.resize(horizontal ? QSize(length, 500) : QSize(500, length));
        TToolbarDockArea* area = Area(c.align, length);
        Dock(t, area);
        Paint(area);
        Paint(area);
        ASSERT_EQ(t->DockArea, area);
        ASSERT_EQ((horizontal ? area->width() : area->height()) < full, c.cut)
            << "the toolbar is cut off just when meant to be";

        // Every item's middle and its first pixel (the edge between two items, or a separator
        // before it), then the grab handle.
        std::vector<QPoint> points;
        for (const PlacedItem& item :
             PlaceItems(*t, area->AreaCanvas(), QRect(), ItemSizeFor(*t))) {
            const QRect r = item.rect.translated(t->DockBounds.topLeft());
            const QPoint middle = r.center();
            const QPoint edge =
                horizontal ? QPoint(r.left(), middle.y() - 4) : QPoint(middle.x() - 4, r.top());
            for (const QPoint& p :
                 {middle, edge, edge - (horizontal ? QPoint(3, 0) : QPoint(0, 3))})
                if (area->rect().contains(p))
                    points.push_back(p);
        }
        points.push_back(t->DockBounds.topLeft() + (horizontal ? QPoint(6, 12) : QPoint(12, 6)));
        int hot = 0, changed = 0;
        for (const QPoint& p : points) {
            const QImage before = area->AreaBitmap.copy();
            Desktop::Instance().Input(MouseMsg::MouseMove, area->mapToGlobal(p), 0);
            ASSERT_EQ(area->HotToolbar, t) << "at " << p.x() << "," << p.y();
            hot += t->HotCommand != nullptr;
            const QImage partial = area->AreaBitmap.copy();
            changed += partial != before;
            area->PaintArea(area->rect());
            ASSERT_EQ(partial, area->AreaBitmap) << "after the move to " << p.x() << "," << p.y();
        }
        EXPECT_GE(hot, 8) << "the moves make items hot";
        EXPECT_GE(changed, 6) << "the hot item shows";
        Desktop::Instance().Input(MouseMsg::MouseMove, host.mapToGlobal(QPoint(250, 250)), 0);
        manager->UndockToolbar(t->Name);
    }
}
