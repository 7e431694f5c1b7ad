#pragma once

// The progress of a long file operation. For its first half second nothing shows; then a modal
// dialog with a bar and a Cancel button appears, and between steps the application's events are
// handled, so that its windows repaint and the button can be pressed.

#include <QPointer>
#include <QString>

#include <functional>

class QProgressDialog;
class QWidget;

namespace orrery::editor {

class FileProgress {
public:
    // label says what is being done ("Opening letter.rtf...").
    FileProgress(QWidget* parent, const QString& label);
    ~FileProgress();
    FileProgress(const FileProgress&) = delete;
    FileProgress& operator=(const FileProgress&) = delete;

    // How far the operation has come, from 0 to 1. False once the user has cancelled.
    bool Update(double done);
    bool Cancelled() const { return m_cancelled; }

    // How long an operation runs before its dialog shows.
    static constexpr qint64 kDelayMs = 500;

    // The clock, in milliseconds from any start. Tests replace it, so that the dialog shows when
    // they want it to; an empty clock restores the real one. Returns the previous clock.
    using Clock = std::function<qint64()>;
    static Clock SetClock(Clock clock);
    // Called after every step while the dialog shows, with the dialog: a test can look at it or
    // press Cancel. Returns the previous observer.
    using Observer = std::function<void(QProgressDialog& dialog)>;
    static Observer SetObserver(Observer observer);

private:
    QWidget* m_parent;
    QString m_label;
    qint64 m_start;
    QPointer<QProgressDialog> m_dialog;
    bool m_cancelled = false;
};

} // namespace orrery::editor
