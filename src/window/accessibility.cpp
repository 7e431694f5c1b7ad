/*
 * Presents toolbars and their items, which are not widgets of their own, to Qt's accessibility
 * framework as a tree: items sit below a toolbar window, or below a docked toolbar that itself
 * sits below its dock area. Factory makes the interfaces of the two widgets; the lower ones are
 * made by their parent when first asked for and kept by id. An item stores only a place, so each
 * query goes through Shows and ItemAt to the measured rows. Keyboard movement takes another path:
 * AccessibleKeyboardMoved finds the toolbar, and AccessibleFocusMoved records the item in
 * s_keyboardFocus, which state() reads, and sends a Focus event.
 */
#include "window/accessibility.h"

#include "dock/dock_area.h"
#include "engine/hit_test_cache.h"
#include "model/catalogue.h"
#include "model/toolbars.h"
#include "platform/desktop/desktop.h"
#include "platform/shortcut.h"
#include "window/toolbar_window.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWindow>

#include <algorithm>

namespace orrery {
namespace {

// --- Where a toolbar's items are

// The widget that shows the toolbar's items: its dock area while docked, else its window.
QWidget* ShowingWidget(tbToolbar* t) {
    if (!t)
        return nullptr;
    // A toolbar marked as docked but not held by its area has no showing widget. The null result
    // makes ItemCount answer 0 and ItemsParent answer null.
    if (t->Docked)
        return t->DockArea && t->DockArea->Holds(t) ? t->DockArea : nullptr;
    return t->Window;
}

// Whether owner (still) shows the toolbar. t is not read unless owner vouches for it.
bool Shows(const QWidget* owner, const tbToolbar* t) {
    if (!owner || !t)
        return false;
    // The order of the tests matters: t->Docked is read only after the window's own pointer has
    // matched t, so a stale t is compared but not followed. A docked toolbar is refused here
    // because its items are reported by the area.
    if (auto* window = qobject_cast<const TfrmTB*>(owner))
        return window->Toolbar == t && !window->IsDestroying() && !t->Docked;
    if (auto* area = qobject_cast<const TToolbarDockArea*>(owner))
        return area->Holds(t);
    return false;
}

// owner must be a dock area or a TfrmTB: whatever is not an area is cast without a check.
// ItemCount and ItemAt meet this by calling Shows first, which is false for any other widget.
const Canvas& CanvasOf(const QWidget* owner) {
    if (auto* area = qobject_cast<const TToolbarDockArea*>(owner))
        return area->AreaCanvas();
    return static_cast<const TfrmTB*>(owner)->WindowCanvas();
}

// The items as shown, row after row.
struct ShownItem {
    const HitTestCache::Item* item = nullptr;
    const HitTestCache::Row* row = nullptr;
};

// Shows comes first so that t->Window is read only from a toolbar the owner vouches for. The
// window has to exist for a docked toolbar too, or the count is 0.
int ItemCount(QWidget* owner, tbToolbar* t) {
    if (!Shows(owner, t) || !t->Window)
        return 0;
    const HitTestCache& cache = MeasuredItems(t, CanvasOf(owner));
    int count = 0;
    for (const HitTestCache::Row& row : cache.rows)
        count += int(row.items.size());
    return count;
}

// The index runs on from row to row. With rows of 3 and 2 items, index 4 is not below 3, becomes 1
// and picks the second item of the second row; index 5 runs off the end and gives an empty result.
// The pointers returned lead into the measured cache, so use them at once and don't store them.
ShownItem ItemAt(QWidget* owner, tbToolbar* t, int index) {
    if (index < 0 || !Shows(owner, t) || !t->Window)
        return {};
    const HitTestCache& cache = MeasuredItems(t, CanvasOf(owner));
    for (const HitTestCache::Row& row : cache.rows) {
        if (index < int(row.items.size()))
            return {&row.items[size_t(index)], &row};
        index -= int(row.items.size());
    }
    return {};
}

// A point of the toolbar (along, across) in the coordinates of the widget that shows it.
QPoint InOwner(const QWidget* owner, const tbToolbar& t, QPoint toolbarPoint) {
    // In a toolbar's own window the two coordinate systems are the same, so the point passes
    // unchanged.
    if (!qobject_cast<const TToolbarDockArea*>(owner))
        return toolbarPoint;
    // Along a vertical toolbar means downwards, so the axes are swapped before the offset is
    // added. With DockBounds starting at (100, 50), the toolbar point (30, 4) becomes (4, 30) and
    // ends at (104, 80) in the area.
    if (t.Vertical)
        toolbarPoint = QPoint(toolbarPoint.y(), toolbarPoint.x());
    return t.DockBounds.topLeft() + toolbarPoint;
}

// An item's rectangle in toolbar coordinates: it is painted from start + 1 along, and one
// pixel into its row across.
QRect ToolbarRect(const ShownItem& shown, bool menuLike) {
    // A tall row does not stretch its items: in a row 40 high a button is 24 - 1 = 23 deep and a
    // menu entry 19 - 1 = 18. An item from 10 to 33 starts at 11 and is 22 wide. The lower limit
    // of 1 keeps the rectangle from being empty, so that it can still contain a point.
    const int depth = std::min(shown.row->height, menuLike ? 19 : 24) - 1;
    return QRect(shown.item->start + 1, shown.row->top + 1,
                 std::max(1, shown.item->end - shown.item->start - 1), std::max(1, depth));
}

// Both corners are converted because InOwner may swap the axes, turning 22 by 23 into 23 by 22.
// QRect's bottomRight is the last pixel inside, and QRect(a, b) reads it the same way, so no pixel
// is gained or lost.
QRect ScreenRect(QWidget* owner, const tbToolbar& t, const QRect& toolbarRect) {
    const QPoint a = InOwner(owner, t, toolbarRect.topLeft());
    const QPoint b = InOwner(owner, t, toolbarRect.bottomRight());
    const QRect inOwner = QRect(a, b).normalized();
    return QRect(Desktop::ClientToScreen(owner, inOwner.topLeft()), inOwner.size());
}

bool MenuLike(const tbToolbar& t) {
    return t.IsMenu || t.IsMainMenu;
}

// The main menu is tested first: a toolbar with both flags set is a menu bar, not a pop-up.
QAccessible::Role ToolbarRole(const tbToolbar& t) {
    if (t.IsMainMenu)
        return QAccessible::MenuBar;
    if (t.IsMenu)
        return QAccessible::PopupMenu;
    return QAccessible::ToolBar;
}

// The item the keyboard made current, for the focused state.
struct KeyboardFocus {
    const tbToolbar* toolbar = nullptr;
    const tbCommand* command = nullptr;
    const tbGroup* group = nullptr;
    int index = 0;
};
// The pointers in this record are only compared, never followed. Keep it so, because nothing ties
// them to the lifetime of the toolbar or command they name.
KeyboardFocus s_keyboardFocus;

// The record counts only while the command is still the hot one. If HotCommand changes before the
// record is updated, the item stops reporting focus at once.
bool HasKeyboardFocus(const tbToolbar* t, const tbCommand* command) {
    return s_keyboardFocus.toolbar == t && s_keyboardFocus.command == command &&
           t->HotCommand == command;
}

// --- The interfaces

class ItemsHolder;

// One item of a toolbar. It names its toolbar and its place among the items shown; what it
// reports is read from the toolbar each time.
class ItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ItemAccessible(QAccessibleInterface* parent, QWidget* owner, tbToolbar* toolbar, int index)
        : m_parent(parent), m_owner(owner), m_toolbar(toolbar), m_index(index) {}

    tbToolbar* Toolbar() const { return m_toolbar; }
    int Index() const { return m_index; }

    // Validity follows the toolbar: the interface for index 4 turns invalid when only four items
    // are shown and valid again when a fifth appears. It then describes whatever stands at that
    // place.
    bool isValid() const override { return Shown().item != nullptr; }
    // With no QObject behind it, an item is known to Qt only by the id it gets from
    // registerAccessibleInterface.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return m_owner ? m_owner->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override { return m_parent; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    // The order decides mixed cases. An edit command is a field or combo box even inside a menu,
    // and standing in a menu outranks Toggle: a toggling entry is a MenuItem, and state() still
    // reports it as checkable.
    QAccessible::Role role() const override {
        const tbCommand* c = Command();
        if (!c)
            return QAccessible::NoRole;
        if (c->IsEdit)
            return c->DropDownArrow ? QAccessible::ComboBox : QAccessible::EditableText;
        if (MenuLike(*m_toolbar))
            return QAccessible::MenuItem;
        return c->Toggle ? QAccessible::CheckBox : QAccessible::Button;
    }

    QString text(QAccessible::Text t) const override {
        const tbCommand* c = Command();
        if (!c)
            return {};
        switch (t) {
        case QAccessible::Name:
            return AccessibleCaption(c->Caption);
        case QAccessible::Description:
            return c->Hint;
        case QAccessible::Value:
            return c->IsEdit ? c->EditText : QString();
        case QAccessible::Accelerator:
            return c->ShortCut ? ShortCutToText(c->ShortCut) : QString();
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        const ShownItem shown = Shown();
        // The empty rectangle contains no point, so a search by position passes over an item that
        // is gone.
        if (!shown.item)
            return {};
        return ScreenRect(m_owner, *m_toolbar, ToolbarRect(shown, MenuLike(*m_toolbar)));
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        const tbCommand* c = Command();
        if (!c) {
            s.invalid = true;
            return s;
        }
        s.disabled = !c->Enabled;
        s.focusable = c->Enabled;
        s.focused = HasKeyboardFocus(m_toolbar, c);
        s.hotTracked = m_toolbar->HotCommand == c;
        s.checkable = c->Toggle;
        // Down counts only for a command that toggles; a plain button with Down set is not
        // reported as checked.
        s.checked = c->Toggle && c->Down;
        s.hasPopup = !c->SubToolbar.isEmpty();
        // ReadOnly matters for edit commands alone, where exactly one of these two states is set.
        s.editable = c->IsEdit && !c->ReadOnly;
        s.readOnly = c->IsEdit && c->ReadOnly;
        s.invisible = !m_owner->isVisible();
        return s;
    }

    // The class has two interface bases at different addresses. The pointer must be converted to
    // the action base before it becomes void*, since Qt casts it back to that type.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override {
        const tbCommand* c = Command();
        if (!c || !c->Enabled)
            return {};
        return {pressAction()};
    }
    // The action can be requested without asking actionNames first, so Press tests Enabled again
    // itself.
    void doAction(const QString& name) override {
        if (name == pressAction())
            Press();
    }
    QStringList keyBindingsForAction(const QString& name) const override {
        const tbCommand* c = Command();
        if (name == pressAction() && c && c->ShortCut)
            return {ShortCutToText(c->ShortCut)};
        return {};
    }

private:
    // A found item also proves that m_owner is alive and shows m_toolbar. The other methods rely
    // on this: they test the result of Shown or Command before they read either of them.
    ShownItem Shown() const { return ItemAt(m_owner, m_toolbar, m_index); }
    tbCommand* Command() const {
        const ShownItem shown = Shown();
        return shown.item ? shown.item->command : nullptr;
    }

    // A click in the middle of the item, delivered to the widget that shows it the way the
    // entry point delivers real input.
    void Press() {
        const ShownItem shown = Shown();
        if (!shown.item || !shown.item->command->Enabled)
            return;
        const QRect r = ToolbarRect(shown, MenuLike(*m_toolbar));
        // The point is worked out once, before any message is sent, so all three messages carry
        // the same place even if handling the first changes the layout.
        const QPoint at = InOwner(m_owner, *m_toolbar, r.center());
        // Handling a message may destroy the widget and this item with it. After the first Send
        // only local variables are used, and the rest of the click is dropped once owner has
        // become null.
        const QPointer<QWidget> owner = m_owner;
        Desktop& desktop = Desktop::Instance();
        desktop.Send(owner, MouseMsg::MouseMove, at, 0);
        if (owner)
            desktop.Send(owner, MouseMsg::LButtonDown, at, MK_LBUTTON);
        if (owner)
            desktop.Send(owner, MouseMsg::LButtonUp, at, 0);
    }

    QAccessibleInterface* m_parent; // owns this item
    // Turns null by itself when the widget is destroyed, after which Shown() comes back empty.
    QPointer<QWidget> m_owner;
    // A plain pointer that does not notice the toolbar's end; it may be read only after Shows has
    // accepted it for m_owner.
    tbToolbar* m_toolbar;
    int m_index;
};

// The items of one toolbar as children of an interface, made when first asked for and freed
// with it.
class ItemsHolder {
public:
    // Qt does not free these interfaces along with a widget, as they have no QObject, so the
    // holder must. An id whose interface has already gone is passed over.
    ~ItemsHolder() {
        for (const QAccessible::Id id : std::as_const(m_items))
            if (QAccessible::accessibleInterface(id))
                QAccessible::deleteAccessibleInterface(id);
    }

    int Count(QWidget* owner, tbToolbar* t) const { return ItemCount(owner, t); }

    QAccessibleInterface* Item(QAccessibleInterface* self, QWidget* owner, tbToolbar* t,
                               int index) const {
        if (index < 0 || index >= ItemCount(owner, t))
            return nullptr;
        // The same place gives the same interface, and so the same id, from one query to the next.
        // An id that no longer leads to an interface falls through and is replaced below.
        if (const auto it = m_items.constFind(index); it != m_items.cend())
            if (QAccessibleInterface* iface = QAccessible::accessibleInterface(*it))
                return iface;
        auto* iface = new ItemAccessible(self, owner, t, index);
        // Registration hands the object to Qt's cache, which keeps it until
        // deleteAccessibleInterface is called; only the id is stored here.
        m_items.insert(index, QAccessible::registerAccessibleInterface(iface));
        return iface;
    }

    // Searches by interface because the table is keyed by place. An item whose place has
    // disappeared gives -1, just like a stranger, although it is still held here.
    int IndexOf(const QAccessibleInterface* child) const {
        for (auto it = m_items.cbegin(); it != m_items.cend(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child)
                return child->isValid() ? it.key() : -1;
        return -1;
    }

    // screen is in screen coordinates, as is the rect of an item. The first item in row order that
    // contains the point is returned, and interfaces are made along the way for the items tried
    // before it.
    QAccessibleInterface* At(QAccessibleInterface* self, QWidget* owner, tbToolbar* t,
                             const QPoint& screen) const {
        const int count = ItemCount(owner, t);
        for (int i = 0; i < count; ++i) {
            QAccessibleInterface* item = Item(self, owner, t, i);
            if (item && item->rect().contains(screen))
                return item;
        }
        return nullptr;
    }

private:
    // Mutable because const queries such as child() fill it. Entries stay when the toolbar shrinks
    // and serve again when it grows.
    mutable QHash<int, QAccessible::Id> m_items;
};

// A toolbar window: a floating toolbar or menu, a pop-up, a torn-off menu. Its items are its
// children while the toolbar is not docked (a docked toolbar's items belong to its area).
class ToolbarWindowAccessible : public QAccessibleWidget {
public:
    explicit ToolbarWindowAccessible(TfrmTB* window)
        : QAccessibleWidget(window, QAccessible::ToolBar) {}

    TfrmTB* Window() const { return static_cast<TfrmTB*>(widget()); }
    // A window being destroyed counts as having no toolbar: it then has no children, and its role
    // falls back to ToolBar.
    tbToolbar* Toolbar() const {
        TfrmTB* w = Window();
        return w && !w->IsDestroying() ? w->Toolbar : nullptr;
    }

    QAccessible::Role role() const override {
        const tbToolbar* t = Toolbar();
        return t ? ToolbarRole(*t) : QAccessible::ToolBar;
    }
    QString text(QAccessible::Text t) const override {
        const tbToolbar* toolbar = Toolbar();
        if (t == QAccessible::Name && toolbar)
            return toolbar->Name;
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return m_items.Count(Window(), Toolbar()); }
    QAccessibleInterface* child(int index) const override {
        // Qt declares child() as const, while an item keeps a plain pointer to its parent, hence
        // the cast.
        return m_items.Item(const_cast<ToolbarWindowAccessible*>(this), Window(), Toolbar(), index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return m_items.IndexOf(child);
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        return m_items.At(const_cast<ToolbarWindowAccessible*>(this), Window(), Toolbar(),
                          QPoint(x, y));
    }

    QAccessibleInterface* Item(int index) { return child(index); }

private:
    ItemsHolder m_items;
};

class DockAreaAccessible;

// A toolbar docked in an area: it has no window of its own that shows, so it is a part of
// the area's interface.
class DockedToolbarAccessible : public QAccessibleInterface {
public:
    DockedToolbarAccessible(DockAreaAccessible* parent, TToolbarDockArea* area, tbToolbar* t)
        : m_parent(parent), m_area(area), m_toolbar(t) {}

    // The other methods ask here instead of reading m_toolbar, so once the toolbar leaves the area
    // this interface is invalid, nameless and without children.
    tbToolbar* Toolbar() const { return Shows(m_area, m_toolbar) ? m_toolbar : nullptr; }

    bool isValid() const override { return Toolbar() != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_area ? m_area->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override {
        return m_items.Item(const_cast<DockedToolbarAccessible*>(this), m_area, Toolbar(), index);
    }
    int childCount() const override { return m_items.Count(m_area, Toolbar()); }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return m_items.IndexOf(child);
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        return m_items.At(const_cast<DockedToolbarAccessible*>(this), m_area, Toolbar(),
                          QPoint(x, y));
    }
    QAccessible::Role role() const override {
        const tbToolbar* t = Toolbar();
        return t ? ToolbarRole(*t) : QAccessible::ToolBar;
    }
    QString text(QAccessible::Text t) const override {
        const tbToolbar* toolbar = Toolbar();
        return toolbar && t == QAccessible::Name ? toolbar->Name : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        const tbToolbar* t = Toolbar();
        if (!t)
            return {};
        // DockBounds is already in the area's coordinates, so unlike an item's rectangle it needs
        // no swap for a vertical toolbar.
        return QRect(Desktop::ClientToScreen(m_area, t->DockBounds.topLeft()),
                     t->DockBounds.size());
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        // A toolbar found here also means that m_area is still alive, which the other branch
        // depends on.
        if (!Toolbar())
            s.invalid = true;
        else
            s.invisible = !m_area->isVisible();
        return s;
    }

private:
    DockAreaAccessible* m_parent; // owns this toolbar's interface
    QPointer<TToolbarDockArea> m_area;
    tbToolbar* m_toolbar;
    ItemsHolder m_items;
};

// A dock area: its docked toolbars, in row order, are its children.
class DockAreaAccessible : public QAccessibleWidget {
public:
    explicit DockAreaAccessible(TToolbarDockArea* area)
        : QAccessibleWidget(area, QAccessible::Grouping) {}
    // Deleting a docked toolbar's interface also frees its items, through the ItemsHolder inside
    // it.
    ~DockAreaAccessible() override {
        for (const QAccessible::Id id : std::as_const(m_toolbars))
            if (QAccessible::accessibleInterface(id))
                QAccessible::deleteAccessibleInterface(id);
    }

    TToolbarDockArea* Area() const { return static_cast<TToolbarDockArea*>(widget()); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            // A name given to the widget itself wins; the side of the window is named only when
            // there is none.
            const QString own = QAccessibleWidget::text(t);
            if (!own.isEmpty())
                return own;
            switch (Area()->Align()) {
            case TTBDAAlign::daTop:
                return QStringLiteral("Top dock area");
            case TTBDAAlign::daBottom:
                return QStringLiteral("Bottom dock area");
            case TTBDAAlign::daLeft:
                return QStringLiteral("Left dock area");
            case TTBDAAlign::daRight:
                return QStringLiteral("Right dock area");
            }
        }
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return int(Area()->DockedToolbars.size()); }
    QAccessibleInterface* child(int index) const override {
        const auto& docked = Area()->DockedToolbars;
        if (index < 0 || index >= docked.size())
            return nullptr;
        return ToolbarInterface(docked[index]);
    }
    // Walks the docked list and not the table, so the answer is the toolbar's present position,
    // and one that has left the area gives -1. A toolbar with no interface yet is passed over and
    // none is made for it.
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto& docked = Area()->DockedToolbars;
        for (int i = 0; i < docked.size(); ++i)
            if (const auto it = m_toolbars.constFind(docked[i]); it != m_toolbars.cend())
                if (QAccessible::accessibleInterface(*it) == child)
                    return i;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface* c = child(i);
            if (c && c->rect().contains(x, y))
                return c;
        }
        return nullptr;
    }

    // t must be held by this area: child() takes it from the docked list, and ItemsParent has had
    // it checked by ShowingWidget. For a toolbar not held, the new interface would be invalid from
    // the start.
    QAccessibleInterface* ToolbarInterface(tbToolbar* t) const {
        if (const auto it = m_toolbars.constFind(t); it != m_toolbars.cend())
            if (QAccessibleInterface* iface = QAccessible::accessibleInterface(*it))
                if (iface->isValid())
                    return iface;
        auto* iface = new DockedToolbarAccessible(const_cast<DockAreaAccessible*>(this), Area(), t);
        // The stored id is the only handle on the outdated interface, so that interface is
        // deleted, with its items, before the insert overwrites the id.
        if (const auto it = m_toolbars.constFind(t); it != m_toolbars.cend())
            QAccessible::deleteAccessibleInterface(*it);
        m_toolbars.insert(t, QAccessible::registerAccessibleInterface(iface));
        return iface;
    }

private:
    // Keyed by toolbar and not by position, so an interface survives a change of order in the
    // area.
    mutable QHash<const tbToolbar*, QAccessible::Id> m_toolbars;
};

// Defined down here because the conversion to the base class needs DockAreaAccessible to be
// complete.
QAccessibleInterface* DockedToolbarAccessible::parent() const {
    return m_parent;
}

// Qt calls this for objects of all kinds; null leaves the others to the remaining factories.
QAccessibleInterface* Factory(const QString&, QObject* object) {
    if (auto* window = qobject_cast<TfrmTB*>(object))
        return new ToolbarWindowAccessible(window);
    if (auto* area = qobject_cast<TToolbarDockArea*>(object))
        return new DockAreaAccessible(area);
    return nullptr;
}

// The interface whose children are the toolbar's items.
QAccessibleInterface* ItemsParent(tbToolbar* t) {
    QWidget* owner = ShowingWidget(t);
    if (!owner)
        return nullptr;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(owner);
    // The type of interface tells the two cases apart: in an area the items hang one level down,
    // under the docked toolbar, while a toolbar window is itself their parent. The result is null
    // if the widget's interface is of neither type.
    if (auto* area = dynamic_cast<DockAreaAccessible*>(iface))
        return area->ToolbarInterface(t);
    return dynamic_cast<ToolbarWindowAccessible*>(iface);
}

} // namespace

void InstallAccessibility() {
    // The local static runs its initialiser once, so repeated calls do not install Factory again.
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

QString AccessibleCaption(const QString& caption) {
    QString text;
    text.reserve(caption.size());
    // A single ampersand is dropped and a double one gives one: "&Save && Close" becomes "Save &
    // Close". The ++i steps over the second of a pair, so it is not looked at again. An ampersand
    // at the very end is dropped.
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] != u'&')
            text += caption[i];
        else if (i + 1 < caption.size() && caption[i + 1] == u'&')
            text += caption[++i];
    }
    return text;
}

// Null for a toolbar that is null or not shown, and for an index outside the items shown.
QAccessibleInterface* AccessibleItem(tbToolbar* toolbar, int index) {
    QAccessibleInterface* parent = ItemsParent(toolbar);
    return parent ? parent->child(index) : nullptr;
}

void AccessibleFocusMoved(tbToolbar* t) {
    // With no current item there is nothing to announce, so the record is cleared and no event is
    // sent.
    if (!t || !t->HotCommand) {
        s_keyboardFocus = {};
        return;
    }
    // Recorded before the event goes out, because a listener may ask the item for its state during
    // the event, and focused is worked out from this record.
    s_keyboardFocus = {t, t->HotCommand, t->HotGroup, t->HotIndex};
    QWidget* owner = ShowingWidget(t);
    const int count = ItemCount(owner, t);
    for (int i = 0; i < count; ++i) {
        const ShownItem shown = ItemAt(owner, t, i);
        // The command alone is not enough, as the same command can stand in more than one group;
        // group and index pick out the one that is current.
        if (shown.item->command != t->HotCommand || shown.item->group != t->HotGroup ||
            shown.item->index != t->HotIndex)
            continue;
        if (QAccessibleInterface* item = AccessibleItem(t, i)) {
            QAccessibleEvent event(item, QAccessible::Focus);
            QAccessible::updateAccessibility(&event);
        }
        return;
    }
}

} // namespace orrery

namespace orrery {

void AccessibleKeyboardMoved() {
    QWidget* holder = Desktop::Instance().KeyboardFocus();
    // Stays null when no widget has the keyboard or the window is being destroyed; either way the
    // record is cleared below.
    tbToolbar* t = nullptr;
    if (auto* window = qobject_cast<TfrmTB*>(holder))
        t = window->IsDestroying() ? nullptr : window->Toolbar;
    else if (auto* area = qobject_cast<TToolbarDockArea*>(holder))
        t = area->HotToolbar;
    else if (holder)
        return; // an edit field or the drop-down list: the item stays the focused one
    if (!t || !t->HotCommand) {
        s_keyboardFocus = {};
        return;
    }
    // If all four values are unchanged the item has been announced already, so calling this
    // repeatedly does not send its Focus event again.
    if (s_keyboardFocus.toolbar == t && s_keyboardFocus.command == t->HotCommand &&
        s_keyboardFocus.group == t->HotGroup && s_keyboardFocus.index == t->HotIndex)
        return;
    AccessibleFocusMoved(t);
}

} // namespace orrery
