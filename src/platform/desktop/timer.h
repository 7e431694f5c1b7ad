#pragma once

// A timer of the kind the kit's windows use: an interval, an Enabled switch and one handler.
// Switching it on when it is on already changes nothing (it is not restarted); changing the
// interval of a running timer restarts it. Tests put all timers into manual mode and fire them
// themselves, so no test ever waits for one.

#include <QTimer>

#include <functional>

namespace orrery {

class Timer {
public:
    explicit Timer(int intervalMs, bool enabled = false);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    std::function<void()> OnTimer;

    int Interval() const { return m_interval; }
    void SetInterval(int ms);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    // Off and on again: the full interval starts anew.
    void Restart();

    // Runs the handler now, as if the interval had passed, when the timer is on. Returns
    // whether it ran.
    bool Fire();

    // In manual mode no timer runs by itself (tests); the mode applies to timers switched on
    // after it is set.
    static void SetManual(bool manual);
    static bool Manual();

private:
    void Update();

    QTimer m_timer;
    int m_interval;
    bool m_enabled = false;
};

} // namespace orrery
