#pragma once

// The Customise dialog's modal steps (the rename dialog, the glyph file dialog). The program
// runs them for real; tests install a runner that fills them in and answers, so that no test
// waits for a person.

#include <functional>

class QDialog;

namespace orrery {

// Runs dialog modally; returns its result (QDialog::Accepted or Rejected).
int ExecModal(QDialog& dialog);
// Installs a runner and returns the previous one; an empty runner runs dialogs for real.
using ModalRunner = std::function<int(QDialog& dialog)>;
ModalRunner SetModalRunner(ModalRunner runner);

} // namespace orrery
