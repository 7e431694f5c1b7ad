#include "host_form.h"

#include <orrery/dock/dock_area.h>
#include <orrery/manager/toolbar_manager.h>
#include <orrery/platform/desktop/align_layout.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTextEdit>

HostForm::HostForm(QWidget* parent) : QWidget(parent) {
    setWindowTitle(tr("Minimal host"));
    resize(640, 360);
    // The form's children are aligned to its edges in the order they are made: the dock area
    // along the top (dock area number 1, which host.json docks the "File" toolbar into), the
    // status line along the bottom, and the text in the rest.
    new orrery::AlignLayout(this);
    m_dockArea = new orrery::TToolbarDockArea(this);
    m_dockArea->SetAlign(orrery::TTBDAAlign::daTop);
    m_status = new QLabel(tr("Ready"), this);
    orrery::SetControlAlign(m_status, orrery::ControlAlign::Bottom);
    m_text = new QTextEdit(this);
    orrery::SetControlAlign(m_text, orrery::ControlAlign::Client);

    // The manager belongs to the form; it is made after the dock areas. Load reads the stored
    // definitions and creates a window for every toolbar; from then on the host speaks to the kit
    // by command and toolbar names.
    m_manager = new orrery::TToolbarManager(this);
    connect(m_manager, &orrery::TToolbarManager::commandSelected, this, &HostForm::commandSelected);
    if (!m_manager->Load(QStringLiteral(":/definitions/host.blob")))
        m_status->setText(tr("The toolbar definitions are missing from this build"));

    // The toggles follow the text: the kit only shows the state the host gives it.
    connect(m_text, &QTextEdit::currentCharFormatChanged, this, &HostForm::showFormatOfSelection);
    showFormatOfSelection();
}

QString HostForm::status() const {
    return m_status->text();
}

void HostForm::commandSelected(const QString& category, const QString& command,
                               const QString& caption, bool down) {
    m_status->setText(tr("%1: %2").arg(category, command));
    QTextCharFormat format;
    if (command == QLatin1String("New")) {
        m_text->clear();
    } else if (command == QLatin1String("Quit")) {
        close();
    } else if (command == QLatin1String("About")) {
        QMessageBox::about(this, windowTitle(), tr("A minimal host of the Orrery kit."));
    } else if (command == QLatin1String("Bold")) {
        format.setFontWeight(down ? QFont::Bold : QFont::Normal);
    } else if (command == QLatin1String("Italic")) {
        format.setFontItalic(down);
    } else if (command == QLatin1String("Underline")) {
        format.setFontUnderline(down);
    }
    if (!format.properties().isEmpty())
        m_text->mergeCurrentCharFormat(format);
}

void HostForm::showFormatOfSelection() {
    const QTextCharFormat format = m_text->currentCharFormat();
    // One batch: the toolbars repaint once for the three changes.
    m_manager->BeginUpdate();
    m_manager->SetCommandDown(QStringLiteral("Bold"), format.fontWeight() >= QFont::Bold);
    m_manager->SetCommandDown(QStringLiteral("Italic"), format.fontItalic());
    m_manager->SetCommandDown(QStringLiteral("Underline"), format.fontUnderline());
    m_manager->EndUpdate();
}
