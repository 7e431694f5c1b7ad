#include "platform/messagebox.h"

#include <QtGlobal>

namespace orrery {
namespace {
MessageHandler& Handler() {
    static MessageHandler handler;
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
    return std::exchange(Handler(), std::move(handler));
}

} // namespace orrery
