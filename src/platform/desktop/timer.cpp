/*
 * Couples a QTimer to an on/off switch, an interval and a process-wide manual flag. Each change
 * goes through Update, and timeouts and hand firing both end in Fire, which checks the switch.
 */
#include "platform/desktop/timer.h"

#include "platform/desktop/desktop.h"

namespace orrery {
namespace {

bool g_manual = false;

} // namespace

Timer::Timer(int intervalMs, bool enabled) : m_interval(intervalMs) {
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Fire(); });
    SetEnabled(enabled);
}

Timer::~Timer() = default;

void Timer::SetInterval(int ms) {
    if (ms == m_interval)
        return;
    m_interval = ms;
    Update();
}

void Timer::SetEnabled(bool enabled) {
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    Update();
}

void Timer::Restart() {
    m_enabled = true;
    Update();
}

void Timer::Update() {
    // Stopping first makes the start a full new interval; in manual mode the timer stays stopped
    // while m_enabled remains true.
    m_timer.stop();
    if (m_enabled && !g_manual)
        m_timer.start(m_interval);
}

bool Timer::Fire() {
    if (!m_enabled)
        return false;
    Desktop::HandlerScope scope;
    if (OnTimer)
        OnTimer();
    return true;
}

void Timer::SetManual(bool manual) {
    g_manual = manual;
}

bool Timer::Manual() {
    return g_manual;
}

} // namespace orrery
