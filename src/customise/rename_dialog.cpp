/*
 * Lays out a fixed-size dialog by pixel positions and maps its two buttons to accept and reject,
 * leaving the typed text in edt unchecked.
 */
#include "customise/rename_dialog.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace orrery {

TdlgRenToolbar::TdlgRenToolbar(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("dlgRenToolbar"));
    setWindowTitle(QStringLiteral("Rename "));
    QFont font(QStringLiteral("MS Sans Serif"));
    // Set in pixels, not points, so the text keeps its proportion to the pixel layout below.
    font.setPixelSize(11);
    setFont(font);
    setFixedSize(262, 80);

    lbl = new QLabel(QStringLiteral("&Toolbar name:"), this);
    lbl->move(5, 9);
    edt = new QLineEdit(this);
    edt->setGeometry(5, 25, 252, 21);
    // The label's Alt+T shortcut needs this buddy to move the focus to the edit.
    lbl->setBuddy(edt);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setGeometry(96, 54, 75, 22);
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setGeometry(180, 54, 75, 22);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

// Centred on the screen each time it shows.
void TdlgRenToolbar::showEvent(QShowEvent* event) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        // With 1920 by 1040 available at the origin, (959, 519) minus (130, 39) puts the corner at
        // (829, 480).
        move(available.center() - rect().center());
    }
    QDialog::showEvent(event);
}

} // namespace orrery
