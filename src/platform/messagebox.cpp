/*
 * Routes messages and questions to replaceable handlers held in function-local statics, with the
 * Qt warning log as the fallback.
 */
#include "platform/messagebox.h"

#include <QtGlobal>

namespace orrery {
namespace {
MessageHandler& Handler() {
    static MessageHandler handler;
    return handler;
}
QuestionHandler& Questions() {
    static QuestionHandler handler;
    return handler;
}
} // namespace

void ShowMessage(const QString& text) {
    if (Handler())
        Handler()(text);
    else
        qWarning("%s", qPrintable(text));
}

MessageHandler SetMessageHandler(MessageHandler handler) {
    // Handing back the old handler lets a caller restore it later; installing an empty one brings
    // back the fallback.
    return std::exchange(Handler(), std::move(handler));
}

bool AskYesNo(const QString& text, const QString& caption) {
    if (Questions())
        return Questions()(text, caption);
    qWarning("%s: %s (answered No)", qPrintable(caption), qPrintable(text));
    return false;
}

QuestionHandler SetQuestionHandler(QuestionHandler handler) {
    return std::exchange(Questions(), std::move(handler));
}

} // namespace orrery
