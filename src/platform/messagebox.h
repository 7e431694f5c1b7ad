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

} // namespace orrery
