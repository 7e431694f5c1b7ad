#pragma once

// A host form whose manager allows editing, with toolbars built in code, and a user who opens
// the Customise dialog, right-clicks toolbars, and drags commands with the mouse through the
// kit's one input entry point (and Qt's mouse events on the dialog's lists).

#include "kit_fixture.h"

#include "customise/customise_dialog.h"
#include "customise/lists.h"
#include "customise/modal.h"
#include "manager/context_menus.h"
#include "platform/colours.h"
#include "platform/desktop/caret.h"
#include "platform/desktop/drag_session.h"
#include "platform/settings.h"
#include "test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>

namespace orrery::test {

class CustomiseTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        manager->AllowEdit = true;
    }

    void TearDown() override {
        DragSession::Cancel();
        SetModalRunner({});
        ManagerShared::FreeEditForm();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Caret::Instance().Destroy();
        KitTest::TearDown();
    }

    // Opens the dialog the way the host does.
    TfrmTBEdit* Open() {
        manager->Customise();
        auto* dialog = dynamic_cast<TfrmTBEdit*>(WindowShared::EditForm);
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
    TfrmTBEdit* Dialog() const { return dynamic_cast<TfrmTBEdit*>(WindowShared::EditForm); }

    void RightRelease(QPoint screen) { Desktop::Instance().Input(MouseMsg::RButtonUp, screen, 0); }
    // A right click: the release opens the context menus.
    void RightClick(QPoint screen) {
        Move(screen);
        Move(screen);
        RightPress(screen);
        RightRelease(screen);
    }

    // The context menu shown last, or null.
    static tbToolbar* ContextMenu() {
        TToolbarManager* menu = ContextMenus::Instance().Current();
        if (!menu || menu->Toolbars->IsEmpty())
            return nullptr;
        tbToolbar* t = menu->Toolbars->First();
        return t->Window && t->Window->isVisible() ? t : nullptr;
    }
    static QStringList Captions(const tbToolbar* t) {
        QStringList captions;
        for (const tbGroup* group : *t->Groups)
            for (const tbCommand* command : *group)
                captions << command->Caption;
        return captions;
    }
    // The groups of a toolbar as "A B | C", by caption.
    static QString GroupsOf(const tbToolbar* t) {
        QStringList groups;
        for (const tbGroup* group : *t->Groups) {
            QStringList items;
            for (const tbCommand* command : *group)
                items << command->Caption;
            groups << items.join(QLatin1Char(' '));
        }
        return groups.join(QStringLiteral(" | "));
    }

    // Qt's mouse events on a list's line, the way the user presses and moves on it.
    static QPoint OnLine(TListBox* list, int row) {
        const QRect r = list->visualItemRect(list->item(row));
        return list->viewport()->mapToGlobal(r.center());
    }
    static void SendMouse(QWidget* widget, QEvent::Type type, QPoint screen, Qt::MouseButton button,
                          Qt::MouseButtons buttons) {
        Desktop::Instance().SetCursorPos(screen);
        const QPoint local = widget->mapFromGlobal(screen);
        QMouseEvent event(type, QPointF(local), QPointF(screen), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
    // Presses on the command list's line with that caption and moves far enough to drag it.
    void StartDragFromList(const QString& caption) {
        TCBListbox* list = Dialog()->lbTBECommands;
        const int row = list->IndexOfText(caption);
        ASSERT_GE(row, 0) << caption.toStdString();
        const QPoint at = OnLine(list, row);
        SendMouse(list->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        SendMouse(list->viewport(), QEvent::MouseMove, at + QPoint(6, 0), Qt::NoButton,
                  Qt::LeftButton);
        ASSERT_TRUE(DragSession::Active());
    }
    // Selects the category and drags one of its commands from the list to screen, dropping it.
    void DragFromListTo(const QString& category, const QString& caption, QPoint screen) {
        SelectCategory(category);
        StartDragFromList(caption);
        Move(screen);
        Release(screen);
    }
    void SelectCategory(const QString& name) {
        TfrmTBEdit* d = Dialog();
        d->lbTBECats->setCurrentRow(d->lbTBECats->IndexOfText(name));
        ASSERT_NE(d->SelCategory, nullptr) << name.toStdString();
    }
    void SelectCommand(const QString& caption) {
        TfrmTBEdit* d = Dialog();
        d->lbTBECommands->setCurrentRow(d->lbTBECommands->IndexOfText(caption));
        ASSERT_NE(d->SelCommand, nullptr) << caption.toStdString();
    }
    void SelectToolbar(const QString& name) {
        TfrmTBEdit* d = Dialog();
        d->lbTBEToolbars->setCurrentRow(d->lbTBEToolbars->IndexOfText(name));
        ASSERT_NE(d->SelToolbar, nullptr) << name.toStdString();
    }

    static QStringList Texts(const TListBox* list) {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->ItemText(i);
        return texts;
    }
};

} // namespace orrery::test
