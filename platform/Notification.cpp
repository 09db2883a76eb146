// Desktop notifications through org.freedesktop.Notifications.
#include "platform/Notification.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QFileInfo>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <utility>

namespace platform {
namespace {

constexpr char kService[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";
constexpr char kInterface[] = "org.freedesktop.Notifications";
constexpr int kServiceExpiry = -1;  // the service decides how long the notice stays

NoticeHandler& Handler() {
    static NoticeHandler handler;
    return handler;
}

// Whether the system names a session bus. Without an address, or the per-user socket that the
// D-Bus library looks for next, it would try to start a bus of its own: a notice never does.
bool SessionBusNamed() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        return true;
    }
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

// The arguments of Notify, in its order: the program's name, no notification to replace, the
// icon, summary, body, no actions, the hints (the desktop entry) and the service's own expiry.
QVariantList NotifyArguments(const Notice& notice) {
    QVariantMap hints;
    if (!notice.desktopEntry.isEmpty()) {
        hints.insert(QStringLiteral("desktop-entry"), notice.desktopEntry);
    }
    return {QCoreApplication::applicationName(),
            0U,
            notice.desktopEntry,
            notice.summary,
            notice.body,
            QStringList(),
            hints,
            kServiceExpiry};
}

}  // namespace

NoticeResult Notify(const QDBusConnection& bus, const Notice& notice) {
    if (!bus.isConnected()) {
        return NoticeResult::NoBus;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                       QString::fromLatin1(kInterface), QStringLiteral("Notify"));
    call.setArguments(NotifyArguments(notice));
    // A name nobody owns and no service file starts is answered by the bus itself, at once.
    const QDBusMessage reply = bus.call(call, QDBus::Block, kNoticeWaitMs);
    if (reply.type() == QDBusMessage::ReplyMessage) {
        return NoticeResult::Shown;
    }
    const QDBusError::ErrorType error = QDBusError(reply).type();
    return error == QDBusError::ServiceUnknown ? NoticeResult::NoService : NoticeResult::NoAnswer;
}

NoticeResult Notify(const Notice& notice) {
    if (const NoticeHandler& handler = Handler()) {
        return handler(notice);
    }
    if (!SessionBusNamed()) {
        return NoticeResult::NoBus;
    }
    return Notify(QDBusConnection::sessionBus(), notice);
}

NoticeHandler SetNoticeHandler(NoticeHandler handler) {
    return std::exchange(Handler(), std::move(handler));
}

}  // namespace platform
