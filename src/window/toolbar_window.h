#pragma once

// TfrmTB: the top-level window of one toolbar definition, while it floats, pops up as a menu or
// was torn off. Every toolbar has one for its whole life; while the toolbar is docked its
// window is hidden but still owns the toolbar's interaction (measuring, relayout, the pop-up
// chain).
//
//   Creation and sizing     Relayout, ComputeSize, PickLayout, the margins
//   Position handling       SetBounds: every move and resize goes through it, and snaps the
//                           size to a layout (and docks while the user drags)
//   Moves and resizes       the non-client press and the hand-over to the capture form
//   Showing and hiding      the pop-up chain closes from the inside out
//   Painting and zones      off-screen bitmap, caption, close button, hint area
//   Pop-up chain and choice ClearHot, CloseChildPopup, FireCommand, FlashToolbar, the timers
//   Context menus, removal  the right button's release, the two built-in menus, Del
//   Drop target             commands dragged from the Customise dialog, the insertion caret
//   Edit fields and lists   OpenEdit, CommitEdit, OpenDropDown, forwarding to them
//   Keyboard navigation     FormKeyDown (toolbar_keys.cpp)
//
// Mouse input reaches the window through Desktop's entry point (MouseInput) and goes to the
// mouse engine; the engine calls back into the window for the window's parts. Keys reach the
// window while it holds Desktop's keyboard focus (KeyInput), and FormKeyDown turns them into
// mouse input for the engine.

#include "paint/surface.h"
#include "platform/canvas.h"
#include "platform/desktop/drag_session.h"
#include "platform/desktop/hint_area.h"
#include "platform/desktop/key_message.h"
#include "platform/desktop/mouse_message.h"
#include "platform/desktop/timer.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>

class QScreen;

namespace orrery {

class TEditField;
class TToolbarDockArea;
class ToolbarWindowOwner;
struct HitTestCache;
class tbCommand;
class tbGroup;
class tbLayout;
class tbToolbar;

enum class LayoutAxis { ByWidth, ByHeight };

// Non-client hit codes and system commands the window understands.
enum HitTest { HTCAPTION = 2, HTLEFT = 10, HTRIGHT = 11, HTTOP = 12, HTBOTTOM = 15 };
constexpr int SC_SIZE = 0xF000;
constexpr int SC_MOVE = 0xF010;
constexpr int WMSZ_LEFT = 1, WMSZ_RIGHT = 2, WMSZ_TOP = 3, WMSZ_BOTTOM = 6;

// What a toolbar window's frame and caption show besides the toolbar's own state.
struct WindowChrome {
    bool flashing = false;   // the frame is thick while the window flashes
    bool captionHot = false; // a menu's drag strip under the mouse shows as active
    bool closeDown = false;  // the close button is held down
};

// Paints the part update of a toolbar window of that size onto canvas: the background, the
// items (laid out in items), the frame, the caption strip, the title and the close button.
// The window paints itself with it, and so do tools that draw a window without showing one.
void PaintToolbarWindow(tbToolbar& toolbar, Canvas& canvas, const QSize& size, const QRect& update,
                        const QRect& items, const WindowChrome& chrome);
// Where a toolbar window of that size lays out the items: below the caption strip.
QRect ToolbarWindowItemsRect(const tbToolbar& toolbar, const QSize& size);

// The font toolbar windows and dock areas measure and draw with: the host's, with a cell
// height of 15 pixels.
QFont ToolbarFontFrom(QFont font);

class TfrmTB : public QWidget, public MouseReceiver, public KeyboardReceiver, public DropTarget {
    Q_OBJECT
public:
    // Shows WindowShared::CreatingToolbar. A manager owns the window (owner); a window owned by
    // a form instead (ownerForm) has no manager.
    explicit TfrmTB(ToolbarWindowOwner* owner, QWidget* ownerForm = nullptr);
    ~TfrmTB() override;

    tbToolbar* Toolbar = nullptr;
    QImage PaintBitmap;
    tbLayout* PendingLayout = nullptr;

    // The toolbar's hot state as the right button was released (context menus).
    tbToolbar* ContextToolbar = nullptr;
    tbCommand* ContextCommand = nullptr;
    int ContextX = 0;
    int ContextY = 0;
    tbGroup* ContextGroup = nullptr;
    int ContextIndex = 0;

    bool Flashing = false;
    bool ClosePressed = false;
    bool CloseDown = false;
    bool CaptionHot = false;
    QPointer<TfrmTB> ParentPopup;
    QPointer<TfrmTB> ChildPopup;
    bool ChildActive = false;

    HintArea pbTooltip;
    // The edit field, hidden while no edit item is being typed into.
    TEditField* ed = nullptr;
    Timer timMouseNoMove{200};
    Timer timerFlash{200};
    Timer timCaretKill{50, true};

    // Tells the painter, once, how a toolbar's window and dock area are reached as surfaces.
    static void InstallSurfaces();

    ToolbarWindowOwner* Manager() const { return m_owner; }
    // The owner's toolbars are locked: the window is neither moved nor resized by the mouse,
    // and a docked toolbar stays where it lies.
    bool ToolbarsLocked() const;
    QWidget* HostForm() const;
    const Canvas& WindowCanvas() const { return m_canvas; }
    const QFont& WindowFont() const { return m_canvas.Font(); }

    // --- Sizing
    void Relayout();
    QSize ComputeSize(int width);
    tbLayout* PickLayout(int size, LayoutAxis axis) const;
    // Gives the window the size it had in an earlier run: the layout that makes exactly that
    // size (the pick by width when none does). Also for a window not shown yet.
    void RestoreFloatingSize(int width, int height);
    // The size the window takes when it shows as a pop-up with that caption style, laid out
    // from the toolbar's commands as they are now. Changes nothing.
    QSize SizeWhenShown(int captionStyle) const;
    int SideMargin() const;
    int TopMargin() const;
    // Gives the keyboard focus back to the host form and its focus control. Nothing happens for
    // a menu bar (unless asked for it), a pop-up or tear-off menu, a window without a title
    // caption, while an edit field or the drop-down list is open.
    enum class FocusReturn { Normal, AlsoFromMainMenu };
    void ReturnFocusToHost(FocusReturn mode = FocusReturn::Normal);
    // Repaints the toolbar where it shows, or records it while the manager is updating.
    void RepaintToolbar();
    // 1-based number of the host's dock area that holds the toolbar; 0 when none.
    int DockNumberOf() const;
    tbToolbar* FindToolbarByName(const QString& name) const;

    // --- Position handling. Every move and resize of the window comes here.
    enum BoundsFlag { MoveAndSize = 0, NoMove = 1, NoSize = 2 };
    void SetBounds(int x, int y, int width, int height, int flags = MoveAndSize);
    void MoveTo(int x, int y) { SetBounds(x, y, 0, 0, NoSize); }
    void ResizeTo(int width, int height) { SetBounds(0, 0, width, height, NoMove); }

    // --- Moves and resizes through the capture form.
    void WMNCLButtonDown(int hitTest);
    void WMSysCommand(int command);

    // --- Painting and zones
    // Places the hint area at (left − 1, top), right − left + 1 wide and 22 high.
    void SetHintArea(int left, int top, int right, int bottom, const QString& hint);
    void ShowHoverTip(tbCommand*& hot, int hotX, int hotY, int mouseX, int mouseY,
                      TToolbarDockArea* area);
    // item is (left, top, right, bottom).
    bool IsInEditBox(const QRect& item, const tbCommand& command, const QPoint& point) const;
    // Where the painter lays out the items (below the caption strip) and their size.
    QRect ItemsRect() const;
    int ItemSize() const;
    // The close button as the mouse sees it: (w − 15, 6) to (w − 6, 17).
    QRect CloseButtonHitRect() const;
    // Paints update into PaintBitmap.
    void PaintWindow(const QRect& update);
    // Whether an update that lies in one row of a floating toolbar paints only the part of the
    // row it touches (on by default; tests compare it with painting whole rows).
    static void SetSlicedPainting(bool sliced);
    // Invalidate everything and paint at once / paint what is invalid at once.
    void Repaint();
    void UpdateNow();
    // Marks the caption band for repainting when what it shows (CaptionHot, say) changed since
    // it was last painted.
    void InvalidateCaptionIfChanged();

    // --- Pop-up chain and choice
    void ClearHot();
    void ReleaseMouse();
    void CloseChildPopup();
    void FireCommand(const QString& name, const QString& caption);
    void FlashToolbar();
    void timMouseNoMoveTimer();
    void timerFlashTimer();
    // The press on a tear-off strip became a drag: the menu becomes a titled window.
    void TearOff();
    // The right button went down (window coordinates).
    void WMRButtonDown(const MouseMessage& message);
    // A modal dialog opened and blocks the window: a pop-up closes, any other window closes its
    // pop-ups and forgets the mouse, as native menus and toolbars do.
    void ModalDialogOpened();

    // --- Context menus and removal
    // The right button was released: the context snapshot is taken and, depending on the
    // mode, the toolbars menu or the command menu opens.
    void WMRButtonUp(const MouseMessage& message);
    void ShowToolbarsMenu(ToolbarWindowOwner* manager);
    void ShowCommandMenu(tbToolbar* toolbar);
    // Removes the hot item (HotGroup, HotIndex) from the toolbar; the command stays in the
    // catalogue.
    void Del();

    // --- Drop target. x, y are toolbar coordinates (window coordinates while floating; a dock
    // area passes them converted for its docked toolbar).
    void FormDragOver(DragSource& source, int x, int y, DragState state, bool& accept);
    void FormDragDrop(DragSource& source, int x, int y);
    void timCaretKillTimer();
    // Where the insertion caret of this toolbar shows: its dock area while docked, else this.
    QWidget* CaretWindow() const;
    // Whether the window belongs to a manager of the Customise dialog (its property toolbars).
    bool OwnedByCustomiseDialog() const;
    // DropTarget
    void DragOver(DragSource& source, const QPoint& point, DragState state, bool& accept) override;
    void DragDrop(DragSource& source, const QPoint& point) override;

    // --- Edit fields and the drop-down list
    // Places the edit field over the hot edit item's box and gives it the keyboard.
    void OpenEdit(tbCommand* command);
    // Closes the edit field, stores its text in the command and raises OnEditChanged when the
    // text changed.
    void CommitEdit();
    // Fills the drop-down list through OnDropdown and shows it at (left, top) on the screen,
    // that wide, for the hot command of toolbar (whose item begins at fieldTop, where the list
    // opens upwards when there is no room below); nothing opens for an empty list.
    void OpenDropDown(int left, int top, tbToolbar* toolbar, int width, int fieldTop);
    // An open edit field or drop-down list takes the message when the screen point lies on it.
    bool ForwardToEditor(const MouseMessage& message, const QPoint& screen);

    // --- Keyboard navigation: arrows and Tab move the hot item, Return and the arrows open
    // and choose, Escape closes a pop-up, a letter presses the item it marks.
    void FormKeyDown(int key, bool shift);

    // KeyboardReceiver: the key-down of every key while the window has the keyboard.
    void KeyInput(const KeyMessage& key) override;

    // The measured item positions of the hit test, kept while the layout stays the same.
    HitTestCache& HitCache() const;

    // The window no longer shows its toolbar: it is about to be freed.
    void Detach();
    bool IsDestroying() const { return m_destroying; }

    // MouseReceiver
    void MouseInput(const MouseMessage& message) override;

    // The window as the painter sees it (its font, cursor, size, invalidation, look).
    ToolbarSurface* Surface() const { return m_surface.get(); }
    // Marks rect for repainting, without erasing.
    void InvalidateRect(const QRect& rect);

    // Showing and hiding run the window's show and hide handling.
    void setVisible(bool visible) override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct WindowPos {
        int x, y, cx, cy;
        int flags;
    };
    void WindowPosChanging(WindowPos& pos);
    void DetectDocking(WindowPos& pos);
    void ApplyBounds(const WindowPos& pos);
    void FormShow();
    void FormHide();
    void KeepOnScreen();
    // What the top margin holds beside the caption (a main menu's rows start a pixel higher).
    int TopExtra() const;
    QSize SizeAround(const tbLayout* layout, int top) const;
    // The window hides: an open edit field closes, and the keyboard goes back to the host.
    void LeaveKeyboard();

    // Steps of FormKeyDown; each returns whether it ended the handling.
    bool EditFieldKey(int key);
    int RemapForArrangement(int key) const;
    bool EscapeKey();
    bool MoveByKey(int key, bool shift);
    bool PressByKey(int key);
    // Keyboard-generated mouse input at a point of the window (floating) or of its toolbar in
    // the dock area (docked): the window or area takes the keyboard first.
    void GenerateMove(const QPoint& toolbarPoint);
    void ApplyWindowKind();
    struct CaptionState {
        int style = -1;
        bool customising = false;
        bool userCannotClose = false;
        bool hot = false;
        bool closeDown = false;
        bool flashing = false;
        QSize size;
        QString name;
        bool operator==(const CaptionState&) const = default;
    };
    CaptionState CaptionLook() const;
    bool PaintingIntoBackingStore() const;
    // The part of the window on some screen, in window coordinates.
    QRegion SeenRegion() const;
    // Paints what was left unpainted off the screens and now lies on one.
    void RevealUnseen();
    void WatchScreen(QScreen* screen);
    struct LayoutSlice;
    std::unique_ptr<LayoutSlice> SliceFor(const QRect& update, int& shift) const;

    ToolbarWindowOwner* m_owner = nullptr;
    // The owner as a QObject (null when it is none), found once: a choice watches it.
    QObject* m_ownerObject = nullptr;
    QPointer<QWidget> m_ownerForm;
    Canvas m_canvas;
    std::unique_ptr<ToolbarSurface> m_surface;
    mutable std::unique_ptr<HitTestCache> m_hitCache;
    QRegion m_invalid;
    // Parts of the backing store left unpainted because they lay on no screen.
    QRegion m_unseen;
    CaptionState m_paintedCaption;
    bool m_destroying = false;
    bool m_showing = false;
    bool m_changingKind = false;
    // Where the keyboard was before the edit field took it.
    QPointer<QWidget> m_keyboardBeforeEdit;
};

} // namespace orrery
