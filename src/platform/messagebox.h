#pragma once

#include <QString>

#include <functional>

namespace orrery {

// The kit's message boxes: fixed texts such as "Error layout.layout". Widget code installs a
// handler that shows a QMessageBox; tests install one that records the texts. Without a handler
// the text goes to the Qt warning log.
using MessageHandler = std::function<void(const QString& text)>;

void ShowMessage(const QString& text);
// Installs a handler and returns the previous one.
MessageHandler SetMessageHandler(MessageHandler handler);

// A question with the buttons Yes and No, under a caption ("Are you sure you want to delete
// category ..."). Widget code installs a handler that shows a QMessageBox; tests answer it.
// Without a handler the answer is No: nothing is done on a question nobody saw.
using QuestionHandler = std::function<bool(const QString& text, const QString& caption)>;

bool AskYesNo(const QString& text, const QString& caption);
QuestionHandler SetQuestionHandler(QuestionHandler handler);

} // namespace orrery
