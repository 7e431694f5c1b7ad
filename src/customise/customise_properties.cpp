// The Customise dialog's property toolbars: the toolbars "Command Properties", "Category
// Properties" and "Toolbar Properties" of its own manager tbman, whose toggles and edit fields
// edit the selected command, category and toolbar.
//
//   State              the three toolbars follow the selection
//   Chosen commands    tbmanCommandSelected: buttons and toggles
//   Edited fields      tbmanEditChanged: names, captions, hint, shortcut, widths
//   Drop-down lists    tbmanDropdown: the shortcut names

#include "customise/customise_dialog.h"

#include "customise/lists.h"
#include "customise/modal.h"
#include "manager/toolbar_manager.h"
#include "model/edits.h"
#include "model/shortcut_conflicts.h"
#include "platform/error.h"
#include "platform/messagebox.h"
#include "platform/shortcut.h"
#include "window/toolbar_window.h"

#include <QFile>
#include <QFileDialog>

namespace orrery {
namespace {

// tbman finds its toolbars by these names, so they must stay equal to the names the toolbars carry
// in the dialog's own manager.
const QString kCommandProperties = QStringLiteral("Command Properties");
const QString kCategoryProperties = QStringLiteral("Category Properties");
const QString kToolbarProperties = QStringLiteral("Toolbar Properties");
// Stands for "no shortcut" twice: as the text of the Shortcut field and as the first entry of its
// drop-down list. A chosen entry goes back through TextToShortCut, so the text must not be one
// that names a key.
const QString kNone = QStringLiteral("(None)");

// A shortcut without a text shows as "(None)", so the field never looks empty and matches an entry
// of the list that CreateShortcuts builds.
QString ShortcutText(TShortCut shortcut) {
    const QString text = ShortCutToText(shortcut);
    return text.isEmpty() ? kNone : text;
}

// A glyph file as a command keeps it: a square becomes a strip with its disabled image.
std::unique_ptr<TBm> GlyphFrom(const Bitmap& bitmap) {
    const int w = bitmap.Width();
    const int h = bitmap.Height();
    // A bitmap that is not square counts as a finished strip and is copied as it is: 32 by 16
    // stays 32 by 16.
    if (w != h)
        return std::make_unique<TBm>(bitmap);
    // A 16 by 16 bitmap gives a strip 32 wide and 16 high, with room for the glyph and its
    // disabled image side by side.
    auto strip = std::make_unique<TBm>(2 * h, h);
    MakeDisabledGlyph(bitmap, *strip);
    return strip;
}

} // namespace

// --- State

void TfrmTBEdit::CreateShortcuts() {
    // Replaces an earlier list with a new one of 83 entries: "(None)", 26 letters with Ctrl, 48
    // function keys and 8 editing keys. tbmanDropdown hands out nothing until this has run.
    ShortcutNames = std::make_unique<QStringList>();
    QStringList& names = *ShortcutNames;
    names << kNone;
    for (char c = 'A'; c <= 'Z'; ++c)
        names << QStringLiteral("Ctrl+") + QLatin1Char(c);
    // The empty prefix comes first, so plain F1 to F12 lead, followed by the same twelve keys
    // under each modifier. tbmanEditChanged parses the chosen text, so the spelling has to remain
    // one that TextToShortCut reads.
    for (const QString& prefix : {QString(), QStringLiteral("Ctrl+"), QStringLiteral("Shift+"),
                                  QStringLiteral("Shift+Ctrl+")})
        for (int f = 1; f <= 12; ++f)
            names << prefix + QStringLiteral("F") + QString::number(f);
    names << QStringLiteral("Ins") << QStringLiteral("Shift+Ins") << QStringLiteral("Ctrl+Ins")
          << QStringLiteral("Del") << QStringLiteral("Shift+Del") << QStringLiteral("Ctrl+Del")
          << QStringLiteral("Alt+BkSp") << QStringLiteral("Shift+Alt+BkSp");
}

// Kind is compared with "Button" only; any other text gives the edit field's set. The method
// enables commands without looking at SelCommand, so call it only while a command is selected.
void TfrmTBEdit::SetEnabledStates(const QString& Kind) {
    const bool button = Kind == QLatin1String("Button");
    for (const char* name :
         {"CommandToggle", "CommandBitmap", "CommandGroupName", "CommandSubToolbar", "Shortcut"})
        tbman->SetCommandEnabled(QLatin1String(name), button);
    for (const char* name : {"CommandDDSelect", "CommandEditWidth", "ReadOnly"})
        tbman->SetCommandEnabled(QLatin1String(name), !button);
    // A caption and a drop-down arrow apply to both kinds, so these two are enabled whatever Kind
    // is.
    tbman->SetCommandEnabled(QStringLiteral("CommandShowCaption"), true);
    tbman->SetCommandEnabled(QStringLiteral("CommandDDArrow"), true);
    tbman->RefreshToolbar(kCommandProperties);
}

// Works in two passes: the loop switches the whole group by whether there is a selection, then
// SetEnabledStates takes away what does not fit the command's kind. Without a selection the fields
// are disabled but their texts are not cleared.
void TfrmTBEdit::UpdateCommandProperties() {
    const bool selected = SelCommand != nullptr;
    for (const char* name :
         {"CommandDel", "CommandCaption", "CommandCommand", "CommandButton", "CommandEdit",
          "CommandShowCaption", "CommandToggle", "CommandGroupName", "CommandDDArrow",
          "CommandDDSelect", "CommandSubToolbar", "CommandBitmap", "CommandEditWidth", "Hint",
          "Shortcut", "ReadOnly"})
        tbman->SetCommandEnabled(QLatin1String(name), selected);
    if (const tbCommand* c = SelCommand) {
        // Has to follow the loop, which enables the properties of both kinds. For an edit field
        // this switches CommandBitmap and Shortcut off again, for a button CommandEditWidth and
        // ReadOnly.
        SetEnabledStates(c->IsEdit ? QStringLiteral("Edit") : QStringLiteral("Button"));
        tbman->SetCommandText(QStringLiteral("Hint"), c->Hint);
        tbman->SetCommandText(QStringLiteral("Shortcut"), ShortcutText(c->ShortCut));
        tbman->SetCommandText(QStringLiteral("CommandCaption"), c->Caption);
        tbman->SetCommandText(QStringLiteral("CommandCommand"), c->Name);
        tbman->SetCommandText(QStringLiteral("CommandGroupName"), c->GroupName);
        tbman->SetCommandText(QStringLiteral("CommandSubToolbar"), c->SubToolbar);
        tbman->SetCommandText(QStringLiteral("CommandEditWidth"), QString::number(c->EditWidth));
        // One flag, IsEdit, is shown as two toggles, so they must be set as opposites here and in
        // CommandMenuSelected.
        tbman->SetCommandDown(QStringLiteral("CommandButton"), !c->IsEdit);
        tbman->SetCommandDown(QStringLiteral("CommandEdit"), c->IsEdit);
        tbman->SetCommandDown(QStringLiteral("CommandDDArrow"), c->DropDownArrow);
        tbman->SetCommandDown(QStringLiteral("CommandShowCaption"), c->ShowCaption);
        tbman->SetCommandDown(QStringLiteral("CommandToggle"), c->Toggle);
        tbman->SetCommandDown(QStringLiteral("ReadOnly"), c->ReadOnly);
    }
    // SetEnabledStates has already refreshed this toolbar, but before the texts and toggles were
    // set. This refresh covers those, and also the case without a selection.
    tbman->RefreshToolbar(kCommandProperties);
}

void TfrmTBEdit::UpdateCategoryProperties() {
    // The list row decides whether a category is selected, not SelCategory. That is why
    // SelCategory is still tested for null before its Hidden flag is read below.
    const bool selected = Categories && !Categories->IsEmpty() && lbTBECats->ItemIndex() >= 0;
    for (const char* name : {"CategoryDel", "CategoryName", "CategoryHidden"})
        tbman->SetCommandEnabled(QLatin1String(name), selected);
    if (selected) {
        tbman->SetCommandText(QStringLiteral("CategoryName"), lbTBECats->SelectedText());
        tbman->SetCommandDown(QStringLiteral("CategoryHidden"), SelCategory && SelCategory->Hidden);
    } else {
        tbman->SetCommandText(QStringLiteral("CategoryName"), QString());
    }
    tbman->RefreshToolbar(kCategoryProperties);
}

void TfrmTBEdit::UpdateToolbarProperties() {
    const tbToolbar* t = SelToolbar;
    for (const char* name :
         {"Toolbar", "Menu", "MainMenu", "NewGroup", "Tearoff", "ToolbarUserClose"})
        tbman->SetCommandEnabled(QLatin1String(name), t != nullptr);
    if (t) {
        tbman->SetCommandText(QStringLiteral("ToolbarName"), t->Name);
        tbman->SetCommandDown(QStringLiteral("Toolbar"), !t->IsMenu && !t->IsMainMenu);
        tbman->SetCommandDown(QStringLiteral("Menu"), t->IsMenu);
        tbman->SetCommandDown(QStringLiteral("MainMenu"), t->IsMainMenu);
        // CaptionStyle 1 is the torn-off style that ToolbarMenuSelected stores for a menu; 0 and 2
        // both show the toggle as up.
        tbman->SetCommandDown(QStringLiteral("Tearoff"), t->CaptionStyle == 1);
        // The model stores the negative and the toggle shows the positive: UserCannotClose false
        // means the toggle is down.
        tbman->SetCommandDown(QStringLiteral("ToolbarUserClose"), !t->UserCannotClose);
        // Narrows what the loop above allowed, since only a menu can be torn off; it must
        // therefore stay after that loop.
        tbman->SetCommandEnabled(QStringLiteral("Tearoff"), t->IsMenu);
    } else {
        tbman->SetCommandText(QStringLiteral("ToolbarName"), QString());
        for (const char* name : {"Toolbar", "Menu", "MainMenu", "Tearoff", "ToolbarUserClose"})
            tbman->SetCommandDown(QLatin1String(name), false);
    }
    tbman->RefreshToolbar(kToolbarProperties);
}

// --- Chosen commands

void TfrmTBEdit::tbmanCommandSelected(TToolbarManager*, const QString& strCategory,
                                      const QString& strCommand, const QString&, bool flgValue) {
    // The category name picks the group and the command name the action within it. Commands of
    // other categories are ignored.
    if (strCategory == QLatin1String("Category Menu")) {
        if (strCommand == QLatin1String("AddCategory")) {
            NewCategory();
        } else if (strCommand == QLatin1String("CategoryDel")) {
            // Both conditions must hold: without a selected category no question is asked, and any
            // answer but yes leaves the catalogue as it was.
            if (SelCategory &&
                AskYesNo(QStringLiteral("Are you sure you want to delete category ") +
                             SelCategory->Name,
                         QStringLiteral("Toolbars")))
                DeleteCategory();
        } else if (strCommand == QLatin1String("CategoryHidden")) {
            // The stored flag is flipped and flgValue is not consulted, so the toggle agrees with
            // the flag only because UpdateCategoryProperties set it from the flag beforehand.
            if (SelCategory)
                SelCategory->Hidden = !SelCategory->Hidden;
        }
    } else if (strCategory == QLatin1String("Command Menu")) {
        CommandMenuSelected(strCommand, flgValue);
    } else if (strCategory == QLatin1String("Toolbar Menu")) {
        ToolbarMenuSelected(strCommand, flgValue);
    }
}

void TfrmTBEdit::CommandMenuSelected(const QString& command, bool value) {
    // Handled before the selection is tested, because a new command can be made while none is
    // selected.
    if (command == QLatin1String("AddCommand")) {
        NewCommand();
        return;
    }
    tbCommand* c = SelCommand;
    if (!c)
        return;
    if (command == QLatin1String("CommandDel")) {
        // Returns at once, so that neither c nor the refresh at the end is used after the command
        // has been deleted.
        DelCommand();
        return;
    }
    if (command == QLatin1String("CommandButton")) {
        // The choice cannot be switched off by choosing it again.
        if (!value)
            tbman->SetCommandDown(QStringLiteral("CommandButton"), true);
        // The two toggles behave as one choice. The model flag changes first, then the other
        // toggle is released by hand, and SetEnabledStates offers the properties of the new kind.
        c->IsEdit = false;
        tbman->SetCommandDown(QStringLiteral("CommandEdit"), false);
        SetEnabledStates(QStringLiteral("Button"));
    } else if (command == QLatin1String("CommandEdit")) {
        if (!value)
            tbman->SetCommandDown(QStringLiteral("CommandEdit"), true);
        c->IsEdit = true;
        tbman->SetCommandDown(QStringLiteral("CommandButton"), false);
        SetEnabledStates(QStringLiteral("Edit"));
    } else if (command == QLatin1String("CommandToggle")) {
        // This and the similar branches below flip the model's own flag instead of copying value,
        // so they rely on the toggle having shown that flag before it was pressed.
        c->Toggle = !c->Toggle;
    } else if (command == QLatin1String("CommandDDSelect")) {
        c->DropDownOnEdit = !c->DropDownOnEdit;
    } else if (command == QLatin1String("CommandShowCaption")) {
        c->ShowCaption = !c->ShowCaption;
    } else if (command == QLatin1String("CommandDDArrow")) {
        c->DropDownArrow = !c->DropDownArrow;
    } else if (command == QLatin1String("ReadOnly")) {
        c->ReadOnly = !c->ReadOnly;
    } else if (command == QLatin1String("CommandBitmap")) {
        QString fileName;
        if (ChooseGlyphFile(fileName)) {
            QFile file(fileName);
            try {
                // A file that cannot be opened is turned into an exception, so that it ends in the
                // same message as one that cannot be decoded.
                if (!file.open(QIODevice::ReadOnly))
                    throw BitmapError("cannot open");
                // The new glyph is complete before it is assigned, so a failure while reading,
                // decoding or converting leaves bmap untouched.
                c->bmap = GlyphFrom(Bitmap::DecodeBmp(file.readAll()));
            } catch (const Error&) {
                // The command keeps the glyph it had.
                ShowMessage(QStringLiteral("Error loading bitmap ") + fileName);
            }
            lbTBECommands->viewport()->update();
        }
    }
    // Reached by every command except AddCommand and CommandDel. The edited manager refreshes its
    // view of the command first, then the dialog's list is redrawn and its click handler run as if
    // the row had been chosen again.
    if (SelCommand) {
        if (Manager)
            Manager->RefreshCommand(SelCommand, true);
        // The list draws the command as it now is (an edit field with its box).
        lbTBECommands->viewport()->update();
        lbTBECommandsClick();
    }
}

// Returns true only when the dialog was accepted with a file that exists. fileName is also written
// when the chosen file does not exist, so use it only after true.
bool TfrmTBEdit::ChooseGlyphFile(QString& fileName) {
    QFileDialog odTBEBitmap(this);
    odTBEBitmap.setObjectName(QStringLiteral("odTBEBitmap"));
    odTBEBitmap.setFileMode(QFileDialog::ExistingFile);
    odTBEBitmap.setDefaultSuffix(QStringLiteral("bmp"));
    odTBEBitmap.setNameFilters(
        {QStringLiteral("Bitmaps (*.bmp)"), QStringLiteral("All files (*)")});
    if (ExecModal(odTBEBitmap) != QDialog::Accepted || odTBEBitmap.selectedFiles().isEmpty())
        return false;
    fileName = odTBEBitmap.selectedFiles().first();
    return QFile::exists(fileName);
}

void TfrmTBEdit::ToolbarMenuSelected(const QString& command, bool value) {
    tbToolbar* t = SelToolbar;
    if (!t)
        return;
    t->CaptionStyle = 2;
    TfrmTB* window = t->Window;
    // Toolbar, Menu and MainMenu form one choice, so each branch sets all three toggles and both
    // flags. The chosen toggle is set down explicitly because pressing it while it is down would
    // release it.
    if (command == QLatin1String("Toolbar")) {
        tbman->SetCommandDown(QStringLiteral("MainMenu"), false);
        tbman->SetCommandDown(QStringLiteral("Toolbar"), true);
        tbman->SetCommandDown(QStringLiteral("Menu"), false);
        // With both flags false the toolbar is a plain one; there is no third flag, and
        // UpdateToolbarProperties derives the Toolbar toggle the same way.
        t->IsMenu = false;
        t->IsMainMenu = false;
        if (window)
            window->setWindowTitle(t->Name);
        tbman->SetCommandEnabled(QStringLiteral("Tearoff"), false);
    } else if (command == QLatin1String("Menu")) {
        tbman->SetCommandDown(QStringLiteral("MainMenu"), false);
        tbman->SetCommandDown(QStringLiteral("Toolbar"), false);
        tbman->SetCommandDown(QStringLiteral("Menu"), true);
        t->IsMenu = true;
        t->IsMainMenu = false;
        // A menu's window carries no title, so changing back to a toolbar or main menu has to put
        // the name in again. Window can be null, hence the test around each use.
        if (window)
            window->setWindowTitle(QString());
        tbman->SetCommandEnabled(QStringLiteral("Tearoff"), true);
        // A toolbar just made a menu starts with style 0, not torn off; pressing Tearoff
        // afterwards makes it 1, and releasing it makes it 0 again.
        t->CaptionStyle = 0;
    } else if (command == QLatin1String("MainMenu")) {
        tbman->SetCommandDown(QStringLiteral("MainMenu"), true);
        tbman->SetCommandDown(QStringLiteral("Toolbar"), false);
        tbman->SetCommandDown(QStringLiteral("Menu"), false);
        t->IsMainMenu = true;
        t->IsMenu = false;
        if (window)
            window->setWindowTitle(t->Name);
        tbman->SetCommandEnabled(QStringLiteral("Tearoff"), false);
        t->CaptionStyle = 0;
    } else if (command == QLatin1String("Tearoff")) {
        if (t->IsMenu)
            t->CaptionStyle = value ? 1 : 0;
    } else if (command == QLatin1String("ToolbarUserClose")) {
        t->UserCannotClose = !t->UserCannotClose;
    }
    // Comes last so that the window is laid out from the final flags, title and caption style.
    if (window)
        window->Relayout();
}

// --- Edited fields

void TfrmTBEdit::tbmanEditChanged(TToolbarManager*, const QString&, const QString& strCommand,
                                  const QString& strOldText, const QString& strNewText) {
    const QString& Old = strOldText;
    const QString& New = strNewText;
    if (strCommand == QLatin1String("ToolbarName")) {
        tbToolbar* t = SelToolbar;
        if (!t)
            return;
        try {
            // Both refusals come before any change: the model keeps its name, the field gets the
            // old text back, and the toolbar is refreshed to show it.
            if (New.isEmpty()) {
                ShowMessage(QString::fromLatin1(kToolbarNeedsAName));
                tbman->SetCommandText(QStringLiteral("ToolbarName"), Old);
                tbman->RefreshToolbar(kToolbarProperties);
                return;
            }
            if (Toolbars->FindByName(New)) {
                ShowMessage(QStringLiteral("Sorry, this toolbar name is already in use..."));
                tbman->SetCommandText(QStringLiteral("ToolbarName"), Old);
                tbman->RefreshToolbar(kToolbarProperties);
                return;
            }
            try {
                // Commands refer to a sub-toolbar by its name, so the links must change along with
                // the toolbar. If "File" became "Files" without this, a command whose SubToolbar
                // is "File" would no longer find it.
                RenameSubToolbarLinks(*Categories, Old, New);
            } catch (...) {
                ShowMessage(QStringLiteral("Error updating sub-toolbar names"));
            }
            // Each step below has its own handler, so a failure in the list does not keep the
            // toolbar's window from getting its new title.
            try {
                t->Name = New;
                try {
                    if (QListWidgetItem* item = lbTBEToolbars->currentItem())
                        item->setText(New);
                } catch (...) {
                    ShowMessage(QStringLiteral("Error setting Toolbar lb text"));
                }
                try {
                    lbTBEToolbars->viewport()->update();
                    lbTBEToolbars->SetItemIndex(lbTBEToolbars->ItemIndex());
                    lbTBEToolbarsClick();
                } catch (...) {
                    ShowMessage(QStringLiteral("Error refreshing toolbar lb"));
                }
                try {
                    if (t->Window) {
                        t->Window->setWindowTitle(New);
                        t->Window->RepaintToolbar();
                    }
                } catch (...) {
                }
            } catch (...) {
                ShowMessage(QStringLiteral("Error updating toolbar names"));
            }
        } catch (...) {
            ShowMessage(QStringLiteral("Error changing TB Name..."));
        }
    } else if (strCommand == QLatin1String("CategoryName")) {
        // The new name is looked up before anything changes, because categories are found by name
        // and two alike could not be told apart.
        if (FindCategory(*Categories, New)) {
            ShowMessage(QStringLiteral("Sorry, there is already a category named \"") + New +
                        QStringLiteral("\""));
            tbman->SetCommandText(QStringLiteral("CategoryName"), Old);
        } else {
            // The category and its list row are both found by the old name, not through
            // SelCategory or the current row. The row must be searched before its text is
            // replaced.
            if (tbCategory* category = FindCategory(*Categories, Old))
                category->Name = New;
            const int index = lbTBECats->IndexOfText(Old);
            if (index >= 0)
                lbTBECats->item(index)->setText(New);
            lbTBECats->viewport()->update();
        }
    } else if (tbCommand* c = SelCommand) {
        // Command fields are reached only with a selected command; without one the edit changes
        // nothing in the model.
        if (strCommand == QLatin1String("CommandCaption")) {
            try {
                // A caption must be free before it is taken; otherwise the command keeps its
                // caption and the field gets the old text back.
                if (IsCaptionFree(New)) {
                    c->Caption = New;
                    try {
                        if (QListWidgetItem* item = lbTBECommands->currentItem())
                            item->setText(New);
                    } catch (...) {
                        ShowMessage(
                            QStringLiteral("Error getting current lbTBECommands.itemindex"));
                    }
                    lbTBECommands->viewport()->update();
                } else {
                    ShowMessage(QStringLiteral("Sorry, there is already a command captioned \"") +
                                New + QStringLiteral("\""));
                    tbman->SetCommandText(QStringLiteral("CommandCaption"), Old);
                }
            } catch (...) {
                ShowMessage(QStringLiteral("CommandCaption Error"));
            }
        } else if (strCommand == QLatin1String("CommandCommand")) {
            c->Name = New;
        } else if (strCommand == QLatin1String("Hint")) {
            c->Hint = New;
        } else if (strCommand == QLatin1String("Shortcut")) {
            // The text is parsed once, and the same value is used for the conflict check, the
            // message and the command. Where the host does not set RefuseShortcutConflicts, holder
            // stays null and the key is accepted.
            const TShortCut wanted = TextToShortCut(New);
            // A key chooses one command only: the host may have the dialog keep keys apart.
            const tbCommand* holder = Manager && Manager->RefuseShortcutConflicts && Toolbars
                                          ? ShortcutHolder(*Toolbars, wanted, c)
                                          : nullptr;
            if (holder) {
                ShowMessage(QStringLiteral("%1 is already the shortcut of \"%2\".")
                                .arg(ShortCutToText(wanted), holder->Caption));
                tbman->SetCommandText(QStringLiteral("Shortcut"), Old);
            } else {
                c->ShortCut = wanted;
                // Writes back the text of the key that was stored, not what was typed, so an entry
                // that gives no key shows as "(None)".
                tbman->SetCommandText(QStringLiteral("Shortcut"), ShortcutText(c->ShortCut));
            }
        } else if (strCommand == QLatin1String("CommandGroupName")) {
            c->GroupName = New;
        } else if (strCommand == QLatin1String("CommandSubToolbar")) {
            c->SubToolbar = New;
        } else if (strCommand == QLatin1String("CommandEditWidth")) {
            // Stored in 16 bits: a width past them would come back as another one.
            bool ok = false;
            // Surrounding spaces are allowed: " 120 " is stored as 120, and 65535 is the largest
            // width taken. For "abc", "-1" or "65536" EditWidth stays as it is and the field
            // returns to its old text.
            const int width = New.trimmed().toInt(&ok);
            if (ok && width >= 0 && width <= 0xFFFF)
                c->EditWidth = width;
            else
                tbman->SetCommandText(QStringLiteral("CommandEditWidth"), Old);
        }
    }
    // Goes by the field's name, not by whether the value was accepted, so a refused caption or
    // width passes through here too.
    if (strCommand.contains(QLatin1String("Command")) || strCommand == QLatin1String("Hint")) {
        lbTBECommandsClick();
        // The name test above also holds while no command is selected, so SelCommand is tested
        // again before the edited manager is told.
        if (SelCommand && Manager)
            Manager->RefreshCommand(SelCommand, true);
    }
}

// --- Drop-down lists

void TfrmTBEdit::tbmanDropdown(TToolbarManager*, const QString&, const QString& strCommand,
                               QStringList& slValues) {
    // Copies the whole list into slValues. For any other field, or before CreateShortcuts has run,
    // slValues is left as the caller passed it.
    if (strCommand == QLatin1String("Shortcut") && ShortcutNames)
        slValues = *ShortcutNames;
}

} // namespace orrery
