#pragma once

// A host form with a manager, toolbars built in code, and a user who moves and clicks the mouse
// at screen points through the kit's one input entry point. Timers are fired by the tests.

#include "layout/layouts.h"
#include "manager/toolbar_manager.h"
#include "model/toolbars.h"
#include "paint/painter.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/timer.h"
#include "window/drop_down.h"
#include "window/edit_field.h"
#include "window/mouse_form.h"
#include "window/toolbar_window.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

namespace orrery::test {

struct Chosen {
    QString category, command, caption;
    bool down;
    bool operator==(const Chosen&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Chosen& c) {
    return os << c.category.toStdString() << "/" << c.command.toStdString() << " '"
              << c.caption.toStdString() << "' " << c.down;
}

// A widget of someone else's that records the Qt mouse events it gets.
class Bystander : public QWidget {
public:
    using QWidget::QWidget;
    std::vector<std::pair<QEvent::Type, QPoint>> events;

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease) {
            events.emplace_back(e->type(), static_cast<QMouseEvent*>(e)->position().toPoint());
            return true;
        }
        return QWidget::event(e);
    }
};

// A window of ours that records the messages it receives.
class Receiver : public QWidget, public MouseReceiver {
public:
    using QWidget::QWidget;
    std::vector<MouseMessage> messages;
    void MouseInput(const MouseMessage& m) override { messages.push_back(m); }
};

// Grabs and paint bitmaps hold device pixels: QT_SCALE_FACTOR=2 makes each logical pixel two by
// two of them, 1.5 makes it one or two across. These read such an image in logical pixels.
//
// The logical pixel (x, y): the device pixel at its middle.
inline QRgb LogicalPixel(const QImage& image, int x, int y) {
    const qreal ratio = image.devicePixelRatio();
    return image.pixel(int((x + 0.5) * ratio), int((y + 0.5) * ratio));
}
// Every device pixel that the logical pixel (x, y) covers, in part or whole. A line one logical
// pixel wide may be drawn one device pixel thin, on the side of the logical pixel it edges.
inline std::vector<QRgb> DevicePixels(const QImage& image, int x, int y) {
    const qreal ratio = image.devicePixelRatio();
    std::vector<QRgb> colours;
    for (int dy = int(y * ratio); dy < int(std::ceil((y + 1) * ratio)); ++dy)
        for (int dx = int(x * ratio); dx < int(std::ceil((x + 1) * ratio)); ++dx)
            if (image.valid(dx, dy))
                colours.push_back(image.pixel(dx, dy) | 0xFF000000u);
    return colours;
}
// The device pixels that lie wholly inside the logical rectangle r.
inline QRect DeviceRect(const QImage& image, const QRect& r) {
    const qreal ratio = image.devicePixelRatio();
    const QPoint topLeft(int(std::ceil(r.left() * ratio)), int(std::ceil(r.top() * ratio)));
    const QPoint bottomRight(int(std::floor((r.right() + 1) * ratio)) - 1,
                             int(std::floor((r.bottom() + 1) * ratio)) - 1);
    return QRect(topLeft, bottomRight) & image.rect();
}

struct CommandSpec {
    QString name;
    QString caption;
    QString subToolbar = {};
    bool toggle = false;
    bool enabled = true;
    QString hint = {};
};

class KitTest : public ::testing::Test {
protected:
    void SetUp() override {
        Timer::SetManual(true);
        Desktop::Instance().ReleaseCapture();
        Desktop::Instance().SetCursorPos({790, 790});
        host.setWindowTitle(QStringLiteral("Main"));
        host.setGeometry(0, 0, 780, 780);
        manager = std::make_unique<TToolbarManager>(&host);
        manager->OnCommandSelected = [this](TToolbarManager* sender, QString cat, QString cmd,
                                            QString caption, bool down) {
            EXPECT_EQ(sender, manager.get());
            chosen.push_back({cat, cmd, caption, down});
        };
        category = new tbCategory;
        category->Name = QStringLiteral("Test");
        manager->Categories->Add(category);
        Desktop::Instance().SetInvalidateObserver(
            [this](QWidget* w, const QRect& r) { invalidated.emplace_back(w, r); });
    }

    void TearDown() override {
        Desktop::Instance().SetKeyboardFocus(nullptr);
        if (WindowShared::DropDownForm)
            WindowShared::DropDownForm->hide();
        Desktop::Instance().SetInvalidateObserver({});
        Desktop::Instance().FlushPostedInput();
        manager.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Desktop::Instance().ReleaseCapture();
        Desktop::Instance().SetCursorShape(Qt::ArrowCursor);
        WindowShared::Mouse().timerIgnoreMouse.SetEnabled(false);
    }

    tbCommand* Command(const CommandSpec& spec) {
        for (tbCommand* c : *category)
            if (c->Name == spec.name && c->Caption == spec.caption)
                return c;
        tbCommand* c = category->AddCommand();
        c->Name = spec.name;
        c->Caption = spec.caption;
        c->SubToolbar = spec.subToolbar;
        c->Toggle = spec.toggle;
        c->Enabled = spec.enabled;
        c->Hint = spec.hint;
        return c;
    }

    // A toolbar of groups of commands (made on first mention), not yet with a window.
    tbToolbar* Toolbar(const QString& name,
                       std::initializer_list<std::initializer_list<CommandSpec>> groups,
                       bool isMenu = false, int captionStyle = 2, bool visible = true,
                       QPoint at = {100, 100}) {
        auto* t = new tbToolbar;
        t->Name = name;
        t->IsMenu = isMenu;
        t->CaptionStyle = captionStyle;
        t->Visible = visible;
        t->Left = at.x();
        t->Top = at.y();
        for (const auto& g : groups) {
            auto* group = new tbGroup;
            for (const CommandSpec& spec : g)
                group->Add(Command(spec));
            t->Groups->Add(group);
        }
        manager->Toolbars->Add(t);
        return t;
    }

    void CreateWindows() { ASSERT_TRUE(manager->CreateToolbarWindows()); }

    static TfrmTB* Win(tbToolbar* t) { return t->Window; }

    // The item of the command (first with that caption) in window coordinates.
    static QRect ItemRect(tbToolbar* t, const QString& caption) {
        TfrmTB* w = t->Window;
        for (const PlacedItem& item :
             PlaceItems(*t, w->WindowCanvas(), w->ItemsRect(), w->ItemSize()))
            if (item.command->Caption == caption)
                return item.rect;
        ADD_FAILURE() << "no item " << caption.toStdString();
        return {};
    }
    // A point well inside the item, on the screen.
    static QPoint On(tbToolbar* t, const QString& caption) {
        const QRect r = ItemRect(t, caption);
        return t->Window->mapToGlobal(QPoint(r.x() + 5, r.y() + 8));
    }
    static QPoint At(tbToolbar* t, QPoint client) { return t->Window->mapToGlobal(client); }

    // The user.
    void Move(QPoint screen) { Desktop::Instance().Input(MouseMsg::MouseMove, screen, 0); }
    void Press(QPoint screen) {
        Desktop::Instance().Input(MouseMsg::LButtonDown, screen, MK_LBUTTON);
    }
    void Release(QPoint screen) { Desktop::Instance().Input(MouseMsg::LButtonUp, screen, 0); }
    void Click(QPoint screen) {
        Move(screen);
        Press(screen);
        Release(screen);
    }
    void RightPress(QPoint screen) {
        Desktop::Instance().Input(MouseMsg::RButtonDown, screen, MK_RBUTTON);
    }

    // The keyboard, as the host window receives it.
    void KeyDown(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                 const QString& text = {}) {
        Desktop::Instance().KeyInput(&host, KeyMsg::KeyDown, qtKey, modifiers, text);
    }
    void KeyUp(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               const QString& text = {}) {
        Desktop::Instance().KeyInput(&host, KeyMsg::KeyUp, qtKey, modifiers, text);
    }
    void Key(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             const QString& text = {}) {
        KeyDown(qtKey, modifiers, text);
        KeyUp(qtKey, modifiers, text);
    }
    // Letters, digits and spaces, one key each.
    void Type(const QString& text) {
        for (QChar c : text) {
            const QChar upper = c.toUpper();
            int key = Qt::Key_Space;
            if (upper >= QLatin1Char('A') && upper <= QLatin1Char('Z'))
                key = Qt::Key_A + (upper.unicode() - 'A');
            else if (c.isDigit())
                key = Qt::Key_0 + (c.unicode() - '0');
            Key(key, c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(c));
        }
    }
    // Ends the moment in which keyboard-generated input makes real mouse moves count for
    // nothing.
    static void LetTheMouseBack() { WindowShared::Mouse().timerIgnoreMouse.Fire(); }
    static QWidget* KeyboardHolder() { return Desktop::Instance().KeyboardFocus(); }

    // Whether the part of r inside the window was asked to be repainted in one piece.
    bool Invalidated(QWidget* w, const QRect& r) const {
        const QRect visible = r & w->rect();
        for (const auto& [widget, rect] : invalidated)
            if (widget == w && rect.contains(visible))
                return true;
        return false;
    }

    QWidget host;
    std::unique_ptr<TToolbarManager> manager;
    tbCategory* category = nullptr;
    std::vector<Chosen> chosen;
    std::vector<std::pair<QWidget*, QRect>> invalidated;
};

} // namespace orrery::test
