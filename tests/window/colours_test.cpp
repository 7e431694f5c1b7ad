// The kit's colours follow the application's palette: the table is read again when the palette
// changes and every toolbar window and dock area repaints; the classic scheme keeps the classic
// colours, and ORRERY_PALETTE is the user's choice over the host's.

#include "kit_fixture.h"

#include "dock/dock_area.h"
#include "platform/colours.h"

#include <QApplication>

using namespace orrery;
using namespace orrery::test;

namespace {

QPalette Dark() {
    QPalette p(QColor(53, 53, 53));
    p.setColor(QPalette::ButtonText, QColor(240, 240, 240));
    return p;
}

class Colours : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        host.show();
        area = new TToolbarDockArea(&host);
        docked = Toolbar("Docked", {{{"Cut", "Cu&t"}}});
        docked->DockIndex = 1;
        floating = Toolbar("Floating", {{{"Copy", "&Copy"}}}, false, 2, true, {300, 300});
        CreateWindows();
        ASSERT_TRUE(docked->Docked);
        invalidated.clear();
    }
    void TearDown() override {
        qunsetenv("ORRERY_PALETTE");
        SetColourScheme(ColourScheme::Desktop);
        QApplication::setPalette(ClassicPalette());
        KitTest::TearDown();
    }

    bool AllRepainted() const {
        return Invalidated(Win(floating), Win(floating)->rect()) && Invalidated(area, area->rect());
    }
    // The background of the floating window (inside its frame) as it paints itself now.
    QRgb Background() {
        TfrmTB* w = Win(floating);
        w->PaintWindow(w->rect());
        return LogicalPixel(w->PaintBitmap, 4, w->height() - 4) | 0xFF000000u;
    }

    TToolbarDockArea* area = nullptr;
    tbToolbar* docked = nullptr;
    tbToolbar* floating = nullptr;
};

} // namespace

TEST_F(Colours, ANewApplicationPaletteIsTheKitsAndEveryWindowAndAreaRepaints) {
    ASSERT_EQ(Background(), ClassicPalette().color(QPalette::Button).rgb());
    invalidated.clear();
    QApplication::setPalette(Dark());
    EXPECT_EQ(SysColor(SysColour::BtnFace), Dark().color(QPalette::Button));
    EXPECT_EQ(SysColor(SysColour::BtnText), QColor(240, 240, 240));
    EXPECT_TRUE(IsDarkScheme());
    EXPECT_TRUE(AllRepainted());
    EXPECT_EQ(Background(), Dark().color(QPalette::Button).rgb());

    invalidated.clear();
    QApplication::setPalette(ClassicPalette());
    EXPECT_FALSE(IsDarkScheme());
    EXPECT_TRUE(AllRepainted());
    EXPECT_EQ(Background(), ClassicPalette().color(QPalette::Button).rgb());
}

TEST_F(Colours, APaletteWithTheSameColoursRepaintsNothing) {
    QPalette same = ClassicPalette();
    same.setColor(QPalette::Link, QColor(1, 2, 3)); // a role the kit does not use
    QApplication::setPalette(same);
    EXPECT_TRUE(invalidated.empty());
}

TEST_F(Colours, TheClassicSchemeKeepsTheClassicColoursWhateverThePalette) {
    SetColourScheme(ColourScheme::Classic);
    EXPECT_EQ(CurrentColourScheme(), ColourScheme::Classic);
    QApplication::setPalette(Dark());
    EXPECT_EQ(SysColor(SysColour::BtnFace), QColor(192, 192, 192));
    EXPECT_TRUE(invalidated.empty());

    // Back to the desktop's: the dark palette now, and everything repaints.
    SetColourScheme(ColourScheme::Desktop);
    EXPECT_EQ(SysColor(SysColour::BtnFace), Dark().color(QPalette::Button));
    EXPECT_TRUE(AllRepainted());
}

TEST_F(Colours, OrreryPaletteInTheEnvironmentWinsOverTheHostsChoice) {
    QApplication::setPalette(Dark());
    qputenv("ORRERY_PALETTE", "classic");
    SetColourScheme(ColourScheme::Desktop);
    EXPECT_EQ(CurrentColourScheme(), ColourScheme::Classic);
    EXPECT_EQ(SysColor(SysColour::BtnFace), QColor(192, 192, 192));
    qputenv("ORRERY_PALETTE", "desktop");
    SetColourScheme(ColourScheme::Classic);
    EXPECT_EQ(CurrentColourScheme(), ColourScheme::Desktop);
    EXPECT_EQ(SysColor(SysColour::BtnFace), Dark().color(QPalette::Button));
}
