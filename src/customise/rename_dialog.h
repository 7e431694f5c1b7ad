#pragma once

// TdlgRenToolbar: the small modal dialog that asks for a toolbar's new name.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orrery {

class TdlgRenToolbar : public QDialog {
    Q_OBJECT
public:
    explicit TdlgRenToolbar(QWidget* owner = nullptr);

    QLabel* lbl = nullptr;
    QLineEdit* edt = nullptr;
    QPushButton* Button1 = nullptr; // OK
    QPushButton* Button2 = nullptr; // Cancel

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace orrery
