#include "file_progress.h"

#include "prompts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressDialog>

namespace orrery::editor {

namespace {

// The dialog's bar counts in thousandths.
constexpr int kSteps = 1000;

FileProgress::Clock& TheClock() {
    static FileProgress::Clock clock;
    return clock;
}

FileProgress::Observer& TheObserver() {
    static FileProgress::Observer observer;
    return observer;
}

qint64 Now() {
    if (TheClock())
        return TheClock()();
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

} // namespace

FileProgress::FileProgress(QWidget* parent, const QString& label)
    : m_parent(parent), m_label(label), m_start(Now()) {}

FileProgress::~FileProgress() {
    delete m_dialog;
}

bool FileProgress::Update(double done) {
    if (m_cancelled)
        return false;
    if (!m_dialog) {
        if (Now() - m_start < kDelayMs)
            return true;
        m_dialog = new QProgressDialog(m_label, QStringLiteral("Cancel"), 0, kSteps, m_parent);
        m_dialog->setObjectName(QStringLiteral("FileProgress"));
        m_dialog->setWindowTitle(QString::fromLatin1(kApplicationTitle));
        // Nothing else may be done meanwhile: the document being read or written must not
        // change under the operation.
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setMinimumDuration(0);
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->show();
    }
    m_dialog->setValue(qBound(0, int(done * kSteps), kSteps));
    // Repaints and the Cancel button, also when the bar has not moved.
    QCoreApplication::processEvents();
    if (m_dialog && TheObserver())
        TheObserver()(*m_dialog);
    m_cancelled = !m_dialog || m_dialog->wasCanceled();
    return !m_cancelled;
}

FileProgress::Clock FileProgress::SetClock(Clock clock) {
    return std::exchange(TheClock(), std::move(clock));
}

FileProgress::Observer FileProgress::SetObserver(Observer observer) {
    return std::exchange(TheObserver(), std::move(observer));
}

} // namespace orrery::editor
