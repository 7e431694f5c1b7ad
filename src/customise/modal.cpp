/*
 * Routes modal dialogs through one replaceable process-wide runner, empty until one is installed,
 * or else through Qt's own exec.
 */
#include "customise/modal.h"

#include <QDialog>

namespace orrery {
namespace {
ModalRunner& Runner() {
    static ModalRunner runner;
    return runner;
}
} // namespace

int ExecModal(QDialog& dialog) {
    if (Runner())
        return Runner()(dialog);
    return dialog.exec();
}

ModalRunner SetModalRunner(ModalRunner runner) {
    return std::exchange(Runner(), std::move(runner));
}

} // namespace orrery
