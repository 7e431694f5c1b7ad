#pragma once

// A host form of the kit: a text field under the kit's menu bar and toolbars. The menus and
// toolbars are defined in host.json, which the build compiles and embeds as a resource.

#include <QWidget>

class QLabel;
class QTextEdit;

namespace orrery {
class TToolbarDockArea;
class TToolbarManager;
} // namespace orrery

class HostForm : public QWidget {
    Q_OBJECT
public:
    explicit HostForm(QWidget* parent = nullptr);

    orrery::TToolbarManager* manager() const { return m_manager; }
    orrery::TToolbarDockArea* dockArea() const { return m_dockArea; }
    QString status() const;

private:
    void commandSelected(const QString& category, const QString& command, const QString& caption,
                         bool down);
    void showFormatOfSelection();

    orrery::TToolbarManager* m_manager = nullptr;
    orrery::TToolbarDockArea* m_dockArea = nullptr;
    QTextEdit* m_text = nullptr;
    QLabel* m_status = nullptr;
};
