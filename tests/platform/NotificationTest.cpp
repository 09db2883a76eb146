// Desktop notifications: no bus and no service cost nothing; a service gets the notice whole.
#include "platform/Notification.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

namespace {

using platform::Notice;
using platform::NoticeResult;

// Shared by all the tests here. The third field is expected to arrive as the argument after the
// replaced id, as TheServiceGetsTheNoticeWhole checks.
const Notice kNotice = {QStringLiteral("Done"), QStringLiteral("3 sets were changed."),
                        QStringLiteral("org.stskit.Valdry")};

// A bus of the test's own: its config lists no service folder, so nothing on this computer can
// be started for a name.
class PrivateBus {
public:
    // Each way of failing leaves m_address empty, which is what Running reports, so a test can
    // skip itself where no bus can be started.
    PrivateBus() {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty() || !m_dir.isValid()) {
            return;
        }
        const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) {
            return;
        }
        // With unix:dir the daemon picks the socket's name inside the temporary folder, so the
        // address is known only once the daemon prints it. The policy lets any client own any
        // name, which a test needs to register the notification service.
        file.write(
            "<busconfig><type>session</type>"
            "<listen>unix:dir=" +
            QFile::encodeName(m_dir.path()) +
            "</listen><auth>EXTERNAL</auth>"
            "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
            "<allow eavesdrop=\"true\"/>"
            "<allow own=\"*\"/></policy></busconfig>");
        // Closing writes out the buffered text; the daemon must find the whole config when it
        // starts.
        file.close();
        // With --nofork the daemon stays the direct child of m_daemon, so the kill in the
        // destructor reaches it.
        m_daemon.start(daemon, {QStringLiteral("--config-file=") + config,
                                QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        // The address may arrive in pieces, so reading goes on until a newline shows that it is
        // whole. A wait that brings nothing within 5 seconds, or a daemon that exits, ends the
        // loop.
        while (m_daemon.waitForReadyRead(5000)) {
            m_address += QString::fromLocal8Bit(m_daemon.readAllStandardOutput());
            if (m_address.contains(QLatin1Char('\n'))) {
                m_address = m_address.trimmed();
                return;
            }
        }
        // Drops a partly read address, so that Running does not report a usable bus.
        m_address.clear();
    }
    // Qt keeps named connections for the whole process, and "client" is used by more than one
    // test. Without the disconnect, a later connectToBus by that name would return the old
    // connection to a dead bus. The daemon is waited for before the members, with the socket's
    // folder, are destroyed.
    ~PrivateBus() {
        for (const QString& name : m_names) {
            QDBusConnection::disconnectFromBus(name);
        }
        m_daemon.kill();
        m_daemon.waitForFinished();
    }

    bool Running() const { return !m_address.isEmpty(); }
    // The name is noted even if connecting fails, so callers check the connection themselves. Use
    // a different name for each connection of one bus.
    QDBusConnection Connect(const QString& name) {
        m_names << name;
        return QDBusConnection::connectToBus(m_address, name);
    }

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
    QStringList m_names;
};

// The notification service's Notify, answered from a thread of its own while the caller waits.
class FakeService : public QDBusVirtualObject {
public:
    // Runs on the service's thread. Returning false leaves a message unhandled, so only Notify is
    // recorded and answered.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() != QStringLiteral("Notify")) {
            return false;
        }
        {
            // The call is stored before the reply goes out, so once the caller has its answer,
            // Calls already holds the message.
            QMutexLocker lock(&m_mutex);
            m_calls.push_back(message);
        }
        // The reply is an unsigned number because Notify returns its id as a D-Bus uint32.
        connection.send(message.createReply(QVariant::fromValue(7U)));
        return true;
    }
    QString introspect(const QString&) const override { return {}; }

    // Returns a copy made under the lock, so the caller can read it while the service's thread
    // goes on.
    std::vector<QDBusMessage> Calls() {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }

private:
    QMutex m_mutex;
    std::vector<QDBusMessage> m_calls;
};

TEST(Notification, NoBusMeansNothingShown) {
    // A bus that cannot be reached.
    const QDBusConnection none = QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/stskit-test-bus"), QStringLiteral("none"));
    EXPECT_EQ(platform::Notify(none, kNotice), NoticeResult::NoBus);
    QDBusConnection::disconnectFromBus(QStringLiteral("none"));

    // A session that names no bus.
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir empty;  // a runtime folder with no bus socket in it
    ASSERT_TRUE(empty.isValid());
    // With the address unset, the D-Bus library can still look for a socket in the runtime folder,
    // so that variable has to point somewhere empty too.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(empty.path()));
    EXPECT_EQ(platform::Notify(kNotice), NoticeResult::NoBus);
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    qputenv("XDG_RUNTIME_DIR", runtime);
}

TEST(Notification, ABusWithoutTheServiceAnswersAtOnce) {
    PrivateBus bus;
    if (!bus.Running()) {
        GTEST_SKIP() << "no dbus-daemon to run a bus with";
    }
    const QDBusConnection client = bus.Connect(QStringLiteral("client"));
    ASSERT_TRUE(client.isConnected());
    // The bus's own answer, not the end of a wait: that would be NoAnswer.
    EXPECT_EQ(platform::Notify(client, kNotice), NoticeResult::NoService);
}

TEST(Notification, TheServiceGetsTheNoticeWhole) {
    PrivateBus bus;
    if (!bus.Running()) {
        GTEST_SKIP() << "no dbus-daemon to run a bus with";
    }
    QThread thread;
    thread.start();
    FakeService service;
    // Qt delivers calls to a registered object on the thread the object lives on. Left on the
    // test's thread, the service could not answer while Notify blocks that thread.
    service.moveToThread(&thread);
    QDBusConnection serving = bus.Connect(QStringLiteral("service"));
    // Both the name and the object must be in place before the client calls, or the bus or the
    // connection would answer with an error.
    ASSERT_TRUE(serving.registerService(QStringLiteral("org.freedesktop.Notifications")));
    ASSERT_TRUE(
        serving.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), &service));
    const QDBusConnection client = bus.Connect(QStringLiteral("client"));

    EXPECT_EQ(platform::Notify(client, kNotice), NoticeResult::Shown);

    // Unregistering first stops new calls from being sent to a thread about to end. The thread
    // must have finished before its QThread is destroyed, since Qt aborts the program otherwise.
    serving.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    thread.quit();
    thread.wait();
    const std::vector<QDBusMessage> calls = service.Calls();
    ASSERT_EQ(calls.size(), 1u);
    const QDBusMessage& call = calls[0];
    EXPECT_EQ(call.interface(), QStringLiteral("org.freedesktop.Notifications"));
    // Eight arguments, matching the indexes below. The array and the map, at 5 and 6, are checked
    // by type only.
    EXPECT_EQ(call.signature(), QStringLiteral("susssasa{sv}i"));
    const QList<QVariant> args = call.arguments();
    ASSERT_EQ(args.size(), 8);
    EXPECT_EQ(args[0].toString(), QCoreApplication::applicationName());
    EXPECT_EQ(args[1].toUInt(), 0U);  // a new notification, replacing none
    EXPECT_EQ(args[2].toString(), QStringLiteral("org.stskit.Valdry"));
    EXPECT_EQ(args[3].toString(), kNotice.summary);
    EXPECT_EQ(args[4].toString(), kNotice.body);
    // Minus one leaves the time on screen to the service.
    EXPECT_EQ(args[7].toInt(), -1);
}

}  // namespace
