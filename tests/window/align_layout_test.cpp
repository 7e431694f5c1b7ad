// The framework's alignment rule for a parent's children: top, bottom, left and right controls
// stack from their edge in component order and keep their thickness, the client control fills
// what is left, hidden controls take no room.

#include "platform/desktop/align_layout.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace orrery;

namespace {

QWidget* Child(QWidget* parent, ControlAlign align, int thickness) {
    auto* w = new QWidget(parent);
    SetControlAlign(w, align);
    if (thickness >= 0)
        SetAlignedThickness(w, thickness);
    return w;
}

} // namespace

TEST(AlignLayout, StacksAlignedControlsFromTheirEdgesInComponentOrderAroundTheClient) {
    QWidget parent;
    parent.resize(400, 300);
    auto* layout = new AlignLayout(&parent);
    QWidget* right = Child(&parent, ControlAlign::Right, 30);
    QWidget* top1 = Child(&parent, ControlAlign::Top, 20);
    QWidget* client = Child(&parent, ControlAlign::Client, -1);
    QWidget* bottom = Child(&parent, ControlAlign::Bottom, 25);
    QWidget* top2 = Child(&parent, ControlAlign::Top, 10);
    QWidget* left = Child(&parent, ControlAlign::Left, 40);
    QWidget* loose = new QWidget(&parent);
    loose->setGeometry(5, 6, 7, 8);
    layout->Realign();
    EXPECT_EQ(top1->geometry(), QRect(0, 0, 400, 20));
    EXPECT_EQ(top2->geometry(), QRect(0, 20, 400, 10));
    EXPECT_EQ(bottom->geometry(), QRect(0, 275, 400, 25));
    EXPECT_EQ(left->geometry(), QRect(0, 30, 40, 245));
    EXPECT_EQ(right->geometry(), QRect(370, 30, 30, 245));
    EXPECT_EQ(client->geometry(), QRect(40, 30, 330, 245));
    EXPECT_EQ(loose->geometry(), QRect(5, 6, 7, 8)) << "a control without alignment stays";

    // A control that grows pushes those after it at once; a resized parent is laid out again.
    SetAlignedThickness(top1, 50);
    EXPECT_EQ(top2->geometry(), QRect(0, 50, 400, 10));
    EXPECT_EQ(client->geometry(), QRect(40, 60, 330, 215));
    parent.resize(500, 300);
    parent.show();
    EXPECT_EQ(right->geometry(), QRect(470, 60, 30, 215));
    // A hidden control takes no room.
    top1->hide();
    layout->Realign();
    EXPECT_EQ(top2->geometry(), QRect(0, 0, 500, 10));
}

TEST(AlignLayout, ControlsWithoutAThicknessKeepTheirSizeHintAndNeverOverflow) {
    QWidget parent;
    parent.resize(100, 60);
    auto* layout = new AlignLayout(&parent);
    auto* fixed = new QWidget(&parent);
    fixed->setFixedHeight(29);
    SetControlAlign(fixed, ControlAlign::Top);
    QWidget* big = Child(&parent, ControlAlign::Top, 500);
    QWidget* client = Child(&parent, ControlAlign::Client, -1);
    layout->Realign();
    EXPECT_EQ(fixed->geometry(), QRect(0, 0, 100, 29));
    EXPECT_EQ(big->geometry(), QRect(0, 29, 100, 31)) << "no more than the room left";
    EXPECT_EQ(client->geometry().height(), 0);
}
