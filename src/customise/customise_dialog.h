#pragma once

// TfrmTBEdit: the Customise dialog. It edits one manager's catalogue and toolbars in place
// while the toolbars stay live on the screen.
//
//   Frame           creation (FormCreate), Init, closing, the remembered position
//   Toolbars page   new, delete, rename, show and hide toolbars; the list with its check marks
//   Commands page   categories and commands: new, delete, the owner-drawn command list, which
//                   is also where commands are dragged from onto toolbars
//   Property        the toolbars of the dialog's own manager tbman ("Command Properties",
//   toolbars        "Category Properties", "Toolbar Properties"): their state follows the
//                   selection, and their commands and edit fields edit what is selected
//                   (customise_properties.cpp)
//
// Modes: application mode (what every opener of a running program makes) and designer mode,
// entered when a design-time host attaches its form designer (Designer): hidden categories and
// pop-up menus are listed, the property toolbars pop up, the Properties and Clear Toolbars
// buttons show, and closing tells the designer that the definitions were modified.
//
// There is one dialog at a time (WindowShared::EditForm); the dialog sets it when it is made
// and clears it when it goes.

#include "manager/toolbar_manager.h"
#include "platform/bitmap.h"
#include "window/customise_form.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace orrery {

class Canvas;
class TCBListbox;
class TListBox;
class TToolbarManager;
class TdlgRenToolbar;

// Shown when a toolbar would be renamed to nothing: an empty name finds no toolbar, and as a
// sub-toolbar name it means "none", so no command could link to it.
inline constexpr char kToolbarNeedsAName[] = "Sorry, a toolbar needs a name...";
class tbCategories;
class tbCategory;
class tbCommand;
class tbToolbar;
class tbToolbars;

// What the dialog needs of a design-time host's form designer.
class FormDesigner {
public:
    virtual ~FormDesigner();
    // The designed definitions were changed.
    virtual void Modified() = 0;
};

class TfrmTBEdit : public QDialog, public CustomiseForm {
    Q_OBJECT
public:
    // owner: none in application mode; in designer mode the manager being designed (its
    // toolbars' windows are then the dialog's, and it repaints them).
    explicit TfrmTBEdit(TToolbarManager* owner = nullptr);
    ~TfrmTBEdit() override;

    // --- Components, named as the form names them.
    QPushButton* btnClose = nullptr;
    QTabWidget* pcTBE = nullptr;
    QWidget* tsTBEToolbars = nullptr;
    QWidget* tsTBECommands = nullptr;
    QLabel* Label5 = nullptr;
    TListBox* lbTBEToolbars = nullptr;
    QPushButton* btnTBETNew = nullptr;
    QPushButton* btnTBETDel = nullptr;
    QPushButton* bTBETBRename = nullptr;
    QPushButton* bTBETBProperties = nullptr;
    QPushButton* btnTBETReset = nullptr;
    QPushButton* bTBETBClear = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    TListBox* lbTBECats = nullptr;
    TCBListbox* lbTBECommands = nullptr;
    QCheckBox* cbShowTips = nullptr;
    QCheckBox* cbShowKeys = nullptr;
    TToolbarManager* tbman = nullptr;

    // --- Members.
    tbCategories* Categories = nullptr; // the edited catalogue, not owned
    tbToolbars* Toolbars = nullptr;     // the edited toolbars, not owned
    Bitmap ShownGlyph;
    Bitmap HiddenGlyph;
    tbCommand* SelCommand = nullptr;
    FormDesigner* Designer = nullptr;
    tbCategory* SelCategory = nullptr;
    tbToolbar* SelToolbar = nullptr;
    TToolbarManager* Manager = nullptr;
    std::unique_ptr<QStringList> ShortcutNames;
    TdlgRenToolbar* RenameDialog = nullptr;

    bool DesignerMode() const { return Designer != nullptr; }
    TToolbarManager* Owner() const { return m_owner; }

    // --- Frame and Toolbars page.
    void Init(TToolbarManager* manager, tbCategories* categories, tbToolbars* toolbars);
    void RefreshEditedToolbars();
    void FormCreate();
    void FormClose();
    void FormHide();
    void btnCloseClick();
    void btnNewClick();
    void btnTBETDelClick();
    void bTBETBRenameClick();
    void bTBETBPropertiesClick();
    void bTBETBClearClick();
    void btnTBETResetClick();
    void lbTBEToolbarsClick();
    void lbTBEToolbarsDblClick();
    void lbTBEToolbarsDrawItem(int index, const QRect& rect, bool selected, Canvas& canvas);

    // --- Commands page.
    void lbTBECatsClick();
    void lbTBECatsMouseUp(Qt::MouseButton button);
    void lbTBECommandsClick();
    void lbTBECommandsDrawItem(int index, const QRect& rect, bool selected, Canvas& canvas);
    void lbTBECommandsMouseUp(Qt::MouseButton button);
    void NewCategory();
    void DeleteCategory();
    void NewCommand();
    void DelCommand();
    bool IsCaptionFree(const QString& Caption);

    // --- Property toolbars.
    void tbmanCommandSelected(TToolbarManager* Sender, const QString& strCategory,
                              const QString& strCommand, const QString& strCaption, bool flgValue);
    void tbmanEditChanged(TToolbarManager* Sender, const QString& strCategory,
                          const QString& strCommand, const QString& strOldText,
                          const QString& strNewText);
    void tbmanDropdown(TToolbarManager* Sender, const QString& strCategory,
                       const QString& strCommand, QStringList& slValues);
    // "Button" or "Edit": which of the Command Properties apply to the selected command.
    void SetEnabledStates(const QString& Kind);
    void CreateShortcuts();

    // CustomiseForm
    QWidget* Form() override { return this; }
    ToolbarWindowOwner* EditedManager() const override;
    QList<tbCommand*> CurrentCommands() const override;
    void SelectCategoryForDrag(const QString& categoryName) override;
    void SelectCommandForDrag(const QString& caption) override;
    void BeginCommandListDrag() override;

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildForm();
    void BuildToolbarsPage();
    void BuildCommandsPage();
    // Each list starts below its label, whatever the font.
    void KeepListsBelowLabels();
    void DrawCheckGlyphs();
    void UpdateToolbarProperties();
    void UpdateCategoryProperties();
    void UpdateCommandProperties();
    // Raises the shown dialog above the toolbar windows that were just made (real display).
    void KeepInFront();
    // The edited toolbar list shows or hides toolbar (double click).
    void ToggleShown(tbToolbar& toolbar);
    // Resizes every edited toolbar's window whose caption strip changed with customising.
    void RelayoutCustomisedWindows();
    void CommandMenuSelected(const QString& command, bool value);
    void ToolbarMenuSelected(const QString& command, bool value);
    bool ChooseGlyphFile(QString& fileName);

    QPointer<TToolbarManager> m_owner;
    bool m_closing = false;
};

} // namespace orrery
