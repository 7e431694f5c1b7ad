/*
 * Keeps the application's active state and current hint, and runs the installed handlers when they
 * are set.
 */
#include "platform/application.h"

#include <QGuiApplication>

namespace orrery {

Application& Application::Instance() {
    static Application* instance = new Application; // lives until the process ends
    return *instance;
}

Application::Application() {
    // Without a QGuiApplication at first use nothing is connected, and the state changes only
    // through direct SetActive calls.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) { SetActive(state == Qt::ApplicationActive); });
}

void Application::SetHint(const QString& hint) {
    m_hint = hint;
    OnHint();
}

void Application::SetActive(bool active) {
    // Qt has several inactive states; moving between them must not run OnDeactivate again.
    if (active == m_active)
        return;
    m_active = active;
    if (active)
        OnActivate();
    else
        OnDeactivate();
}

} // namespace orrery
