/*
 * Checks that a TShortCut, a virtual key with modifier bits joined to it, turns into text and
 * back, and that Qt key events map to the same values. Zero means no shortcut in both directions.
 */
#include "platform/shortcut.h"

#include <QKeyEvent>

#include "test_support.h"

#include <gtest/gtest.h>

using namespace orrery;

struct ShortCutCase {
    TShortCut value;
    const char* text;
};

class ShortCutText : public testing::TestWithParam<ShortCutCase> {};

TEST_P(ShortCutText, FormatsAndParsesBothWays) {
    const auto& c = GetParam();
    EXPECT_EQ(ShortCutToText(c.value).toStdString(), c.text);
    EXPECT_EQ(TextToShortCut(QString::fromLatin1(c.text)), c.value);
}

// Shift comes before Ctrl and Alt in the text, and F5 is reached by counting on four from F1. Test
// names may not hold a plus sign, hence SanitisedName.
INSTANTIATE_TEST_SUITE_P(
    Names, ShortCutText,
    testing::Values(ShortCutCase{scCtrl | 'N', "Ctrl+N"}, ShortCutCase{scCtrl | 'A', "Ctrl+A"},
                    ShortCutCase{scShift | scCtrl | (vk::F1 + 4), "Shift+Ctrl+F5"},
                    ShortCutCase{scAlt | vk::Back, "Alt+BkSp"},
                    ShortCutCase{scShift | scAlt | vk::Back, "Shift+Alt+BkSp"},
                    ShortCutCase{vk::Insert, "Ins"},
                    ShortCutCase{scShift | vk::Delete, "Shift+Del"}, ShortCutCase{vk::F12, "F12"}),
    [](const auto& info) { return test::SanitisedName(info.param.text); });

TEST(ShortCut, NoneAndUnknownKeysHaveNoText) {
    EXPECT_TRUE(ShortCutToText(0).isEmpty());
    // A modifier on an unknown key must not leave a bare "Ctrl+" behind.
    EXPECT_TRUE(ShortCutToText(scCtrl | 0xFF).isEmpty());
    EXPECT_EQ(TextToShortCut(QStringLiteral("Ctrl+")), 0);
    EXPECT_EQ(TextToShortCut(QStringLiteral("(None)")), 0);
}

TEST(ShortCut, KeyEventsMapToVirtualKeysWithModifiers) {
    QKeyEvent ctrlN(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(ShortCutFromKeyEvent(ctrlN), scCtrl | 'N');
    QKeyEvent shiftF10(QEvent::KeyPress, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(ShortCutFromKeyEvent(shiftF10), scShift | vk::F10);
    // Pressing Ctrl by itself reports the modifier as held, but there is no key to go with it yet.
    QKeyEvent loneCtrl(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(ShortCutFromKeyEvent(loneCtrl), 0);
}
