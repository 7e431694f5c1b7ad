#pragma once

// The editor's modal steps: questions to the user and the standard dialogs. The program shows
// real boxes and dialogs; tests install handlers that answer them, so that every path through
// the save check and the file dialogs can be driven without a person.

#include <QString>

#include <functional>

class QDialog;

namespace orrery::editor {

enum class Answer { Yes, No, Cancel };

// A confirmation offering Yes, No and Cancel. Closing the box counts as Cancel.
using QuestionHandler = std::function<Answer(const QString& text)>;
Answer AskQuestion(const QString& text);
// Installs a handler and returns the previous one; an empty handler restores the real box.
QuestionHandler SetQuestionHandler(QuestionHandler handler);

// A failure the user must know of (a file that was not saved, one that could not be read),
// shown with the warning icon. Tests install a handler that records the texts.
using WarningHandler = std::function<void(const QString& text)>;
void ShowWarning(const QString& text);
WarningHandler SetWarningHandler(WarningHandler handler);

// Runs a dialog modally and says whether the user confirmed it. A handler gets the dialog
// fully set up, may fill it in (a file name, a font, a printer) and returns the answer.
using DialogHandler = std::function<bool(QDialog& dialog)>;
bool ExecuteDialog(QDialog& dialog);
DialogHandler SetDialogHandler(DialogHandler handler);

// The title of the editor's message and question boxes: the application's title.
extern const char* const kApplicationTitle;

} // namespace orrery::editor
