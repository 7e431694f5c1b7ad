// The Customise dialog: its frame, the Toolbars page and the Commands page. The property
// toolbars are in customise_properties.cpp.
//
//   Building the form    the controls at the form's positions, the check-mark glyphs
//   Frame                FormCreate, Init, RefreshEditedToolbars, closing and hiding
//   Toolbars page        the list and its owner drawing, new, delete, rename, show and hide
//   Commands page        categories and commands, the owner-drawn command list
//   As EditForm          what the toolbar windows and the mouse engine ask of the dialog

#include "customise/customise_dialog.h"

#include "customise/lists.h"
#include "customise/modal.h"
#include "customise/rename_dialog.h"
#include "customise/window_position.h"
#include "layout/layouts.h"
#include "manager/toolbar_manager.h"
#include "model/edits.h"
#include "paint/primitives.h"
#include "platform/canvas.h"
#include "platform/colours.h"
#include "platform/desktop/desktop.h"
#include "platform/messagebox.h"
#include "platform/stream.h"
#include "window/shared_state.h"
#include "window/toolbar_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>

namespace orrery {

// The property toolbars' stored definitions (data/definitions/customise.json), compiled in.
extern const unsigned char kCustomiseDefinitions[];
// The array is declared without a bound, so its length comes in this second symbol; FormCreate
// needs both to wrap the bytes in a stream.
extern const unsigned long kCustomiseDefinitionsSize;

FormDesigner::~FormDesigner() = default;

namespace {

// The key of the dialog's saved place. FormCreate loads and FormClose saves under it, so both must
// go on using the same one.
const QString kPositionName = QStringLiteral("uTBEdit");

// The designed places of the pages' lists; each has its label above it.
const QRect kToolbarsListBounds(5, 12, 224, 217);
// The two lists of this page share their top (16) and height (214), so KeepListsBelowLabels can
// move them together and keep them level.
const QRect kCategoriesListBounds(4, 16, 141, 214);
const QRect kCommandsListBounds(154, 16, 185, 214);

// Where a list designed at bounds lies below labels whose last row is labelBottom: at its
// designed place while the labels end on its top edge or above it (at the designed font the
// label's last row, blank below its letters, meets the list's frame), else just below them,
// with its bottom where it was, in line with the page's buttons.
QRect BelowLabels(const QRect& designed, int labelBottom) {
    // With designed top 16 and height 214, a label ending on row 16 changes nothing. One ending on
    // row 19 moves the top to 20, and since setTop leaves the bottom edge alone, the list shrinks
    // to 210 rows.
    QRect bounds = designed;
    if (labelBottom > designed.top())
        bounds.setTop(labelBottom + 1);
    return bounds;
}

// The default size is that of the button column on the Toolbars page; Close passes its own. The
// parent owns the button, so nothing here deletes it.
QPushButton* Button(QWidget* parent, const QString& text, int x, int y, int w = 100, int h = 23) {
    auto* button = new QPushButton(text, parent);
    button->setGeometry(x, y, w, h);
    return button;
}

// The buddy gets the keyboard focus when the label's & shortcut is pressed. It is passed in ready
// made, which is why the pages build a list before its label.
QLabel* Label(QWidget* parent, const QString& text, int x, int y, QWidget* buddy) {
    auto* label = new QLabel(text, parent);
    label->move(x, y);
    label->adjustSize();
    label->setBuddy(buddy);
    return label;
}

// Base is the colour an item view fills its empty area with. lbTBECommandsDrawItem paints
// unselected rows in the same system colour, so rows and empty space look like one surface.
void ButtonFaceBackground(QWidget* list) {
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, SysColor(SysColour::BtnFace));
    list->setPalette(palette);
}

// A polyline as the drawing rules write it: from the first point through the others, the
// last point itself not drawn.
void Polyline(QImage& image, std::initializer_list<QPoint> points, QRgb colour) {
    // Null until the first point has been seen, as a line needs two ends. The end pixel of one
    // segment is drawn as the start of the next, so only the very last point stays blank.
    const QPoint* previous = nullptr;
    for (const QPoint& p : points) {
        if (previous) {
            QPoint at = *previous;
            // The sign of the distance on each axis. From (12, 0) to (0, 0) the step is (-1, 0)
            // and the pixels x = 12 to 1 are set. Segments must be horizontal, vertical or at 45
            // degrees: with any other slope the walk would pass the end point without meeting it.
            const QPoint step((p.x() > at.x()) - (p.x() < at.x()),
                              (p.y() > at.y()) - (p.y() < at.y()));
            while (at != p) {
                // setPixel is not valid outside the image, so points beyond its edges are stepped
                // over without being drawn.
                if (image.rect().contains(at))
                    image.setPixel(at, colour);
                at += step;
            }
        }
        previous = &p;
    }
}

// The window of a toolbar is freed the way the manager frees its windows: later, when one of
// its own handlers runs.
void FreeWindow(tbToolbar& toolbar) {
    // The toolbar's pointer is cleared first, so nothing reaches the window through the toolbar
    // while it waits to be freed. A toolbar without a window is left as it is, which makes a
    // second call harmless.
    if (TfrmTB* window = toolbar.Window) {
        toolbar.Window = nullptr;
        window->Detach();
        Desktop::Instance().FreeSoon(window);
    }
}

// Nothing of the toolbars' run-time state may point at a command that goes.
void ForgetCommand(tbToolbars& toolbars, const tbCommand* command) {
    // Only addresses are compared, so this works on any command, but it has to run before the
    // command is deleted. The context command is kept in the window rather than in the toolbar,
    // hence the extra test for a window.
    for (tbToolbar* t : toolbars) {
        if (t->HotCommand == command)
            t->HotCommand = nullptr;
        if (t->PressedCommand == command)
            t->PressedCommand = nullptr;
        if (t->EditCommand == command)
            t->EditCommand = nullptr;
        if (t->Window && t->Window->ContextCommand == command)
            t->Window->ContextCommand = nullptr;
    }
}

} // namespace

// --- Building the form

TfrmTBEdit::TfrmTBEdit(TToolbarManager* owner)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_owner(owner) {
    WindowShared::EditForm = this;
    // The form is built first because FormCreate relies on it: the saved place is fitted to the
    // screen with the fixed size set there.
    BuildForm();
    FormCreate();
}

TfrmTBEdit::~TfrmTBEdit() {
    // Cleared only if it still names this dialog, so that the registration of another one made
    // since is kept.
    if (WindowShared::EditForm == this)
        WindowShared::EditForm = nullptr;
    // The property toolbars' manager goes with the dialog; its windows go first.
    delete tbman;
    tbman = nullptr;
}

// Creates the controls at fixed positions. The font is set before there are any labels, so the
// font change it causes reaches changeEvent with null labels; the tests for null there and in
// KeepListsBelowLabels are for that moment.
void TfrmTBEdit::BuildForm() {
    setObjectName(QStringLiteral("frmTBEdit"));
    setWindowTitle(QStringLiteral("Toolbars"));
    QFont font(QStringLiteral("Comic Sans MS"));
    font.setPixelSize(11);
    setFont(font);
    setFixedSize(376, 316);

    btnClose = Button(this, QStringLiteral("Close"), 285, 282, 77, 23);
    connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
    pcTBE = new QTabWidget(this);
    pcTBE->setGeometry(12, 12, 352, 265);
    BuildToolbarsPage();
    BuildCommandsPage();
    pcTBE->setCurrentWidget(tsTBECommands);

    cbShowTips = new QCheckBox(QStringLiteral("Show &Hints"), this);
    cbShowTips->hide();
    cbShowKeys = new QCheckBox(QStringLiteral("Show &Shortcut keys in Hints"), this);
    cbShowKeys->hide();
    // The first placing of the lists, possible only now that both pages have their lists and
    // labels.
    KeepListsBelowLabels();
}

void TfrmTBEdit::BuildToolbarsPage() {
    tsTBEToolbars = new QWidget;
    pcTBE->addTab(tsTBEToolbars, QStringLiteral("Tool&bars"));
    lbTBEToolbars = new TListBox(tsTBEToolbars, 13);
    lbTBEToolbars->setGeometry(kToolbarsListBounds);
    lbTBEToolbars->OnDrawItem = [this](int index, const QRect& r, bool selected, Canvas& c) {
        lbTBEToolbarsDrawItem(index, r, selected, c);
    };
    Label5 = Label(tsTBEToolbars, QStringLiteral("Toolb&ars:"), 5, 0, lbTBEToolbars);
    btnTBETNew = Button(tsTBEToolbars, QStringLiteral("&New..."), 238, 24);
    btnTBETDel = Button(tsTBEToolbars, QStringLiteral("&Delete"), 238, 50);
    // Rename and Properties overlap, and Reset and Clear Toolbars have the very same place. Init
    // shows at most one of each pair: Properties and Clear in designer mode, Rename and perhaps
    // Reset otherwise.
    bTBETBRename = Button(tsTBEToolbars, QStringLiteral("&Rename"), 238, 77);
    bTBETBProperties = Button(tsTBEToolbars, QStringLiteral("&Properties..."), 238, 84);
    btnTBETReset = Button(tsTBEToolbars, QStringLiteral("&Reset..."), 238, 204);
    bTBETBClear = Button(tsTBEToolbars, QStringLiteral("&Clear Toolbars"), 238, 204);

    // This signal also comes when code changes the current row, so the handler can run more often
    // than the user clicks. It works everything out from the list again, so a repeated call gives
    // the same result.
    connect(lbTBEToolbars, &QListWidget::currentRowChanged, this, [this] { lbTBEToolbarsClick(); });
    connect(lbTBEToolbars, &QListWidget::itemDoubleClicked, this,
            [this] { lbTBEToolbarsDblClick(); });
    connect(btnTBETNew, &QPushButton::clicked, this, [this] { btnNewClick(); });
    connect(btnTBETDel, &QPushButton::clicked, this, [this] { btnTBETDelClick(); });
    connect(bTBETBRename, &QPushButton::clicked, this, [this] { bTBETBRenameClick(); });
    connect(bTBETBProperties, &QPushButton::clicked, this, [this] { bTBETBPropertiesClick(); });
    connect(btnTBETReset, &QPushButton::clicked, this, [this] { btnTBETResetClick(); });
    connect(bTBETBClear, &QPushButton::clicked, this, [this] { bTBETBClearClick(); });
}

void TfrmTBEdit::BuildCommandsPage() {
    tsTBECommands = new QWidget;
    pcTBE->addTab(tsTBECommands, QStringLiteral("&Commands"));
    lbTBECats = new TListBox(tsTBECommands, 15);
    lbTBECats->setObjectName(QStringLiteral("lbTBECats"));
    lbTBECats->setGeometry(kCategoriesListBounds);
    ButtonFaceBackground(lbTBECats);
    lbTBECommands = new TCBListbox(tsTBECommands, 18);
    lbTBECommands->setObjectName(QStringLiteral("lbTBECommands"));
    lbTBECommands->setGeometry(kCommandsListBounds);
    lbTBECommands->SetTag(kCommandListTag);
    ButtonFaceBackground(lbTBECommands);
    lbTBECommands->OnDrawItem = [this](int index, const QRect& r, bool selected, Canvas& c) {
        lbTBECommandsDrawItem(index, r, selected, c);
    };
    Label2 = Label(tsTBECommands, QStringLiteral("Cate&gories:"), 4, 0, lbTBECats);
    Label3 = Label(tsTBECommands, QStringLiteral("Comman&ds:"), 156, 0, lbTBECommands);

    // A new category refills the command list, whose own row change then selects a command:
    // lbTBECatsClick leads on to lbTBECommandsClick.
    connect(lbTBECats, &QListWidget::currentRowChanged, this, [this] { lbTBECatsClick(); });
    connect(lbTBECommands, &QListWidget::currentRowChanged, this, [this] { lbTBECommandsClick(); });
    lbTBECats->OnMouseUp = [this](Qt::MouseButton b, const QPoint&) { lbTBECatsMouseUp(b); };
    lbTBECommands->OnMouseUp = [this](Qt::MouseButton b, const QPoint&) {
        lbTBECommandsMouseUp(b);
    };
}

// Draws the two 13 by 13 boxes that lbTBEToolbarsDrawItem puts before a toolbar's name: a frame in
// face, dark and light lines around the window colour, with a black square in the one for shown
// toolbars.
void TfrmTBEdit::DrawCheckGlyphs() {
    const QRgb face = SysColor(SysColour::BtnFace).rgb();
    const QRgb dark = SysColor(SysColour::DarkShadow3D).rgb();
    const QRgb light = SysColor(SysColour::Light3D).rgb();
    const QRgb white = qRgb(255, 255, 255);
    const QRgb inside = SysColor(SysColour::Window).rgb();
    ShownGlyph = Bitmap(13, 13, inside);
    HiddenGlyph = Bitmap(13, 13, inside);
    for (Bitmap* glyph : {&ShownGlyph, &HiddenGlyph}) {
        QImage& image = glyph->MutableImage();
        const bool shown = glyph == &ShownGlyph;
        Polyline(image, {{12, 0}, {0, 0}, {0, 12}}, face);
        Polyline(image, {{1, 11}, {11, 11}, {11, 1}}, face);
        // The dark line of the hidden box is one pixel longer at both ends: it also covers (11, 1)
        // and (1, 10), which keep the window colour in the shown box.
        if (shown)
            Polyline(image, {{10, 1}, {1, 1}, {1, 10}}, dark);
        else
            Polyline(image, {{11, 1}, {1, 1}, {1, 11}}, dark);
        // Drawn last on purpose: it starts at (12, 0), which the first line has already painted in
        // the face colour, and replaces it.
        Polyline(image, {{12, 0}, {12, 12}, {0, 12}}, shown ? white : light);
    }
    // The mark is a filled square of 5 by 5 pixels, columns and rows 3 to 7.
    QImage& shown = ShownGlyph.MutableImage();
    for (int y = 3; y < 8; ++y)
        for (int x = 3; x < 8; ++x)
            shown.setPixel(x, y, qRgb(0, 0, 0));
}

// --- Frame

void TfrmTBEdit::FormCreate() {
    CreateShortcuts();
    WindowShared::Mouse();
    // Lives only until FormClose deletes it, although the dialog itself may stay on hidden;
    // bTBETBRenameClick therefore tests for it.
    RenameDialog = new TdlgRenToolbar(this);
    DrawCheckGlyphs();
    // A place kept from a larger screen, or a smaller scale factor, is pulled onto this one.
    const QRect kept(LoadWindowPos(kPositionName), size());
    // Only the corner is stored. The form's fixed size completes the rectangle that is fitted into
    // the available area.
    move(Desktop::FitInside(kept, Desktop::AvailableArea(kept)));

    // A second manager, for the property toolbars alone. Manager, set by Init, is the one whose
    // toolbars are being edited; the two must not be mixed up.
    tbman = new TToolbarManager(this);
    tbman->setObjectName(QStringLiteral("tbman"));
    tbman->AllowEdit = false;
    tbman->OnCommandSelected = [this](TToolbarManager* sender, QString category, QString command,
                                      QString caption, bool value) {
        tbmanCommandSelected(sender, category, command, caption, value);
    };
    tbman->OnEditChanged = [this](TToolbarManager* sender, QString category, QString command,
                                  QString oldText, QString newText) {
        tbmanEditChanged(sender, category, command, oldText, newText);
    };
    tbman->OnDropdown = [this](TToolbarManager* sender, QString category, QString command,
                               QStringList& values) {
        tbmanDropdown(sender, category, command, values);
    };
    // fromRawData does not copy, so the bytes must outlast the stream. They do: the array is
    // compiled in and lasts as long as the program, while the stream ends with this function.
    MemoryStream definitions(
        QByteArray::fromRawData(reinterpret_cast<const char*>(kCustomiseDefinitions),
                                qsizetype(kCustomiseDefinitionsSize)));
    tbman->ReadCommands(definitions);
    tbman->Loaded();
}

// Points the dialog at a manager's lists, fills both pages from them and puts the toolbars into
// the customising state that FormClose ends. The lists are borrowed and must not be null. A full
// reset calls this again with the new lists.
void TfrmTBEdit::Init(TToolbarManager* manager, tbCategories* categories, tbToolbars* toolbars) {
    Manager = manager;
    Categories = categories;
    Toolbars = toolbars;
    try {
        // Hidden categories are listed in designer mode only. An error here costs no more than the
        // category list: the message is shown and the toolbars are still set up.
        lbTBECats->clear();
        for (const tbCategory* category : *Categories)
            if (DesignerMode() || !category->Hidden)
                lbTBECats->addItem(category->Name);
    } catch (...) {
        ShowMessage(QStringLiteral("Error Setting Category list..."));
    }
    lbTBEToolbars->clear();
    for (tbToolbar* toolbar : *Toolbars) {
        // The window's constructor is not told which toolbar it is for, so the toolbar is named
        // here before any window is made. The slot is cleared once, after the loop, which also
        // covers the toolbars skipped below.
        WindowShared::CreatingToolbar = toolbar;
        // Outside designer mode a toolbar of caption style 0 is left out altogether: it gets no
        // row, no customising flag and no window from here.
        if (!DesignerMode() && toolbar->CaptionStyle == 0)
            continue;
        // A toolbar the user may not close has no row, so this page cannot hide, rename or delete
        // it. It is still customised like the others.
        if (!toolbar->UserCannotClose)
            lbTBEToolbars->addItem(toolbar->Name);
        toolbar->Customising = true;
        if (!toolbar->Window)
            toolbar->Window = new TfrmTB(nullptr, this);
        toolbar->Window->setWindowTitle(toolbar->Name);
        // The two modes copy in opposite directions. In designer mode the stored flag decides
        // whether the window shows; otherwise the flag follows the screen, so a docked toolbar
        // whose window is hidden counts as visible.
        if (DesignerMode())
            toolbar->Window->setVisible(toolbar->Visible);
        else
            toolbar->Visible = toolbar->Window->isVisible() || toolbar->Docked;
    }
    WindowShared::CreatingToolbar = nullptr;
    if (lbTBECats->count() > 0)
        lbTBECats->SetItemIndex(0);
    // Called directly because selecting a row may signal nothing, as when the list is empty. The
    // command list and the selection must be brought up to date in that case too.
    lbTBECatsClick();
    if (!Toolbars->IsEmpty()) {
        RelayoutCustomisedWindows();
        RefreshEditedToolbars();
    }
    if (lbTBEToolbars->count() > 0)
        lbTBEToolbars->SetItemIndex(0);
    lbTBEToolbarsClick();
    bTBETBProperties->setVisible(DesignerMode());
    bTBETBClear->setVisible(DesignerMode());
    bTBETBRename->setVisible(!DesignerMode());
    // A host that keeps its users' definitions lets them go back to the stored ones.
    btnTBETReset->setVisible(!DesignerMode() && Manager && Manager->KeepsUserDefinitions());
}

// A window whose toolbar has no title caption grows a caption strip while it is customised (and
// loses it again after): it is laid out again so that no row is cut off.
void TfrmTBEdit::RelayoutCustomisedWindows() {
    // Style 2 and docked toolbars are passed over. The call has to come after the customising
    // flags have changed, as in Init and FormClose, for the strip depends on them.
    if (!Toolbars)
        return;
    for (tbToolbar* toolbar : *Toolbars)
        if (toolbar->Window && toolbar->CaptionStyle != 2 && !toolbar->Docked)
            toolbar->Window->Relayout();
}

void TfrmTBEdit::RefreshEditedToolbars() {
    try {
        // The manager is taken from the first toolbar whose window has one. If there is none, or
        // it is not a TToolbarManager and the cast gives null, the manager that opened the dialog
        // is used. Errors are swallowed, so a failed refresh does not stop the edit or the closing
        // that asked for it.
        TToolbarManager* owner = nullptr;
        for (const tbToolbar* toolbar : *Toolbars)
            if (toolbar->Window && toolbar->Window->Manager()) {
                owner = dynamic_cast<TToolbarManager*>(toolbar->Window->Manager());
                break;
            }
        if (!owner)
            owner = m_owner;
        if (owner)
            owner->RefreshToolbars();
    } catch (...) {
    }
}

void TfrmTBEdit::btnCloseClick() {
    close();
}

void TfrmTBEdit::closeEvent(QCloseEvent* event) {
    // Guards against a second close arriving while FormClose is at work, for instance from a
    // message it shows; the inner one skips the clean-up.
    if (!m_closing) {
        m_closing = true;
        FormClose();
        m_closing = false;
    }
    event->accept();
    // Hiding here runs hideEvent, and so FormHide, before the host's window is activated below.
    // FormClose has already finished by then.
    hide();
    // The dialog has no owner, so nothing hands the keyboard back as it goes: without a window
    // manager to do it, the application would be left without an active window and its
    // floating toolbars would hide as for a switch to another program.
    if (Desktop::Instance().IsRealDisplay() && Manager)
        if (QWidget* host = Manager->HostForm(); host && host->isVisible())
            host->activateWindow();
}

// Escape closes the dialog the way its close button does.
void TfrmTBEdit::reject() {
    // Going through close() makes FormClose run. This cannot go round in circles, because
    // closeEvent here does not call QDialog's version, which would itself call reject().
    close();
}

// Undoes what Init set up and saves the place. A dialog that was never given toolbars stops after
// dropping the rename dialog.
void TfrmTBEdit::FormClose() {
    try {
        ShortcutNames.reset();
    } catch (...) {
        ShowMessage(QStringLiteral("Error closing frmTBEdit... hah!"));
    }
    // The dialog stays (hidden) until the next opener or the last manager frees it.
    SaveWindowPos(kPositionName, x(), y());
    try {
        delete RenameDialog;
        RenameDialog = nullptr;
        if (!Toolbars)
            return;
        if (DesignerMode()) {
            // In designer mode the toolbars keep no window after the dialog closes, so all of them
            // are freed and the designer is told of the change.
            for (tbToolbar* toolbar : *Toolbars) {
                toolbar->Customising = false;
                FreeWindow(*toolbar);
            }
            Designer->Modified();
        } else {
            // All the flags are cleared before the first relayout, as the windows must be measured
            // without the strip they had while customised. The windows themselves stay with the
            // host.
            for (tbToolbar* toolbar : *Toolbars)
                toolbar->Customising = false;
            if (!Toolbars->IsEmpty()) {
                RelayoutCustomisedWindows();
                RefreshEditedToolbars();
            }
        }
    } catch (...) {
        ShowMessage(QStringLiteral("Error closing frmTBEdit... hah!"));
    }
}

void TfrmTBEdit::hideEvent(QHideEvent* event) {
    // This also runs when the dialog is hidden without being closed, so the property toolbars go
    // with it then too.
    QDialog::hideEvent(event);
    FormHide();
}

// The host's font replaces the form's: the labels take the size of their texts again, and the
// lists make room for them.
void TfrmTBEdit::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        for (QLabel* label : {Label5, Label2, Label3})
            if (label)
                label->adjustSize();
        KeepListsBelowLabels();
    }
}

// A font taller than the one designed for makes a label reach down over its list's top edge.
// The list then starts below it; the two lists of the Commands page stay in line.
void TfrmTBEdit::KeepListsBelowLabels() {
    // The lists are made before their labels, so once all three labels exist the lists do as well.
    if (!Label5 || !Label2 || !Label3)
        return;
    lbTBEToolbars->setGeometry(BelowLabels(kToolbarsListBounds, Label5->geometry().bottom()));
    // The lower of the two labels decides for both lists. If they end on rows 16 and 19, both
    // lists start on row 20.
    const int commandLabels = std::max(Label2->geometry().bottom(), Label3->geometry().bottom());
    lbTBECats->setGeometry(BelowLabels(kCategoriesListBounds, commandLabels));
    lbTBECommands->setGeometry(BelowLabels(kCommandsListBounds, commandLabels));
}

void TfrmTBEdit::FormHide() {
    // Until FormCreate has made the manager there are no property toolbars to hide.
    if (!tbman)
        return;
    for (tbToolbar* toolbar : *tbman->Toolbars) {
        if (toolbar->Window)
            toolbar->Window->hide();
        toolbar->Visible = false;
    }
}

// --- Toolbars page

void TfrmTBEdit::lbTBEToolbarsDrawItem(int index, const QRect& r, bool, Canvas& canvas) {
    QPainter& p = *canvas.Painter();
    // Only the part right of the glyph is filled: 13 columns of glyph and 2 of space make the 15.
    // The brush is the one the painter arrives with, so the selected flag is not needed here.
    p.fillRect(RectLTRB(r.left() + 15, r.top(), RightOf(r), BottomOf(r)), p.brush());
    const QString text = lbTBEToolbars->ItemText(index);
    // The state is looked up by name at each drawing and is not kept in the row. Code that shows
    // or hides a toolbar therefore has to have the list repainted for the box to change.
    bool shown = false;
    if (Toolbars)
        for (const tbToolbar* toolbar : *Toolbars)
            if (toolbar->Name == text && toolbar->Visible)
                shown = true;
    p.drawImage(r.topLeft(), (shown ? ShownGlyph : HiddenGlyph).Image());
    DrawPlainText(canvas, RectLTRB(r.left() + 15, r.top(), RightOf(r), BottomOf(r)), text);
}

void TfrmTBEdit::lbTBEToolbarsClick() {
    // Finds the selected toolbar again from the row's text. The result may be null, and then the
    // buttons that need a toolbar are disabled; the property toolbar is updated in both cases.
    SelToolbar = nullptr;
    if (Toolbars && lbTBEToolbars->ItemIndex() >= 0)
        SelToolbar = Toolbars->FindByName(lbTBEToolbars->SelectedText());
    const bool selected = SelToolbar != nullptr;
    btnTBETDel->setEnabled(selected);
    bTBETBRename->setEnabled(selected);
    bTBETBProperties->setEnabled(selected);
    UpdateToolbarProperties();
}

void TfrmTBEdit::ToggleShown(tbToolbar& toolbar) {
    // Three states are told apart in this order: a window on screen is hidden, a docked toolbar is
    // taken out of its dock, and one that is neither is shown. Visible is set in all three, since
    // the list draws its box from it.
    if (toolbar.Window && toolbar.Window->isVisible()) {
        toolbar.Window->hide();
        toolbar.Visible = false;
    } else if (toolbar.Docked) {
        if (Manager)
            Manager->UndockToolbar(toolbar.Name);
        toolbar.Visible = false;
    } else {
        if (toolbar.Window)
            toolbar.Window->show();
        toolbar.Visible = true;
    }
}

void TfrmTBEdit::lbTBEToolbarsDblClick() {
    if (!Toolbars || lbTBEToolbars->ItemIndex() < 0)
        return;
    const QString name = lbTBEToolbars->SelectedText();
    for (tbToolbar* toolbar : *Toolbars)
        if (toolbar->Name == name)
            ToggleShown(*toolbar);
    // The rows' texts have not changed, so the list would not repaint by itself and would keep
    // showing the old boxes.
    lbTBEToolbars->viewport()->update();
}

void TfrmTBEdit::btnNewClick() {
    if (!Toolbars)
        return;
    // Owned here until Toolbars takes it over below, so an error on the way does not leak it.
    auto toolbar = std::make_unique<tbToolbar>();
    toolbar->Customising = true;
    // The function answers whether a name is taken. Names have to differ because this page finds a
    // toolbar by the text of its row.
    toolbar->Name = UniqueName(QStringLiteral("New Toolbar"), [this](const QString& name) {
        return Toolbars->FindByName(name) != nullptr;
    });
    toolbar->Groups->Clear();
    toolbar->ComputeLayouts(Canvas(font()));

    WindowShared::CreatingToolbar = toolbar.get();
    // With a manager at run time the new window belongs to that manager; in designer mode, or
    // without one, it belongs to the dialog.
    TfrmTB* window = DesignerMode() || !Manager ? new TfrmTB(nullptr, this) : new TfrmTB(Manager);
    WindowShared::CreatingToolbar = nullptr;
    toolbar->Window = window;
    const QSize screen = Desktop::Instance().ScreenSize();
    // The top left corner goes to the middle of the screen: (960, 540) on one of 1920 by 1080.
    window->MoveTo(screen.width() / 2, screen.height() / 2);
    window->setWindowTitle(toolbar->Name);
    window->show();
    toolbar->Visible = true;

    // Copied now because the pointer is empty once release() has handed the toolbar over.
    const QString name = toolbar->Name;
    Toolbars->Add(toolbar.release());
    lbTBEToolbars->addItem(name);
    lbTBEToolbars->SetItemIndex(lbTBEToolbars->count() - 1);
    lbTBEToolbarsClick();
}

void TfrmTBEdit::btnTBETDelClick() {
    const int index = lbTBEToolbars->ItemIndex();
    if (index < 0 || !Toolbars)
        return;
    const QString name = lbTBEToolbars->SelectedText();
    if (tbToolbar* toolbar = Toolbars->FindByName(name)) {
        // Taken off the screen first, while the toolbar can still be found by name: undocking goes
        // by that name.
        if (toolbar->Window && toolbar->Window->isVisible())
            toolbar->Window->hide();
        else if (toolbar->Docked && Manager)
            Manager->UndockToolbar(name);
        toolbar->Visible = false;
        // This only takes the entry out of the list; the object is still used below and deleted
        // there. Its window has to go before it.
        Toolbars->Delete(Toolbars->IndexOf(toolbar));
        if (SelToolbar == toolbar)
            SelToolbar = nullptr;
        FreeWindow(*toolbar);
        delete toolbar;
    }
    // takeItem hands the row to the caller, who must delete it. The row goes even if no toolbar of
    // that name was found.
    delete lbTBEToolbars->takeItem(index);
    if (lbTBEToolbars->count() > 0)
        lbTBEToolbars->SetItemIndex(0);
    lbTBEToolbarsClick();
}

void TfrmTBEdit::bTBETBRenameClick() {
    if (!Toolbars || !RenameDialog)
        return;
    const QString oldName = lbTBEToolbars->SelectedText();
    tbToolbar* toolbar = Toolbars->FindByName(oldName);
    if (!toolbar)
        return;
    RenameDialog->lbl->setText(QStringLiteral("&Toolbar:"));
    RenameDialog->lbl->adjustSize();
    RenameDialog->edt->setText(oldName);
    if (ExecModal(*RenameDialog) != QDialog::Accepted)
        return;
    const QString newName = RenameDialog->edt->text();
    // An unchanged name ends here without a message. Further down, the search for the name would
    // find this very toolbar and report it as taken.
    if (newName == oldName)
        return;
    if (newName.isEmpty()) {
        ShowMessage(QString::fromLatin1(kToolbarNeedsAName));
        return;
    }
    if (Toolbars->FindByName(newName)) {
        ShowMessage(QStringLiteral("Sorry, this toolbar name is already in use..."));
        return;
    }
    // Commands that open a toolbar refer to it by name, so those links are changed together with
    // the name; otherwise they would go on naming a toolbar that no longer exists.
    RenameSubToolbarLinks(*Categories, oldName, newName);
    toolbar->Name = newName;
    if (QListWidgetItem* item = lbTBEToolbars->currentItem())
        item->setText(newName);
    lbTBEToolbars->viewport()->update();
    if (toolbar->Window) {
        toolbar->Window->setWindowTitle(newName);
        toolbar->Window->RepaintToolbar();
    }
    UpdateToolbarProperties();
}

void TfrmTBEdit::bTBETBPropertiesClick() {
    const QPoint cursor = Desktop::Instance().CursorPos();
    // Opens one pixel right of and below the cursor: with the cursor at (400, 300) it is asked for
    // at (401, 301).
    tbman->ShowToolbarAt(QStringLiteral("Toolbar Properties"), cursor.x() + 1, cursor.y() + 1, 1,
                         nullptr);
}

// The toolbars' windows go first: a window must never outlive the toolbar it shows.
void TfrmTBEdit::bTBETBClearClick() {
    if (!Toolbars)
        return;
    for (tbToolbar* toolbar : *Toolbars)
        FreeWindow(*toolbar);
    // Dropped before the toolbars are cleared, so that it does not point at one that is gone. The
    // click handler at the end then disables the buttons.
    SelToolbar = nullptr;
    Toolbars->ClearToolbars();
    lbTBEToolbars->clear();
    lbTBEToolbarsClick();
}

void TfrmTBEdit::btnTBETResetClick() {
    if (!Manager)
        return;
    // A manager that keeps no user definitions resets its toolbars without a question, and the
    // dialog goes on with the lists it has. The other way replaces the lists and asks first.
    if (!Manager->KeepsUserDefinitions()) {
        Manager->ResetToolbars();
        KeepInFront();
        return;
    }
    if (!AskYesNo(QStringLiteral("Reset all toolbars and commands to their defaults?"),
                  QStringLiteral("Toolbars")))
        return;
    // The lists the dialog shows are made anew: it starts again on the defaults.
    TToolbarManager* manager = Manager;
    // These point into the lists that are about to be replaced, so they are cleared before the
    // reset. Init chooses a new selection from the new lists.
    SelCommand = nullptr;
    SelCategory = nullptr;
    SelToolbar = nullptr;
    if (manager->ResetToDefaults())
        Init(manager, manager->Categories.get(), manager->Toolbars.get());
    KeepInFront();
}

// Windows made anew go on top of the windows already shown, the dialog among them: the dialog
// the user is working in is put back in front of them.
void TfrmTBEdit::KeepInFront() {
    if (isVisible() && Desktop::Instance().IsRealDisplay())
        raise();
}

// --- Commands page

void TfrmTBEdit::lbTBECatsClick() {
    lbTBECommands->clear();
    SelCategory = nullptr;
    SelCommand = nullptr;
    if (Categories && lbTBECats->ItemIndex() >= 0)
        SelCategory = FindCategory(*Categories, lbTBECats->SelectedText());
    // Called with or without a category, so the property toolbar does not go on showing the one
    // selected before.
    UpdateCategoryProperties();
    if (SelCategory) {
        // Holds back row changes while the list is being filled. It ends with this block, so
        // selecting the first row below is signalled again.
        const QSignalBlocker blocker(lbTBECommands);
        for (const tbCommand* command : *SelCategory)
            lbTBECommands->addItem(command->Caption);
    }
    if (lbTBECommands->count() > 0)
        lbTBECommands->SetItemIndex(0);
    // Needed for an empty category above all: no row gets selected, yet the command's properties
    // must still be cleared.
    lbTBECommandsClick();
}

void TfrmTBEdit::lbTBECommandsClick() {
    SelCommand = nullptr;
    if (SelCategory && lbTBECommands->ItemIndex() >= 0) {
        // Commands are matched by their full caption, & included, and the first match wins. If a
        // category holds a caption twice, the second command cannot be selected here.
        const QString caption = lbTBECommands->SelectedText();
        for (tbCommand* command : *SelCategory)
            if (command->Caption == caption) {
                SelCommand = command;
                break;
            }
    }
    UpdateCommandProperties();
}

void TfrmTBEdit::lbTBECommandsDrawItem(int index, const QRect& r, bool selected, Canvas& canvas) {
    QPainter& p = *canvas.Painter();
    const QColor brush = selected ? SysColor(SysColour::Highlight) : SysColor(SysColour::BtnFace);
    const QString caption = lbTBECommands->ItemText(index);
    const tbCommand* command = nullptr;
    if (SelCategory)
        for (const tbCommand* c : *SelCategory)
            if (c->Caption == caption) {
                command = c;
                break;
            }
    // A row without a matching command, as may happen while the category is changing, is left
    // unpainted.
    if (!command)
        return;
    p.fillRect(r, brush);
    const int h = lbTBECommands->ItemHeight();
    DrawGlyph(command->bmap.get(), canvas, QRect(r.left(), r.top(), h, h), h, brush,
              GlyphState::Enabled);
    p.setBrush(brush);
    // The lookup above needs the & of the caption, the display does not: "&New" is drawn as "New".
    const QString text = RemoveChar(command->Caption, QLatin1Char('&'));
    DrawPlainText(canvas, RectLTRB(r.left() + 25, r.top(), RightOf(r), BottomOf(r)), text);
    if (command->IsEdit) {
        // The edit field starts 3 pixels after the text. With the row at 0 and a text 40 wide, x
        // is 68, and an EditWidth of 50 ends the field at 118.
        const int x = r.left() + 25 + CaptionTextWidth(canvas, text) + 3;
        p.fillRect(RectLTRB(x, r.top() + 2, x + command->EditWidth, BottomOf(r) - 2),
                   SysColor(SysColour::Light3D));
    }
}

void TfrmTBEdit::NewCategory() {
    if (!Categories)
        return;
    auto* category = new tbCategory;
    category->Name = UniqueName(QStringLiteral("New Category"), [this](const QString& name) {
        return FindCategory(*Categories, name) != nullptr;
    });
    // From here the category belongs to the list. The pointer stays good, so the name can still be
    // read for the new row.
    Categories->Add(category);
    lbTBECats->addItem(category->Name);
    lbTBECats->SetItemIndex(lbTBECats->count() - 1);
    lbTBECatsClick();
}

void TfrmTBEdit::DeleteCategory() {
    // Kept in a local because removing the row below selects another category, and SelCategory
    // then changes with it.
    tbCategory* category = SelCategory;
    if (!category || !Categories)
        return;
    // The number of passes is fixed at the start, so a deletion that throws cannot make this run
    // for ever. With three commands, the first row is selected and deleted three times.
    for (int pass = category->Count(); pass > 0; --pass) {
        try {
            lbTBECommands->SetItemIndex(0);
            lbTBECommandsClick();
            DelCommand();
        } catch (...) {
        }
    }
    const int index = lbTBECats->ItemIndex();
    if (index >= 0)
        delete lbTBECats->takeItem(index);
    if (lbTBECats->count() > 0)
        lbTBECats->SetItemIndex(0);
    const int at = Categories->IndexOf(category);
    if (at >= 0) {
        // Commands the list did not show (a caption it held twice) still leave every toolbar.
        for (const tbCommand* command : *category) {
            // Before the category goes, its remaining commands are taken out of the toolbars'
            // run-time state and groups. Only toolbars that lost an item and have a window are
            // laid out again.
            ForgetCommand(*Toolbars, command);
            for (tbToolbar* toolbar : *Toolbars)
                if (RemoveEveryOccurrence(*toolbar->Groups, command) > 0 && toolbar->Window)
                    toolbar->Window->Relayout();
        }
        Categories->Delete(at);
        delete category;
    }
    SelCategory = nullptr;
    lbTBECatsClick();
}

void TfrmTBEdit::NewCommand() {
    tbCategory* category = SelCategory;
    if (!category)
        return;
    // The caption must be new within the category because the list finds commands by it. The test
    // is turned round, as UniqueName asks whether a name is taken.
    const QString caption = UniqueName(QStringLiteral("New Command"),
                                       [this](const QString& c) { return !IsCaptionFree(c); });
    tbCommand* command = category->AddCommand();
    command->Caption = caption;
    command->bmap = std::make_unique<TBm>(1, 19);
    lbTBECommands->addItem(caption);
    lbTBECommands->SetItemIndex(lbTBECommands->count() - 1);
    lbTBECommandsClick();
}

bool TfrmTBEdit::IsCaptionFree(const QString& Caption) {
    try {
        // The orrery:: is needed: without it the name would mean this method and not the function
        // it calls.
        return orrery::IsCaptionFree(SelCategory, Caption);
    } catch (...) {
        ShowMessage(QStringLiteral("Error checking command Caption uniqueness..."));
        // After an error the caption counts as free, which also lets the search for a new caption
        // in NewCommand come to an end.
        return true;
    }
}

void TfrmTBEdit::DelCommand() {
    // Kept in a local: removing the row moves the selection, and lbTBECommandsClick then sets
    // SelCommand to a different command. Deleting through SelCommand would hit the wrong one.
    tbCommand* command = SelCommand;
    if (!command || !SelCategory)
        return;
    if (Toolbars) {
        // The toolbars let go of the command first, then the list and the category, and only then
        // is it deleted, so none of them is left pointing at freed memory.
        ForgetCommand(*Toolbars, command);
        for (tbToolbar* toolbar : *Toolbars)
            if (RemoveEveryOccurrence(*toolbar->Groups, command) > 0 && toolbar->Window)
                toolbar->Window->Relayout();
    }
    const int index = lbTBECommands->ItemIndex();
    if (index >= 0)
        delete lbTBECommands->takeItem(index);
    if (lbTBECommands->count() > 0)
        lbTBECommands->SetItemIndex(0);
    const int at = SelCategory->IndexOf(command);
    if (at >= 0) {
        SelCategory->Delete(at);
        delete command;
    }
    SelCommand = nullptr;
    // Selects again from the row now current, or nothing if the category is empty, and updates the
    // property toolbar to match.
    lbTBECommandsClick();
    RefreshEditedToolbars();
}

void TfrmTBEdit::lbTBECatsMouseUp(Qt::MouseButton button) {
    if (DesignerMode() && button == Qt::RightButton)
        tbman->PopupToolbar(QStringLiteral("Category Properties"), true);
}

void TfrmTBEdit::lbTBECommandsMouseUp(Qt::MouseButton button) {
    if (DesignerMode() && button == Qt::RightButton)
        tbman->PopupToolbar(QStringLiteral("Command Properties"), true);
}

// --- As EditForm

ToolbarWindowOwner* TfrmTBEdit::EditedManager() const {
    // The manager being edited, which Init sets, and not tbman, which serves the property
    // toolbars.
    return Manager;
}

QList<tbCommand*> TfrmTBEdit::CurrentCommands() const {
    // The commands come in the category's order, the order the list is filled in. They are
    // borrowed pointers, valid only until a command is deleted; with no category selected the
    // result is empty.
    QList<tbCommand*> commands;
    if (SelCategory)
        for (tbCommand* command : *SelCategory)
            commands.append(command);
    return commands;
}

void TfrmTBEdit::SelectCategoryForDrag(const QString& categoryName) {
    lbTBECats->SetItemIndex(lbTBECats->IndexOfText(categoryName));
    // Called directly so that the command list is filled even if the row did not change. The
    // category has to be selected before SelectCommandForDrag, which searches only the commands
    // listed now.
    lbTBECatsClick();
}

void TfrmTBEdit::SelectCommandForDrag(const QString& caption) {
    lbTBECommands->SetItemIndex(lbTBECommands->IndexOfText(caption));
    lbTBECommandsClick();
}

void TfrmTBEdit::BeginCommandListDrag() {
    lbTBECommands->BeginDrag();
}

} // namespace orrery
