// The focused item for assistive tools as the keyboard moves the hot item: into the menu bar,
// along it, into a menu that opens, and out of keyboard mode. Mouse hovering focuses nothing.
// (Qt hands focus events on only to a platform with an accessibility bridge, which the
// offscreen one is not: the AT-SPI test of the editor hears them on a real display.)

#include "kit_fixture.h"

#include "window/accessibility.h"

#include <QAccessible>

using namespace orrery;
using namespace orrery::test;

namespace {

class AccessibleFocus : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        Desktop::Instance().SetCursorPos({5, 5});
        main = Toolbar("Main Menu", {{{"File", "&File", "File Menu"}, {"Edit", "&Edit"}}}, false, 2,
                       true, {100, 100});
        main->IsMainMenu = true;
        file = Toolbar("File Menu", {{{"New", "&New"}, {"Open", "&Open"}}}, true, 0, false);
        CreateWindows();
    }
    // The names of the items of the toolbars that are focused.
    static QStringList Focused(std::initializer_list<tbToolbar*> toolbars) {
        QStringList names;
        for (tbToolbar* t : toolbars)
            for (int i = 0; QAccessibleInterface* item = AccessibleItem(t, i); ++i)
                if (item->state().focused)
                    names.append(item->text(QAccessible::Name));
        return names;
    }

    tbToolbar* main = nullptr;
    tbToolbar* file = nullptr;
};

} // namespace

TEST_F(AccessibleFocus, TheItemTheKeyboardIsOnIsTheOneFocusedItem) {
    EXPECT_TRUE(Focused({main, file}).isEmpty());
    Key(Qt::Key_F10);
    EXPECT_EQ(Focused({main, file}), QStringList{"File"});
    Key(Qt::Key_Right);
    EXPECT_EQ(Focused({main, file}), QStringList{"Edit"});
    Key(Qt::Key_Left);
    Key(Qt::Key_Down);
    ASSERT_TRUE(Win(main)->timMouseNoMove.Fire());
    ASSERT_TRUE(Win(file)->isVisible());
    EXPECT_EQ(Focused({main, file}), QStringList{"New"})
        << "the menu that opened has its first item focused; the bar's item is only hot";
    Key(Qt::Key_Down);
    EXPECT_EQ(Focused({main, file}), QStringList{"Open"});
    // Out of keyboard mode nothing is focused.
    Key(Qt::Key_Escape);
    EXPECT_EQ(Focused({main, file}), QStringList{"File"});
    Key(Qt::Key_Escape);
    EXPECT_EQ(main->HotCommand, nullptr);
    EXPECT_TRUE(Focused({main, file}).isEmpty());
}

TEST_F(AccessibleFocus, HoveringWithTheMouseFocusesNothing) {
    Move(On(main, "&Edit"));
    ASSERT_NE(main->HotCommand, nullptr);
    EXPECT_TRUE(AccessibleItem(main, 1)->state().hotTracked);
    EXPECT_TRUE(Focused({main, file}).isEmpty());
}
