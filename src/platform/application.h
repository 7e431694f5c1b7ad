#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace orrery {

// The application-wide handlers that toolbar managers chain: activation, deactivation and the
// current hint (status tip). A manager copies the handler it finds, installs its own, calls on
// to the copy, and puts the copy back when it goes. A handler carries the object that
// installed it, so that chains can be inspected.
struct AppHandler {
    std::function<void()> call;
    const void* owner = nullptr;

    explicit operator bool() const { return bool(call); }
    void operator()() const {
        if (call)
            call();
    }
};

class Application : public QObject {
    Q_OBJECT
public:
    static Application& Instance();

    AppHandler OnActivate;
    AppHandler OnDeactivate;
    AppHandler OnHint;

    // The hint of the item under the mouse; setting it runs OnHint.
    const QString& Hint() const { return m_hint; }
    void SetHint(const QString& hint);

    bool IsActive() const { return m_active; }
    // Fed by QGuiApplication::applicationStateChanged; tests call it directly.
    void SetActive(bool active);

private:
    Application();
    QString m_hint;
    bool m_active = true;
};

} // namespace orrery
