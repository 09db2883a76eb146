// Desktop notifications, through the session's notification service over D-Bus.
#pragma once

#include <QString>
#include <functional>

class QDBusConnection;

namespace platform {

// What a notification says, and the program it comes from.
struct Notice {
    QString summary;       // one short line
    QString body;          // a sentence or two under it
    QString desktopEntry;  // the program's desktop file id, which also names its icon
};

// How a notice ended.
enum class NoticeResult {
    Shown,      // the notification service took it
    NoBus,      // there is no session bus to reach one through
    NoService,  // the bus answered at once that no service has the name, nor can be started
    NoAnswer,   // the service failed or did not answer within kNoticeWaitMs
};

// The longest a notice waits for a notification service that is there.
inline constexpr int kNoticeWaitMs = 1000;

// Shows the notice through the notification service on `bus`. Where no service runs, the bus
// says so at once and nothing is shown; a service that runs is waited for at most kNoticeWaitMs.
NoticeResult Notify(const QDBusConnection& bus, const Notice& notice);

// The same on the user's session bus, or on the handler set by SetNoticeHandler. NoBus at once,
// without trying to start one, when the system names no session bus.
NoticeResult Notify(const Notice& notice);

// Makes `handler` take the notices that Notify(notice) is given (an empty one: the session bus
// again), so that tests see what a program would show; returns the one it replaces.
using NoticeHandler = std::function<NoticeResult(const Notice&)>;
NoticeHandler SetNoticeHandler(NoticeHandler handler);

}  // namespace platform
