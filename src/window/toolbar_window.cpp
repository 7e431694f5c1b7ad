// The toolbar window.
//
//   Creation                     constructor, fonts, surface for the painter
//   Sizing                       Relayout, ComputeSize, PickLayout, margins
//   Position handling            SetBounds, WindowPosChanging, docking detection
//   Moves and resizes            WMNCLButtonDown, WMSysCommand
//   Showing and hiding           setVisible, FormShow, FormHide
//   Focus, repaint, dock number  ReturnFocusToHost, RepaintToolbar, DockNumberOf
//   Painting and zones           PaintWindow, paintEvent, SetHintArea, ShowHoverTip,
//                                IsInEditBox
//   Pop-up chain and choice      ClearHot, CloseChildPopup, FireCommand, FlashToolbar, timers,
//                                TearOff, the right button, modal dialogs
//   Context menus and removal    WMRButtonUp, ShowToolbarsMenu, ShowCommandMenu, Del
//   Drop target                  FormDragOver, FormDragDrop, the caret and its timer
//   Input                        MouseInput, KeyInput, event, closeEvent
//
// The edit field and the drop-down list are in toolbar_editing.cpp, keyboard navigation in
// toolbar_keys.cpp.

#include "window/toolbar_window.h"

#include "dock/dock_area.h"
#include "engine/hit_test_cache.h"
#include "engine/mouse_engine.h"
#include "layout/layouts.h"
#include "model/edits.h"
#include "model/toolbars.h"
#include "paint/painter.h"
#include "paint/primitives.h"
#include "paint/shared.h"
#include "platform/colours.h"
#include "platform/desktop/caret.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/top_level.h"
#include "platform/messagebox.h"
#include "window/accessibility.h"
#include "window/context_menu_host.h"
#include "window/customise_form.h"
#include "window/drop_down.h"
#include "window/edit_field.h"
#include "window/mouse_form.h"
#include "window/shared_state.h"
#include "window/window_owner.h"

#include <QApplication>
#include <QBackingStore>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace orrery {

namespace {

// The window as the painter sees it.
class TfrmTBSurface final : public ToolbarSurface {
public:
    explicit TfrmTBSurface(TfrmTB& window) : m_window(window) {}

    const Canvas& MeasuringCanvas() const override { return m_window.WindowCanvas(); }
    QPoint CursorPosition() const override {
        return Desktop::ScreenToClient(&m_window, Desktop::Instance().CursorPos());
    }
    QSize ClientSize() const override { return m_window.size(); }
    void InvalidateRect(const QRect& rect) override { m_window.InvalidateRect(rect); }
    bool ChildActive() const override { return m_window.ChildActive; }
    bool Flashing() const override { return m_window.Flashing; }
    bool MeasuredPlaces(const tbToolbar& toolbar, const tbLayout& layout, const tbCommand* command,
                        ItemPlaces& places) const override {
        tbToolbar* t = m_window.Toolbar;
        if (t != &toolbar || t->Window != &m_window)
            return false;
        const HitTestCache& cache = MeasuredItems(t, m_window.WindowCanvas());
        if (!cache.valid || cache.layout != &layout)
            return false;
        for (const HitTestCache::Row& row : cache.rows)
            for (const HitTestCache::Item& item : row.items)
                if (item.command == command)
                    places.append({item.start, item.end - item.start, row.top, row.height});
        return true;
    }

private:
    TfrmTB& m_window;
};

bool IsFloatingMenu(const tbToolbar& t) {
    return t.IsMenu && !t.Docked;
}

bool g_slicedPainting = true;

} // namespace

void TfrmTB::InstallSurfaces() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    SetSurfaceLookup(
        [](const tbToolbar& t) -> ToolbarSurface* {
            return t.Window ? t.Window->Surface() : nullptr;
        },
        [](const tbToolbar& t) -> ToolbarSurface* {
            return t.DockArea ? t.DockArea->Surface() : nullptr;
        });
}

QFont ToolbarFontFrom(QFont font) {
    int size = 15;
    font.setPixelSize(size);
    while (size > 6 && QFontMetrics(font).height() > 15)
        font.setPixelSize(--size);
    return font;
}

// The slice's rows refer to the layout's segments; the slice owns the rows itself.
struct TfrmTB::LayoutSlice {
    std::vector<std::unique_ptr<tbLayoutRow>> rows;
    tbLayout layout;
    ~LayoutSlice() { layout.Clear(); }
};

// --- Creation

TfrmTB::TfrmTB(ToolbarWindowOwner* owner, QWidget* ownerForm)
    : QWidget(nullptr), pbTooltip(this, [this](const QRect& r) { InvalidateRect(r); }),
      m_owner(owner), m_ownerObject(dynamic_cast<QObject*>(owner)), m_ownerForm(ownerForm) {
    InstallSurfaces();
    InstallAccessibility();
    m_surface = std::make_unique<TfrmTBSurface>(*this);
    // The paint covers every pixel from the off-screen bitmap: nothing is ever erased.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    // The window is never active, and hints must show all the same.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setContextMenuPolicy(Qt::NoContextMenu);
    setWindowTitle(QStringLiteral(" "));
    SetTopLevelKind(this, TopLevelKind::Floating);
    QWidget::setGeometry(0, 0, 387, 247); // the design size
    Desktop::Instance().AddWindow(this);
    // New system colours (the application's palette changed): all of the window again.
    connect(&SysColourNotifier::Instance(), &SysColourNotifier::changed, this,
            [this] { InvalidateRect(rect()); });
    // A screen that comes or grows may bring parts of the window into view that were never
    // painted.
    for (QScreen* screen : QGuiApplication::screens())
        WatchScreen(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        WatchScreen(screen);
        RevealUnseen();
    });

    timMouseNoMove.OnTimer = [this] { timMouseNoMoveTimer(); };
    timerFlash.OnTimer = [this] { timerFlashTimer(); };
    timCaretKill.OnTimer = [this] { timCaretKillTimer(); };

    Toolbar = WindowShared::CreatingToolbar;
    if (Toolbar) {
        Toolbar->HotCommand = nullptr;
        Toolbar->EditCommand = nullptr;
        Toolbar->DockArea = nullptr;
        Toolbar->Vertical = false;
        Toolbar->InPosChange = false;
        Toolbar->HasCapture = false;
    }

    const QWidget* host = HostForm();
    const QFont font = ToolbarFontFrom(host ? host->font() : QApplication::font());
    setFont(font);
    m_canvas.SetFont(font);
    ed = new TEditField(this);
    ed->setFont(font);

    if (!Toolbar)
        return;
    MoveTo(Toolbar->Left, Toolbar->Top);
    ApplyWindowKind();
    const int designWidth = width();
    Relayout();
    const QSize size = ComputeSize(designWidth);
    ResizeTo(size.width(), size.height());
    Repaint();
}

TfrmTB::~TfrmTB() {
    Detach();
}

void TfrmTB::Detach() {
    if (m_destroying && !Toolbar && !m_owner)
        return;
    m_destroying = true;
    Desktop& desktop = Desktop::Instance();
    // The edit field keeps what was typed; the list forgets the toolbar.
    if (desktop.KeyboardFocus() == this || desktop.KeyboardFocus() == ed)
        desktop.SetKeyboardFocus(nullptr);
    if (Toolbar) {
        if (WindowShared::DropDownForm)
            WindowShared::DropDownForm->Forget(Toolbar);
        if (WindowShared::EditingToolbar == Toolbar)
            WindowShared::EditingToolbar = nullptr;
    }
    timMouseNoMove.SetEnabled(false);
    timerFlash.SetEnabled(false);
    timCaretKill.SetEnabled(false);
    if (ParentPopup && ParentPopup->ChildPopup == this) {
        ParentPopup->ChildPopup = nullptr;
        ParentPopup->ChildActive = false;
    }
    if (ChildPopup && ChildPopup->ParentPopup == this)
        ChildPopup->ParentPopup = nullptr;
    ParentPopup = nullptr;
    ChildPopup = nullptr;
    if (desktop.Capture() == this)
        desktop.ReleaseCapture();
    if (WindowShared::MouseForm) {
        if (WindowShared::MouseForm->MovingWindow == this)
            WindowShared::MouseForm->MovingWindow = nullptr;
        if (WindowShared::MouseForm->SizingWindow == this)
            WindowShared::MouseForm->SizingWindow = nullptr;
    }
    if (Toolbar && Toolbar->Window == this) {
        // Without its window a toolbar cannot be shown docked: it leaves its area.
        if (TToolbarDockArea* area = Toolbar->DockArea)
            area->RemoveToolbar(Toolbar);
        Toolbar->Docked = false;
        Toolbar->DockArea = nullptr;
        Toolbar->Window = nullptr;
    }
    Toolbar = nullptr;
    m_owner = nullptr;
    m_ownerObject = nullptr;
    QWidget::setVisible(false);
    desktop.RemoveWindow(this);
}

HitTestCache& TfrmTB::HitCache() const {
    if (!m_hitCache)
        m_hitCache = std::make_unique<HitTestCache>();
    return *m_hitCache;
}

bool TfrmTB::ToolbarsLocked() const {
    return m_owner && m_owner->ToolbarsLocked();
}

QWidget* TfrmTB::HostForm() const {
    if (m_owner)
        return m_owner->HostForm();
    return m_ownerForm;
}

// --- Sizing

void TfrmTB::Relayout() {
    if (!Toolbar)
        return;
    // The candidates are replaced whole: a pending pick would point into the old ones.
    PendingLayout = nullptr;
    m_hitCache.reset();
    Toolbar->ComputeLayouts(m_canvas);
    const QSize size = ComputeSize(width());
    ResizeTo(size.width(), size.height());
    if (Toolbar->Docked) {
        if (Toolbar->DockArea)
            Toolbar->DockArea->Repaint();
    } else {
        Repaint();
    }
}

QSize TfrmTB::ComputeSize(int width) {
    if (!Toolbar)
        return {width, height()};
    const int requested = width - 15;
    tbLayout* layout = PendingLayout;
    PendingLayout = nullptr;
    if (!layout)
        layout = PickLayout(requested, LayoutAxis::ByWidth);
    if (!layout && Toolbar->Layouts)
        layout = Toolbar->Layouts->Last();
    if (layout != Toolbar->Layout)
        Toolbar->Layout = layout;
    return SizeAround(layout, TopMargin());
}

// The window's size around a layout whose first row starts top pixels below the window's top.
QSize TfrmTB::SizeAround(const tbLayout* layout, int top) const {
    return {std::max(SideMargin() + (layout ? layout->Width : 0), 30),
            top + (layout ? layout->Height : 0)};
}

namespace {

// The candidate a window of that size shows: a menu always its one-command-per-row candidate;
// a toolbar by width the widest that fits, by height the tallest that fits.
tbLayout* PickFrom(const tbLayouts& candidates, bool isMenu, int size, LayoutAxis axis) {
    if (candidates.IsEmpty())
        return nullptr;
    const int n = candidates.Count();
    if (isMenu)
        return candidates[std::min(1, n - 1)];
    if (axis == LayoutAxis::ByWidth) {
        for (int i = 0; i < n; ++i)
            if (candidates[i]->Width <= size)
                return i == 0 ? candidates[0] : candidates[i - 1];
        return candidates.Last();
    }
    for (int i = n - 1; i >= 0; --i)
        if (candidates[i]->Height <= size)
            return i == n - 1 ? candidates[i] : candidates[i + 1];
    return candidates.First();
}

} // namespace

tbLayout* TfrmTB::PickLayout(int size, LayoutAxis axis) const {
    if (!Toolbar || !Toolbar->Layouts)
        return nullptr;
    return PickFrom(*Toolbar->Layouts, Toolbar->IsMenu, size, axis);
}

// Showing lays the window out again (ShowToolbarAt): until then a hidden window keeps the size
// of its last showing, with the caption it had then (a menu torn off and closed) and the
// commands it had then. Where a pop-up opens has to be decided from the size it will show at.
QSize TfrmTB::SizeWhenShown(int captionStyle) const {
    if (!Toolbar)
        return size();
    const tbLayouts candidates(m_canvas, *Toolbar->Groups, Toolbar->IsMenu, Toolbar->IsMainMenu);
    const tbLayout* layout =
        PickFrom(candidates, Toolbar->IsMenu, width() - 15, LayoutAxis::ByWidth);
    const int caption =
        Toolbar->Customising ? CaptionHeight(*Toolbar) : CaptionHeightOfStyle(captionStyle);
    return SizeAround(layout, caption + TopExtra());
}

void TfrmTB::RestoreFloatingSize(int width, int height) {
    if (!Toolbar || !Toolbar->Layouts)
        return;
    tbLayout* match = nullptr;
    for (tbLayout* candidate : *Toolbar->Layouts)
        if (std::max(SideMargin() + candidate->Width, 30) == width &&
            TopMargin() + candidate->Height == height) {
            match = candidate;
            break;
        }
    // Layouts of equal width differ in height: the one found is given to both measurings, this
    // one and the position handling's.
    PendingLayout = match;
    const QSize size = ComputeSize(width);
    PendingLayout = match;
    ResizeTo(size.width(), size.height());
    PendingLayout = nullptr;
}

int TfrmTB::SideMargin() const {
    return Toolbar && Toolbar->IsMenu ? 9 : 14;
}

int TfrmTB::TopMargin() const {
    if (!Toolbar)
        return 0;
    return CaptionHeight(*Toolbar) + TopExtra();
}

int TfrmTB::TopExtra() const {
    return !Toolbar || Toolbar->IsMenu ? 0 : Toolbar->IsMainMenu ? -1 : 5;
}

// --- Position handling

void TfrmTB::SetBounds(int x, int y, int width, int height, int flags) {
    WindowPos pos{x, y, width, height, flags};
    WindowPosChanging(pos);
    ApplyBounds(pos);
}

void TfrmTB::ApplyBounds(const WindowPos& pos) {
    QRect g = geometry();
    if (!(pos.flags & NoMove))
        g.moveTo(pos.x, pos.y);
    if (!(pos.flags & NoSize))
        g.setSize(QSize(std::max(pos.cx, 1), std::max(pos.cy, 1)));
    if (g != geometry())
        QWidget::setGeometry(g);
}

void TfrmTB::WindowPosChanging(WindowPos& pos) {
    tbToolbar* t = Toolbar;
    if (!t || t->Window != this)
        return;
    const bool moves = !(pos.flags & NoMove);
    const bool sizes = !(pos.flags & NoSize);
    if (!moves) {
        pos.x = t->Left;
        pos.y = t->Top;
    }
    if (!sizes) {
        pos.cx = t->FloatWidth;
        pos.cy = t->FloatHeight;
    }
    if ((pos.x == t->Left && pos.y == t->Top && pos.cx == t->FloatWidth &&
         pos.cy == t->FloatHeight) ||
        !t->WasShown || t->InPosChange)
        return;
    t->InPosChange = true;
    struct Reset {
        tbToolbar* t;
        ~Reset() { t->InPosChange = false; }
    } reset{t};
    if (t->DragMoving && m_owner && moves)
        DetectDocking(pos);
    if (sizes) {
        const QSize size = ComputeSize(pos.cx);
        pos.cx = size.width();
        pos.cy = size.height();
    }
    t->Left = pos.x;
    t->Top = pos.y;
    t->FloatWidth = pos.cx;
    t->FloatHeight = pos.cy;
    if (sizes)
        InvalidateRect(QRect(0, 0, pos.cx, pos.cy));
}

// Only user drags get here. A toolbar docks where the cursor lies in a dock area's catch
// rectangle and undocks where it lies in none (or in another area than its own).
void TfrmTB::DetectDocking(WindowPos& pos) {
    tbToolbar* t = Toolbar;
    const QPoint cursor = Desktop::Instance().CursorPos();
    const QList<TToolbarDockArea*> areas = TToolbarDockArea::AreasOf(HostForm());
    TToolbarDockArea* hit = nullptr;
    for (TToolbarDockArea* area : areas) {
        if (area->CatchRect().contains(area->mapFromGlobal(cursor))) {
            hit = area;
            break;
        }
    }
    if (t->Docked && hit && hit != t->DockArea)
        hit = nullptr;
    if (hit) {
        if (!t->Docked) {
            t->Docked = true;
            hide();
            hit->AddToolbar(t);
            t->DockArea = hit;
        }
        // The grab point keeps its place in proportion to the docked length.
        QPoint target = cursor;
        if (t->Layout && t->Layouts) {
            if (!t->Vertical && t->Layout->Width != 0)
                target.rx() -=
                    int(double(cursor.x() - pos.x) / t->Layout->Width * t->Layouts->DockedWidth);
            else if (t->Vertical && t->Layout->Height != 0)
                target.ry() -=
                    int(double(cursor.y() - pos.y) / t->Layout->Height * t->Layouts->DockedHeight);
        }
        hit->MoveToolbar(t, hit->mapFromGlobal(target));
    } else if (t->Docked) {
        t->Docked = false;
        show();
        for (TToolbarDockArea* area : areas)
            if (area->Holds(t))
                area->RemoveToolbar(t);
        t->DockArea = nullptr;
    }
}

// --- Moves and resizes

void TfrmTB::WMNCLButtonDown(int hitTest) {
    switch (hitTest) {
    case HTCAPTION:
        WMSysCommand(SC_MOVE | HTCAPTION);
        break;
    case HTLEFT:
        WMSysCommand(SC_SIZE | WMSZ_LEFT);
        break;
    case HTRIGHT:
        WMSysCommand(SC_SIZE | WMSZ_RIGHT);
        break;
    case HTTOP:
        WMSysCommand(SC_SIZE | WMSZ_TOP);
        break;
    case HTBOTTOM:
        WMSysCommand(SC_SIZE | WMSZ_BOTTOM);
        break;
    default:
        break;
    }
}

// The capture form moves and resizes the window instead of a modal loop.
void TfrmTB::WMSysCommand(int command) {
    Desktop& desktop = Desktop::Instance();
    TfrmMouse& mouse = WindowShared::Mouse();
    switch (command) {
    case SC_MOVE | HTCAPTION:
        mouse.LastCursor = desktop.MessagePos();
        mouse.MovingWindow = this;
        mouse.SizingWindow = nullptr;
        mouse.StartOrigin = pos();
        desktop.SetCapture(&mouse);
        desktop.SetCursorShape(Qt::ArrowCursor);
        break;
    case SC_SIZE | WMSZ_LEFT:
    case SC_SIZE | WMSZ_RIGHT:
    case SC_SIZE | WMSZ_TOP:
    case SC_SIZE | WMSZ_BOTTOM: {
        const bool horizontal =
            command == (SC_SIZE | WMSZ_LEFT) || command == (SC_SIZE | WMSZ_RIGHT);
        mouse.LastCursor = desktop.CursorPos();
        mouse.SizingWindow = this;
        mouse.MovingWindow = nullptr;
        mouse.SizeHorizontally = horizontal;
        mouse.StartOrigin = QPoint(width(), height());
        desktop.SetCapture(&mouse);
        desktop.SetCursorShape(horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor);
        break;
    }
    default:
        break;
    }
}

// --- Showing and hiding

void TfrmTB::setVisible(bool visible) {
    if (m_changingKind || m_destroying) {
        QWidget::setVisible(visible && !m_destroying);
        return;
    }
    const bool was = isVisible();
    if (visible && !was) {
        ApplyWindowKind();
        KeepOnScreen();
        QWidget::setVisible(true);
        FormShow();
        Desktop::Instance().BringToFront(this);
    } else if (!visible && was) {
        LeaveKeyboard();
        QWidget::setVisible(false);
        // A hidden window tracks nothing: it lets go of the mouse.
        if (Desktop::Instance().Capture() == this)
            Desktop::Instance().ReleaseCapture();
        Desktop::Instance().WindowHidden(this);
        FormHide();
    } else {
        QWidget::setVisible(visible);
    }
}

// Pop-ups (no title caption) bypass the window manager; a changed kind re-creates the native
// window, which is shown again at once.
void TfrmTB::ApplyWindowKind() {
    if (!Toolbar)
        return;
    const TopLevelKind kind =
        Toolbar->CaptionStyle < 2 ? TopLevelKind::Popup : TopLevelKind::Floating;
    if (TopLevelKindOf(this) == kind)
        return;
    const bool wasVisible = isVisible();
    m_changingKind = true;
    SetTopLevelKind(this, kind);
    if (wasVisible)
        QWidget::setVisible(true);
    m_changingKind = false;
}

// A window shows where it can be seen and reached, as native menus do: a pop-up that would run
// off the screen's usable area moves left and up until it fits, and a floating window placed
// off it (stored for a larger screen or a smaller scale) moves inside. A user drag under way
// (the capture form moving this window) is left alone; the drag flag alone, which outlives
// the drag until the mouse next moves over the toolbar, does not count.
void TfrmTB::KeepOnScreen() {
    tbToolbar* t = Toolbar;
    if (!t || t->Docked || t->InPosChange)
        return;
    if (t->DragMoving && WindowShared::MouseForm && WindowShared::MouseForm->MovingWindow == this)
        return;
    const QRect bounds = geometry();
    const QPoint fitted = Desktop::FitInside(bounds, Desktop::AvailableArea(bounds));
    if (fitted == bounds.topLeft())
        return;
    MoveTo(fitted.x(), fitted.y());
    // Before its first showing the position handling records nothing: the toolbar is where it
    // shows all the same.
    t->Left = fitted.x();
    t->Top = fitted.y();
}

void TfrmTB::FormShow() {
    if (Toolbar)
        Toolbar->WasShown = true;
    ChildPopup = nullptr;
    ChildActive = false;
    // A pop-up that shows takes the keyboard, so that the keys drive the menu that just
    // opened, whether the mouse or the keyboard opened it.
    if (Toolbar && Toolbar->CaptionStyle < 2 && m_owner)
        Desktop::Instance().SetKeyboardFocus(this);
}

void TfrmTB::LeaveKeyboard() {
    Desktop& desktop = Desktop::Instance();
    if (Toolbar && Toolbar->EditCommand && ed->isVisible())
        CommitEdit();
    if (desktop.KeyboardFocus() == this)
        desktop.SetKeyboardFocus(nullptr);
}

// A cascade of menus closes from the inside out: a hidden pop-up hides its parent when that is
// a menu too, and its child in any case.
void TfrmTB::FormHide() {
    // What the hidden window showed in the status bar goes with it.
    SetHintArea(0, 0, 0, 0, QString());
    if (TfrmTB* parent = ParentPopup) {
        ParentPopup = nullptr;
        parent->ChildActive = false;
        parent->ChildPopup = nullptr;
        if (tbToolbar* pt = parent->Toolbar) {
            pt->HotCommand = nullptr;
            if (pt->CaptionStyle < 2) {
                parent->hide();
            } else if (pt->Docked) {
                if (TToolbarDockArea* area = pt->DockArea) {
                    area->ForgetPointer();
                    area->Repaint();
                }
            } else {
                parent->SetHintArea(0, 0, 0, 0, QString());
                parent->Repaint();
            }
        }
    }
    if (TfrmTB* child = ChildPopup) {
        child->ParentPopup = nullptr;
        ChildPopup = nullptr;
        child->hide();
    }
    ChildActive = false;
    if (WindowShared::DropDownForm && WindowShared::DropDownForm->isVisible())
        WindowShared::DropDownForm->ChooseFromList();
}

// --- Focus, repaint, dock number

void TfrmTB::ReturnFocusToHost(FocusReturn mode) {
    const tbToolbar* t = Toolbar;
    if (m_destroying || !m_owner || !t)
        return;
    if (t->EditCommand || (t->IsMainMenu && mode == FocusReturn::Normal) || t->CaptionStyle != 2 ||
        IsFloatingMenu(*t))
        return;
    if (WindowShared::DropDownForm && WindowShared::DropDownForm->isVisible())
        return;
    Desktop::Instance().SetKeyboardFocus(nullptr);
    QWidget* host = HostForm();
    if (host && host->isVisible() && QApplication::activeWindow() != host->window())
        host->activateWindow();
    QWidget* control = m_owner->FocusControl();
    if (control && control->isVisible() && !control->hasFocus())
        control->setFocus();
}

void TfrmTB::RepaintToolbar() {
    if (!Toolbar)
        return;
    if (m_owner && m_owner->DeferRepaint(Toolbar->Name))
        return;
    if (Toolbar->Docked) {
        TToolbarDockArea* area = Toolbar->DockArea;
        if (area && area->isVisible())
            area->Repaint();
    } else if (isVisible()) {
        InvalidateRect(rect());
    }
}

int TfrmTB::DockNumberOf() const {
    try {
        int number = 0;
        for (TToolbarDockArea* area : TToolbarDockArea::AreasOf(HostForm())) {
            ++number;
            if (area->Holds(Toolbar))
                return number;
        }
    } catch (...) {
        ShowMessage(QStringLiteral("Exception getting DockNo"));
    }
    return 0;
}

tbToolbar* TfrmTB::FindToolbarByName(const QString& name) const {
    if (!m_owner || !m_owner->OwnedToolbars())
        return nullptr;
    return m_owner->OwnedToolbars()->FindByName(name);
}

// --- Painting and zones

void TfrmTB::PaintWindow(const QRect& update) {
    tbToolbar* t = Toolbar;
    if (!t)
        return;
    try {
        const int w = width();
        const int h = height();
        const qreal ratio = devicePixelRatioF();
        const QSize needed(int(w * ratio + 0.5), int(h * ratio + 0.5));
        if (PaintBitmap.isNull() || PaintBitmap.width() < needed.width() ||
            PaintBitmap.height() < needed.height() || PaintBitmap.devicePixelRatio() != ratio) {
            QImage grown(needed.expandedTo(PaintBitmap.size()), QImage::Format_RGB32);
            grown.setDevicePixelRatio(ratio);
            grown.fill(SysColor(SysColour::BtnFace));
            PaintBitmap = grown;
        }
        Canvas canvas(&PaintBitmap, font());
        int shift = 0;
        std::unique_ptr<LayoutSlice> slice = g_slicedPainting ? SliceFor(update, shift) : nullptr;
        if (!slice)
            shift = 0;
        struct Shown {
            tbToolbar* t;
            tbLayout* layout;
            ~Shown() { t->Layout = layout; }
        } shown{t, t->Layout};
        if (slice)
            t->Layout = &slice->layout;
        PaintToolbarWindow(*t, canvas, QSize(w, h), update, ItemsRect().translated(shift, 0),
                           {Flashing, CaptionHot, CloseDown});
    } catch (...) {
        // A toolbar that cannot be painted leaves the window as it was.
    }
}

void PaintToolbarWindow(tbToolbar& t, Canvas& canvas, const QSize& size, const QRect& update,
                        const QRect& items, const WindowChrome& chrome) {
    const int w = size.width();
    const int h = size.height();
    QPainter& p = *canvas.Painter();
    p.setClipRect(update);
    p.fillRect(update, SysColor(SysColour::BtnFace));
    PaintToolbar(t, canvas, update, items, ItemSizeFor(t), nullptr);

    // The frame, the caption strip, the title and the close button, where the update reaches
    // them (text is laid out even where it is clipped away, so it is skipped).
    const int c = CaptionHeight(t);
    p.setClipRect(update);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::NoBrush);
    if (!RectLTRB(3, 3, w - 3, h - 3).contains(update))
        DrawFrame(canvas, QRect(0, 0, w, h), t.Customising || chrome.flashing ? 3 : 2,
                  FrameDepth::Raised, FrameEmphasis::Emphasised);

    const bool strip = t.CaptionStyle == 1 || t.CaptionStyle == 2 || t.Customising;
    const QRect stripRect = RectLTRB(4, 4, w - 4, c);
    if (strip && update.intersects(stripRect))
        p.fillRect(stripRect,
                   SysColor(t.CaptionStyle == 1 && !chrome.captionHot ? SysColour::InactiveCaption
                                                                      : SysColour::ActiveCaption));
    if ((t.CaptionStyle == 2 || t.Customising) && update.intersects(stripRect)) {
        const bool closable = !t.UserCannotClose || t.Customising;
        int titleRight = w - 4 - c;
        if (!closable)
            titleRight += c - 2;
        const QRect title = RectLTRB(6, 4, titleRight, c);
        if (update.intersects(title)) {
            p.setPen(SysColor(SysColour::CaptionText));
            p.setBrush(SysColor(SysColour::ActiveCaption));
            p.setBackground(SysColor(SysColour::ActiveCaption));
            p.setBackgroundMode(Qt::OpaqueMode);
            DrawPlainText(canvas, title, t.Name);
            p.setBackgroundMode(Qt::TransparentMode);
        }
        const QRect close = RectLTRB(w - c + 2, 6, w - 6, c - 2);
        if (closable && update.intersects(close))
            DrawCaptionCloseButton(canvas, close,
                                   chrome.closeDown ? ButtonPush::Pushed : ButtonPush::Up);
    }
}

QRect ToolbarWindowItemsRect(const tbToolbar& t, const QSize& size) {
    const int c = CaptionHeight(t);
    return t.IsMenu ? RectLTRB(3, c, size.width() - 4, size.height())
                    : RectLTRB(6, c + 2, size.width() - 4, size.height());
}

void TfrmTB::SetSlicedPainting(bool sliced) {
    g_slicedPainting = sliced;
}

// A hover repaints a small rectangle in one row, yet the painter walks every item of the
// layout it is given. For such an update this builds the layout the painter needs to draw
// exactly the same pixels there: every row keeps only its last segment (rows above and below
// the update stay in place and keep what decides their separator lines), and the touched row
// keeps the segments from the one before the first touched item to the last touched one,
// painted from their measured place (shift). Null: paint the layout as it is.
std::unique_ptr<TfrmTB::LayoutSlice> TfrmTB::SliceFor(const QRect& update, int& shift) const {
    tbToolbar* t = Toolbar;
    const tbLayout* layout = t->Layout;
    if (!layout || t->Docked || t->IsMenu || t->Vertical || layout->IsEmpty() || !t->Window)
        return nullptr;
    for (const tbLayoutRow* row : *layout)
        if (row->IsEmpty())
            return nullptr;
    const HitTestCache& cache = MeasuredItems(t, m_canvas);
    if (!cache.valid || cache.layout != layout || int(cache.rows.size()) != layout->Count())
        return nullptr;
    const QRect items = ItemsRect();
    // Where the painter puts the rows: one pitch apart from just inside the items' top.
    const int pitch = t->IsMainMenu ? 23 : 28;
    const int firstTop = items.top() + 1;
    const auto rowAt = [&](int y) {
        const int d = y - firstTop;
        return d < 0 ? -1 - (-d - 1) / pitch : d / pitch;
    };
    const int firstRow = rowAt(update.top());
    const int lastRow = rowAt(update.bottom());
    int touched = -1;
    if (lastRow >= 0 && firstRow < layout->Count()) {
        if (firstRow != lastRow)
            return nullptr;
        touched = firstRow;
    }
    int firstSegment = 0, lastSegment = -1;
    if (touched >= 0) {
        const auto& row = cache.rows[size_t(touched)].items;
        if (row.empty())
            return nullptr;
        const int n = int(row.size());
        // The first item whose slot reaches into the update, and the last whose slot or the
        // separator before it begins in it (both found by halving: the row may be long).
        const auto first = std::partition_point(row.begin(), row.end(), [&](const auto& item) {
            return item.end + 1 <= update.left();
        });
        const auto past = std::partition_point(row.begin(), row.end(), [&](const auto& item) {
            return item.start + 1 - (item.gapBefore ? 6 : 0) <= update.right();
        });
        int a = std::min(int(first - row.begin()), n - 1);
        int b = std::max(int(past - row.begin()) - 1, a);
        if (a > 0)
            --a;
        // The painter draws the line under a row by whether the row's last item ends its group:
        // the kept part must end the same way.
        const tbLayoutRow& source = *(*layout)[touched];
        const auto endsGroup = [](const tbGroupSeg* seg) {
            return seg->Group && seg->Last == seg->Group->Count() - 1;
        };
        const bool rowEnds = endsGroup(source.Last());
        while (b < n - 1 && endsGroup(row[size_t(b)].segment) != rowEnds)
            ++b;
        if (endsGroup(row[size_t(b)].segment) != rowEnds)
            return nullptr;
        firstSegment = row[size_t(a)].segmentIndex;
        lastSegment = row[size_t(b)].segmentIndex;
        while (a > 0 && row[size_t(a - 1)].segmentIndex == firstSegment)
            --a;
        shift = row[size_t(a)].start - items.left();
    }
    auto slice = std::make_unique<LayoutSlice>();
    slice->layout.Width = layout->Width;
    slice->layout.Height = layout->Height;
    for (int i = 0; i < layout->Count(); ++i) {
        const tbLayoutRow& source = *(*layout)[i];
        auto row = std::make_unique<tbLayoutRow>();
        row->Width = source.Width;
        row->Height = source.Height;
        if (i == touched)
            for (int s = firstSegment; s <= lastSegment; ++s)
                row->Add(source[s]);
        else
            row->Add(source.Last());
        slice->layout.Add(row.get());
        slice->rows.push_back(std::move(row));
    }
    return slice;
}

// Pixels of a window that lie on no screen are never seen: a paint into the window's own
// backing store draws only what lies on a screen (a row of thousands of items is a window many
// times wider than any screen), and remembers the rest for when a move or a new screen brings
// it into view. A paint into anything else (grab, render) draws all it is asked for.
bool TfrmTB::PaintingIntoBackingStore() const {
    QBackingStore* store = isWindow() ? backingStore() : nullptr;
    QPoint offset;
    return store && redirected(&offset) == store->paintDevice();
}

QRegion TfrmTB::SeenRegion() const {
    QRegion seen;
    for (const QScreen* screen : QGuiApplication::screens())
        seen += screen->geometry();
    // Two pixels to spare around every screen for fractional scales.
    QRegion spared;
    for (const QRect& r : seen)
        spared += r.adjusted(-2, -2, 2, 2);
    return spared.translated(-mapToGlobal(QPoint(0, 0))) & rect();
}

void TfrmTB::RevealUnseen() {
    if (m_unseen.isEmpty() || !isVisible())
        return;
    m_unseen &= rect();
    const QRegion now = m_unseen & SeenRegion();
    if (!now.isEmpty())
        update(now);
}

void TfrmTB::WatchScreen(QScreen* screen) {
    connect(screen, &QScreen::geometryChanged, this, [this] { RevealUnseen(); });
}

void TfrmTB::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    RevealUnseen();
}

void TfrmTB::paintEvent(QPaintEvent* event) {
    Desktop::HandlerScope scope;
    const QRect asked = event->rect() & rect();
    if (asked.isEmpty())
        return;
    QRect update = asked;
    if (PaintingIntoBackingStore()) {
        const QRegion region = event->region() & rect();
        const QRegion painted = region & SeenRegion();
        m_unseen = (m_unseen | region) - painted;
        update = painted.boundingRect();
    }
    if (!update.isEmpty()) {
        PaintWindow(update);
        // Copies the update rectangle only: a view of that part of the bitmap, so that nothing
        // else of it is converted or copied.
        // At a fractional scale the update's edges fall inside device pixels: every device
        // pixel it touches is copied, where it lies.
        const qreal ratio = PaintBitmap.devicePixelRatio();
        const QRect source =
            QRectF(QPointF(update.topLeft()) * ratio, QSizeF(update.size()) * ratio)
                .toAlignedRect();
        const QRect inside = source & PaintBitmap.rect();
        if (!inside.isEmpty()) {
            const QImage part(PaintBitmap.constScanLine(inside.y()) + inside.x() * 4,
                              inside.width(), inside.height(), PaintBitmap.bytesPerLine(),
                              PaintBitmap.format());
            QPainter painter(this);
            // The bitmap is opaque: copied, not blended.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(
                QRectF(QPointF(inside.topLeft()) / ratio, QSizeF(inside.size()) / ratio), part);
        }
    }
    m_invalid -= event->region();
    // The caption is kept in step with the items below it: when what it shows changed since
    // it was last painted, it is painted again.
    if (Toolbar) {
        const CaptionState look = CaptionLook();
        if (asked.top() > 0)
            InvalidateCaptionIfChanged();
        if (asked.top() < CaptionHeight(*Toolbar))
            m_paintedCaption = look;
    }
}

void TfrmTB::InvalidateCaptionIfChanged() {
    if (Toolbar && CaptionLook() != m_paintedCaption)
        InvalidateRect(QRect(0, 0, width(), CaptionHeight(*Toolbar)));
}

// Everything the caption band's pixels depend on.
TfrmTB::CaptionState TfrmTB::CaptionLook() const {
    const tbToolbar& t = *Toolbar;
    return {t.CaptionStyle, t.Customising, t.UserCannotClose, CaptionHot, CloseDown, Flashing,
            size(),         t.Name};
}

void TfrmTB::InvalidateRect(const QRect& rect) {
    const QRect r = rect & this->rect();
    if (r.isEmpty())
        return;
    m_invalid += r;
    Desktop::Instance().Invalidate(this, r);
}

void TfrmTB::Repaint() {
    InvalidateRect(rect());
    UpdateNow();
}

void TfrmTB::UpdateNow() {
    if (!isVisible() || m_invalid.isEmpty())
        return;
    const QRegion region = m_invalid;
    repaint(region);
}

void TfrmTB::SetHintArea(int left, int top, int right, int bottom, const QString& hint) {
    pbTooltip.SetBounds(QRect(left - 1, top, right - left + 1, 22), hint);
}

void TfrmTB::ShowHoverTip(tbCommand*& hot, int hotX, int hotY, int mouseX, int mouseY,
                          TToolbarDockArea* area) {
    tbToolbar* t = Toolbar;
    if (!t)
        return;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    const int w = width();
    const int h = height();
    if (!t->Docked && !t->IsMenu) {
        if ((w - 3 < mouseX && mouseX < w) || (0 < mouseX && mouseX < 3)) {
            cursor = Qt::SizeHorCursor;
            hot = nullptr;
        }
        if ((h - 3 < mouseY && mouseY < h) || (0 < mouseY && mouseY < 3)) {
            cursor = Qt::SizeVerCursor;
            hot = nullptr;
        }
    }
    if (!hot) {
        if (!area)
            SetHintArea(0, 0, 0, 0, QString());
        if (t->CaptionStyle == 1 && 0 < mouseX && mouseX < w && 0 < mouseY && mouseY < 10)
            SetHintArea(0, 0, w, 10, QStringLiteral("Drag here to make this menu float"));
    } else {
        const int itemWidth = hot->Width(m_canvas, t->IsMenu, t->Docked);
        int right = IsFloatingMenu(*t) ? w : hotX + itemWidth;
        if (!area) {
            SetHintArea(hotX, hotY, right, hotY + 19, hot->Hint);
            UpdateNow();
        }
        if (hot->IsEdit && hot->Enabled && !hot->ReadOnly && !t->Customising) {
            if (IsFloatingMenu(*t))
                right = hotX + itemWidth;
            if (IsInEditBox(RectLTRB(hotX, hotY, right, hotY + 19), *hot, QPoint(mouseX, mouseY)))
                cursor = Qt::IBeamCursor;
        }
    }
    Desktop::Instance().SetCursorShape(cursor);
}

bool TfrmTB::IsInEditBox(const QRect& item, const tbCommand& command, const QPoint& point) const {
    int right = RightOf(item) - 5;
    if (command.DropDownArrow)
        right -= 11;
    int left = right - command.EditWidth;
    if (command.ShowCaption || (Toolbar && IsFloatingMenu(*Toolbar))) {
        left += 3;
        right += 3;
    }
    const int top = item.top() + 3;
    return RectLTRB(left, top, right, top + 18).contains(point);
}

QRect TfrmTB::ItemsRect() const {
    return Toolbar ? ToolbarWindowItemsRect(*Toolbar, size()) : QRect();
}

int TfrmTB::ItemSize() const {
    return Toolbar ? ItemSizeFor(*Toolbar) : kToolbarItemSize;
}

QRect TfrmTB::CloseButtonHitRect() const {
    const int w = width();
    return RectLTRB(w - 15, 6, w - 6, 17);
}

// --- Pop-up chain and choice

void TfrmTB::ClearHot() {
    tbToolbar* t = Toolbar;
    if (!t)
        return;
    t->HotCommand = nullptr;
    SetHintArea(-1, -1, -1, -1, QString());
    Repaint();
    if (t->Docked && t->DockArea) {
        TToolbarDockArea* area = t->DockArea;
        area->HotToolbar = nullptr;
        area->SetHintArea(-1, -1, -1, -1, QString());
        area->Repaint();
    }
    Desktop& desktop = Desktop::Instance();
    if (t->CaptionStyle == 2)
        desktop.ReleaseCapture();
    desktop.SetCursorShape(Qt::ArrowCursor);
}

void TfrmTB::ReleaseMouse() {
    Desktop& desktop = Desktop::Instance();
    desktop.SetCursorShape(Qt::ArrowCursor);
    desktop.ReleaseCapture();
}

void TfrmTB::CloseChildPopup() {
    if (TfrmTB* child = ChildPopup) {
        child->ParentPopup = nullptr;
        ChildPopup = nullptr;
        child->hide();
    }
}

// The event is raised once for every command of the catalogue with this name and caption.
// The host's handler may change the catalogue, reset the toolbars or free the manager: the
// walk goes by index and stops when the manager went away.
void TfrmTB::FireCommand(const QString& name, const QString& caption) {
    if (m_destroying || !m_owner)
        return;
    ToolbarWindowOwner* owner = m_owner;
    QPointer<QObject> alive(m_ownerObject);
    const QPointer<TfrmTB> self(this);
    // Raises the choice of one command of the catalogue; false when the owner went with it.
    const auto fire = [&](tbCategory* category, tbCommand* command) {
        owner->CommandSelected(category->Name, name, caption, command->Down);
        if (!alive)
            return false;
        if (self && !m_destroying && isVisible()) {
            // The window hears the mouse's next move. A choice by a key leaves the mouse where
            // it is: the pointer is grabbed only with the mouse over this window, so that the
            // next click elsewhere (in another application too) reaches what it is aimed at.
            Desktop& desktop = Desktop::Instance();
            const QWidget* under = desktop.WindowAt(desktop.CursorPos());
            desktop.SetCapture(this, under && under->window() == this
                                         ? Desktop::CaptureGrab::Pointer
                                         : Desktop::CaptureGrab::OurWindows);
        }
        owner->RefreshCommand(command, false);
        return bool(alive);
    };
    owner->BeginUpdate();
    // Every command of that name and caption, in catalogue order, found through the
    // catalogue's index of names. Should a handler change the catalogue, the walk goes on
    // from there as it would have without the index.
    int fromCategory = 0;
    int fromIndex = 0;
    if (tbCategories* categories = owner->OwnedCategories()) {
        const std::uint64_t generation = StructureGeneration();
        bool changed = false;
        // The list stays while the structure does: a place is copied before its handler runs.
        const std::vector<tbCategories::Place>& places = categories->CommandsNamed(name);
        for (size_t k = 0; k < places.size(); ++k) {
            const tbCategories::Place place = places[k];
            if (place.command->Caption != caption)
                continue;
            if (!fire(categories->Items(place.category), place.command))
                return;
            if (StructureGeneration() != generation || owner->OwnedCategories() != categories) {
                fromCategory = place.category;
                fromIndex = place.index + 1;
                changed = true;
                break;
            }
        }
        if (!changed) {
            owner->EndUpdate();
            return;
        }
    }
    for (int i = fromCategory;; ++i) {
        tbCategories* categories = owner->OwnedCategories();
        if (!categories || i >= categories->Count())
            break;
        for (int j = i == fromCategory ? fromIndex : 0;; ++j) {
            tbCategory* category = categories->Items(i);
            if (j >= category->Count())
                break;
            tbCommand* command = category->Items(j);
            if (command->Name != name || command->Caption != caption)
                continue;
            if (!fire(category, command))
                return;
            categories = owner->OwnedCategories();
            if (!categories || i >= categories->Count())
                break;
        }
    }
    owner->EndUpdate();
}

void TfrmTB::FlashToolbar() {
    Flashing = true;
    timerFlash.SetInterval(200);
    timerFlash.Restart();
    if (Toolbar && Toolbar->Docked) {
        if (Toolbar->DockArea)
            Toolbar->DockArea->Repaint();
    } else {
        Repaint();
    }
}

void TfrmTB::timerFlashTimer() {
    timerFlash.SetEnabled(false);
    Flashing = false;
    if (Toolbar && Toolbar->Docked) {
        if (Toolbar->DockArea)
            Toolbar->DockArea->Repaint();
    } else {
        Repaint();
    }
}

// Opens the hot item's sub-toolbar beside or below the item, turned upwards or to the left
// where the screen ends.
void TfrmTB::timMouseNoMoveTimer() {
    timMouseNoMove.SetEnabled(false);
    tbToolbar* t = Toolbar;
    if (!t || !t->HotCommand || t->HotCommand->SubToolbar.isEmpty() || !m_owner || ChildPopup)
        return;
    tbToolbar* sub = FindToolbarByName(t->HotCommand->SubToolbar);
    if (!sub)
        return;

    QPoint p;
    QRect r;
    if (t->Docked) {
        QWidget* area = t->DockArea;
        if (!area)
            return;
        const QPoint hot = t->Vertical ? QPoint(t->HotY, t->HotX) : QPoint(t->HotX, t->HotY);
        p = area->mapToGlobal(hot) + t->DockBounds.topLeft();
        r = t->DockBounds.translated(area->mapToGlobal(QPoint(0, 0)));
    } else {
        p = mapToGlobal(QPoint(t->HotX, t->HotY));
        r = Desktop::WindowRect(this);
    }
    const int style = sub->CaptionStyle == 1 || sub->CaptionStyle == 2 ? 1 : 0;
    const QSize shown = sub->Window ? sub->Window->SizeWhenShown(style) : QSize(0, 0);
    const int hs = shown.height();
    const int ws = shown.width();
    // The edges are those of the usable area that showing keeps a pop-up inside: against the
    // whole screen, a menu over a panel would not turn but be pushed up over its own item.
    const QRect area = Desktop::AvailableArea(QRect(p, QSize(1, 1)));
    const int bottom = area.y() + area.height();
    const int right = area.x() + area.width();
    if (IsFloatingMenu(*t) || t->Vertical) {
        p.rx() += r.width() - 7;
        p.ry() -= 2;
        if (p.y() + hs > bottom)
            p.ry() = p.y() - hs + 21;
        if (p.x() + ws > right)
            p.rx() = p.x() - ws - (r.width() - 7);
    } else {
        const int below = t->IsMenu || t->IsMainMenu ? 19 : 22;
        p.ry() += below;
        if (p.y() + hs > bottom)
            p.ry() = p.y() - hs - below;
    }

    const QPointer<TfrmTB> self(this);
    TfrmTB* child = m_owner->ShowToolbarAt(sub->Name, p.x(), p.y(), style, this);
    if (!self)
        return;
    ChildPopup = child;
    if (!child) {
        if (!t->Docked)
            Repaint();
        return;
    }
    ChildActive = true;
    // Opened from the keyboard: the child's first item becomes hot.
    if (WindowShared::IgnoringMouse() && child->Toolbar) {
        ToolbarMouseMove(child->Toolbar, MouseMessage{MouseMsg::MouseMove, 0, 9, 17}, nullptr);
        AccessibleKeyboardMoved();
    }
    if (!t->Docked && !t->IsMenu)
        Repaint();
}

// The strip of a tear-off menu was dragged: the menu becomes a titled window of its own. A
// parent menu closes (and with it the chain above); a titled parent only lets go of it.
void TfrmTB::TearOff() {
    tbToolbar* t = Toolbar;
    if (!t)
        return;
    t->CaptionStyle = 2;
    // The strip and its hint are gone; the pointer may leave the titled window before it moves
    // in it.
    SetHintArea(0, 0, 0, 0, QString());
    if (TfrmTB* parent = ParentPopup) {
        if (parent->Toolbar && parent->Toolbar->CaptionStyle < 2) {
            parent->hide();
        } else {
            ParentPopup = nullptr;
            parent->ChildPopup = nullptr;
            parent->ChildActive = false;
            if (parent->Toolbar)
                parent->Toolbar->HotCommand = nullptr;
            if (parent->Toolbar && parent->Toolbar->Docked) {
                if (TToolbarDockArea* area = parent->Toolbar->DockArea) {
                    area->ForgetPointer();
                    area->Repaint();
                }
            } else {
                parent->SetHintArea(0, 0, 0, 0, QString());
                parent->Repaint();
            }
        }
    }
    Relayout();
    show();
    ApplyWindowKind();
    Desktop::Instance().BringToFront(this);
    ParentPopup = nullptr;
}

void TfrmTB::WMRButtonDown(const MouseMessage& message) {
    Desktop& desktop = Desktop::Instance();
    const QPoint screen = mapToGlobal(message.Pos());
    QWidget* under = desktop.WindowAt(screen);
    if (under == this)
        return; // the window's own right click: nothing is attached to it
    if (Toolbar && Toolbar->CaptionStyle < 2) {
        desktop.ReleaseCapture();
        hide();
    }
    SendMouseMoveUnderCursor();
    if (under)
        desktop.Send(under, MouseMsg::RButtonDown, under->mapFromGlobal(screen), message.keys);
}

// --- Context menus and removal

void TfrmTB::WMRButtonUp(const MouseMessage& message) {
    tbToolbar* t = Toolbar;
    if (!t)
        return;
    ContextToolbar = t;
    ContextCommand = t->HotCommand;
    ContextX = t->HotX;
    ContextY = t->HotY;
    ContextGroup = t->HotGroup;
    ContextIndex = t->HotIndex;
    if (t->IsContextMenu)
        return;
    if (!t->Customising) {
        // Only titled floating toolbars and torn-off menus of a manager offer the toolbars;
        // the Customise dialog's own toolbars do not.
        if (t->CaptionStyle == 2 && m_owner && !OwnedByCustomiseDialog()) {
            ClearHot();
            ShowToolbarsMenu(m_owner);
        }
        return;
    }
    const bool firstItem = ContextGroup == t->Groups->First() && ContextIndex == 0;
    if (t->CaptionStyle != 0 && ContextCommand && !firstItem) {
        ClearHot();
        ShowCommandMenu(t);
    }
}

void TfrmTB::ShowToolbarsMenu(ToolbarWindowOwner* manager) {
    if (WindowShared::ContextMenus)
        WindowShared::ContextMenus->ShowToolbarsMenu(*this, manager);
}

void TfrmTB::ShowCommandMenu(tbToolbar* toolbar) {
    if (WindowShared::ContextMenus)
        WindowShared::ContextMenus->ShowCommandMenu(*this, toolbar);
}

void TfrmTB::Del() {
    tbToolbar* t = Toolbar;
    if (!t)
        return;
    try {
        if (t->Groups->IndexOf(t->HotGroup) < 0)
            return;
        if (!RemoveOccurrence(*t->Groups, t->HotGroup, t->HotIndex)) {
            ShowMessage(QStringLiteral("Error Deleting command/group from Toolbar"));
            return;
        }
        // The group may be gone with its last entry.
        t->HotGroup = nullptr;
        t->HotIndex = 0;
        try {
            Relayout();
        } catch (...) {
            ShowMessage(QStringLiteral("Error Relayouting after deleting command from Toolbar"));
        }
    } catch (...) {
        ShowMessage(QStringLiteral("Error Deleting command from Toolbar"));
    }
}

// --- Drop target

QWidget* TfrmTB::CaretWindow() const {
    if (Toolbar && Toolbar->Docked)
        return Toolbar->DockArea;
    return const_cast<TfrmTB*>(this);
}

bool TfrmTB::OwnedByCustomiseDialog() const {
    CustomiseForm* dialog = WindowShared::EditForm;
    return m_owner && dialog && m_owner->HostForm() && m_owner->HostForm() == dialog->Form();
}

void TfrmTB::FormDragOver(DragSource& source, int x, int y, DragState state, bool& accept) {
    tbToolbar* t = Toolbar;
    accept = t && source.Tag() == kCommandListTag && !OwnedByCustomiseDialog();
    if (!accept)
        return;
    Caret& caret = Caret::Instance();
    QWidget* caretWindow = CaretWindow();
    if (caret.Hide(caretWindow))
        caret.Destroy();
    // The drag left the toolbar or ended without a drop here: the caret goes with it.
    if (state == DragState::Leave)
        return;

    QPoint p(x, y);
    tbCommand* command = CommandAtPoint(t, m_canvas, p, true);
    if (!command) {
        // Past the end of the toolbar a drop starts a new group; no caret shows there.
        accept = t->InsertAfter;
        return;
    }
    if (t->InsertAfter) {
        p.rx() += command->Width(m_canvas, t->IsMenu, t->Docked);
        if (t->IsMenu && !t->Docked)
            p.ry() += 23;
    }
    if (t->Docked) {
        if (t->Vertical)
            p += QPoint(t->DockBounds.top(), t->DockBounds.left());
        else
            p += t->DockBounds.topLeft();
    }
    const int itemHeight = t->IsMenu || t->IsMainMenu ? 19 : 22;
    QRect r;
    if (t->IsMenu && !t->Docked)
        r = RectLTRB(2, p.y() - 1, width() - 2, p.y() + 1);
    else if (t->Vertical && t->Docked)
        r = RectLTRB(p.y() - 1, p.x() - 1, p.y() - 1 + itemHeight + 2, p.x() + 1);
    else
        r = RectLTRB(p.x() - 1, p.y() - 1, p.x() + 1, p.y() + itemHeight + 2);
    if (!caretWindow)
        return;
    caret.Create(caretWindow, r.size());
    caret.SetPos(r.topLeft());
    caret.Show(caretWindow);
    timCaretKill.SetEnabled(true);
}

void TfrmTB::FormDragDrop(DragSource& source, int x, int y) {
    tbToolbar* t = Toolbar;
    if (!t || source.Tag() != kCommandListTag)
        return;
    Caret::Instance().Destroy();
    CustomiseForm* dialog = WindowShared::EditForm;
    if (!dialog)
        return;
    const QString caption = source.DraggedText();
    tbCommand* dropped = nullptr;
    for (tbCommand* command : dialog->CurrentCommands())
        if (command->Caption == caption) {
            dropped = command;
            break;
        }
    if (!dropped)
        return;
    QPoint p(x, y);
    InsertPlace place;
    if (CommandAtPoint(t, m_canvas, p, true))
        place = {t->HotGroup, t->HotIndex, t->InsertAfter};
    InsertCommand(*t->Groups, dropped, place);
    Relayout();
}

void TfrmTB::timCaretKillTimer() {
    QWidget* caretWindow = CaretWindow();
    Caret& caret = Caret::Instance();
    Desktop& desktop = Desktop::Instance();
    if (desktop.WindowAt(desktop.CursorPos()) != caretWindow && caret.Hide(caretWindow)) {
        caret.Destroy();
        timCaretKill.SetEnabled(false);
    }
}

void TfrmTB::DragOver(DragSource& source, const QPoint& point, DragState state, bool& accept) {
    FormDragOver(source, point.x(), point.y(), state, accept);
}

void TfrmTB::DragDrop(DragSource& source, const QPoint& point) {
    FormDragDrop(source, point.x(), point.y());
}

void TfrmTB::ModalDialogOpened() {
    timMouseNoMove.SetEnabled(false);
    tbToolbar* t = Toolbar;
    if (!t || m_destroying || !isVisible())
        return;
    if (t->CaptionStyle < 2) {
        hide(); // the cascade closes with it
        return;
    }
    CloseChildPopup();
    ChildActive = false;
    ClosePressed = false;
    CloseDown = false;
    t->PressedCommand = nullptr;
    ClearHot();
}

// --- Input

void TfrmTB::MouseInput(const MouseMessage& message) {
    if (!Toolbar || m_destroying)
        return;
    switch (message.msg) {
    case MouseMsg::MouseMove:
        if (WindowShared::IgnoringMouse())
            return;
        if (!Toolbar->Customising)
            ReturnFocusToHost();
        ToolbarMouseMove(Toolbar, message, nullptr);
        break;
    case MouseMsg::LButtonDown:
        ToolbarMouseDown(Toolbar, message, nullptr);
        break;
    case MouseMsg::LButtonUp:
        ToolbarMouseUp(Toolbar, message, nullptr);
        break;
    case MouseMsg::RButtonDown:
        WMRButtonDown(message);
        break;
    case MouseMsg::RButtonUp:
        WMRButtonUp(message);
        break;
    }
}

void TfrmTB::KeyInput(const KeyMessage& key) {
    if (!Toolbar || m_destroying || key.msg != KeyMsg::KeyDown)
        return;
    FormKeyDown(key.key, key.Shift());
}

bool TfrmTB::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::ToolTip:
        return pbTooltip.HandleToolTip(event);
    case QEvent::WindowDeactivate:
        if (Toolbar && !ChildActive)
            Toolbar->HotCommand = nullptr;
        break;
    case QEvent::WindowBlocked:
        ModalDialogOpened();
        break;
    default:
        if (Desktop::Instance().TranslateEvent(this, event))
            return true;
        break;
    }
    return QWidget::event(event);
}

// A close request (the window manager's close) closes the host form instead, unless the
// toolbars are being customised.
void TfrmTB::closeEvent(QCloseEvent* event) {
    if (Toolbar && !Toolbar->Customising && m_owner && m_owner->HostForm()) {
        event->ignore();
        m_owner->HostForm()->close();
        return;
    }
    QWidget::closeEvent(event);
}

} // namespace orrery
