#include "prompts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialog>
#include <QMessageBox>

namespace orrery::editor {

const char* const kApplicationTitle = "Brackenly Ravelin SDK Demo 0.9";

namespace {

QuestionHandler& Questions() {
    static QuestionHandler handler;
    return handler;
}

DialogHandler& Dialogs() {
    static DialogHandler handler;
    return handler;
}

WarningHandler& Warnings() {
    static WarningHandler handler;
    return handler;
}

// The dialogs are kept for their next use, and a completion list of one that was still open when
// Return accepted it stays on the screen over the editor and takes the next click (Qt closes it
// only when its field loses the focus, which a hidden dialog's field does not). It closes with
// the dialog.
void CloseCompletionLists(QDialog& dialog) {
    for (QCompleter* completer : dialog.findChildren<QCompleter*>())
        if (QAbstractItemView* list = completer->popup(); list && list->isVisible())
            list->hide();
}

} // namespace

Answer AskQuestion(const QString& text) {
    if (Questions())
        return Questions()(text);
    const auto button = QMessageBox::question(
        QApplication::activeWindow(), QString::fromLatin1(kApplicationTitle), text,
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    switch (button) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

QuestionHandler SetQuestionHandler(QuestionHandler handler) {
    return std::exchange(Questions(), std::move(handler));
}

void ShowWarning(const QString& text) {
    if (Warnings()) {
        Warnings()(text);
        return;
    }
    QMessageBox::warning(QApplication::activeWindow(), QString::fromLatin1(kApplicationTitle),
                         text);
}

WarningHandler SetWarningHandler(WarningHandler handler) {
    return std::exchange(Warnings(), std::move(handler));
}

bool ExecuteDialog(QDialog& dialog) {
    if (Dialogs())
        return Dialogs()(dialog);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    CloseCompletionLists(dialog);
    return accepted;
}

DialogHandler SetDialogHandler(DialogHandler handler) {
    return std::exchange(Dialogs(), std::move(handler));
}

} // namespace orrery::editor
