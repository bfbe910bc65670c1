// The NetworkManager dial-up service against a bus daemon of the test's own:
// with no bus, and with a bus where NetworkManager is absent, it is
// unavailable and the hang-up does nothing and reports nothing; with a
// stand-in NetworkManager on the bus it lists exactly the dial-up kinds of
// active connection and deactivates the one it is given.
#include "platform/ui/network_manager_dial_up.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <memory>
#include <string>
#include <vector>

#include "support/app_fixture.h"
#include "support/qt_app.h"
#include "support/scoped_environment.h"
#include "transport/dial_up_hang_up.h"

namespace tw {
namespace {

using ConnectionSettings = QMap<QString, QVariantMap>;

// A dbus-daemon on a socket in the test's folder, ended with the test.
class PrivateBus {
 public:
  explicit PrivateBus(const std::string& folder) {
    QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (program.isEmpty()) return;
    // The system's session bus settings, listening in the test's folder.
    QString listen = QStringLiteral("--address=unix:dir=") + QString::fromStdString(folder);
    daemon_.start(program, {QStringLiteral("--session"), listen, QStringLiteral("--nofork"),
                            QStringLiteral("--print-address")});
    if (!daemon_.waitForStarted(5000)) return;
    while (!daemon_.canReadLine() && daemon_.waitForReadyRead(5000)) {
    }
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
  }
  ~PrivateBus() {
    daemon_.terminate();
    daemon_.waitForFinished(5000);
  }
  // Empty when no daemon could be started.
  QString Address() const { return address_; }

 private:
  QProcess daemon_;
  QString address_;
};

// NetworkManager's manager object: the active connections, and the
// deactivations asked for (refused with an error when told to).
class FakeManager : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.NetworkManager")
  Q_PROPERTY(QList<QDBusObjectPath> ActiveConnections READ ActiveConnections)
 public:
  QList<QDBusObjectPath> ActiveConnections() const { return active; }
  QStringList Deactivated() {
    QMutexLocker lock(&mutex_);
    return deactivated_;
  }
  QList<QDBusObjectPath> active;
  QString refusal;  // set before the bus runs

 public slots:
  void DeactivateConnection(const QDBusObjectPath& path) {
    if (!refusal.isEmpty()) {
      sendErrorReply(QStringLiteral("org.freedesktop.NetworkManager.ConnectionNotActive"), refusal);
      return;
    }
    QMutexLocker lock(&mutex_);
    deactivated_ << path.path();
  }

 private:
  QMutex mutex_;
  QStringList deactivated_;
};

class FakeActiveConnection : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.NetworkManager.Connection.Active")
  Q_PROPERTY(QString Type MEMBER type)
  Q_PROPERTY(QString Id MEMBER id)
  Q_PROPERTY(QDBusObjectPath Connection MEMBER connection)
 public:
  QString type;
  QString id;
  QDBusObjectPath connection;
};

class FakeSettingsConnection : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.NetworkManager.Settings.Connection")
 public:
  ConnectionSettings settings;
 public slots:
  ConnectionSettings GetSettings() { return settings; }
};

struct ActiveEntry {
  const char* id;
  const char* type;
  const char* bluetooth_type;  // nullptr: no stored bluetooth setting
};

// NetworkManager's objects on the bus, answering from a thread of their own
// so that the service's blocking calls from this thread get their replies.
class FakeNetworkManager {
 public:
  FakeNetworkManager(const QString& address, const std::vector<ActiveEntry>& active, const QString& refusal)
      : bus_(QDBusConnection::connectToBus(address, QStringLiteral("fake-network-manager"))) {
    qDBusRegisterMetaType<ConnectionSettings>();
    thread_.start();
    manager_.refusal = refusal;
    Register(QStringLiteral("/org/freedesktop/NetworkManager"), &manager_, QDBusConnection::ExportAllSlots);
    int number = 0;
    for (const ActiveEntry& entry : active) {
      ++number;
      auto settings = std::make_unique<FakeSettingsConnection>();
      QString settings_path = QStringLiteral("/org/freedesktop/NetworkManager/Settings/%1").arg(number);
      settings->settings[QStringLiteral("connection")][QStringLiteral("id")] = QString::fromLatin1(entry.id);
      if (entry.bluetooth_type)
        settings->settings[QStringLiteral("bluetooth")][QStringLiteral("type")] =
            QString::fromLatin1(entry.bluetooth_type);
      Register(settings_path, settings.get(), QDBusConnection::ExportAllSlots);
      auto connection = std::make_unique<FakeActiveConnection>();
      connection->type = QString::fromLatin1(entry.type);
      connection->id = QString::fromLatin1(entry.id);
      connection->connection = QDBusObjectPath(settings_path);
      QString active_path = QStringLiteral("/org/freedesktop/NetworkManager/ActiveConnection/%1").arg(number);
      Register(active_path, connection.get(), {});
      manager_.active << QDBusObjectPath(active_path);
      objects_.push_back(std::move(settings));
      objects_.push_back(std::move(connection));
    }
    bus_.registerService(QStringLiteral("org.freedesktop.NetworkManager"));
  }
  ~FakeNetworkManager() {
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-network-manager"));
    thread_.quit();
    thread_.wait();
  }
  QStringList Deactivated() { return manager_.Deactivated(); }

 private:
  void Register(const QString& path, QObject* object, QDBusConnection::RegisterOptions exported) {
    object->moveToThread(&thread_);
    bus_.registerObject(path, object, exported | QDBusConnection::ExportAllProperties);
  }

  QDBusConnection bus_;
  QThread thread_;
  FakeManager manager_;
  std::vector<std::unique_ptr<QObject>> objects_;
};

class NetworkManagerDialUpTest : public testing::AppFixture {
 protected:
  void SetUp() override {
    testing::EnsureQtApplication();
    AppFixture::SetUp();
  }
  // A bus of the test's own; skips the test where dbus-daemon is missing.
  QString StartBus() {
    bus_ = std::make_unique<PrivateBus>(home_.Path());
    return bus_->Address();
  }

  std::unique_ptr<PrivateBus> bus_;
};

// The hang-up with `service` installed, as a mail task's end would run it.
void HangUpThrough(DialUpService& service) {
  InstallDialUpService(&service);
  HangUpNow();
  InstallDialUpService(nullptr);
}

TEST_F(NetworkManagerDialUpTest, WithoutNetworkManagerNothingHappensAndNothingIsReported) {
  QString address = StartBus();
  if (address.isEmpty()) GTEST_SKIP() << "dbus-daemon is not installed";
  struct Case {
    const char* name;
    QString address;
  };
  const std::vector<Case> cases = {
      {"no bus at the address", QStringLiteral("unix:path=%1/no-bus").arg(QString::fromStdString(home_.Path()))},
      {"a bus without NetworkManager", address},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NetworkManagerDialUp service(c.address);
    EXPECT_FALSE(service.Available());
    EXPECT_FALSE(service.ActiveConnections().succeeded);
    EXPECT_EQ(service.HangUp({"/org/freedesktop/NetworkManager/ActiveConnection/1", "x"}), "");
    HangUpThrough(service);
  }
  // The program's own service goes to the system bus, wherever the
  // environment says it is.
  testing::ScopedEnvironment system_bus("DBUS_SYSTEM_BUS_ADDRESS", address.toStdString());
  NetworkManagerDialUp system_service;
  EXPECT_FALSE(system_service.Available());
  HangUpThrough(system_service);
  EXPECT_TRUE(errors_.errors.empty());
}

TEST_F(NetworkManagerDialUpTest, ListsOnlyDialUpKindsAndDeactivatesTheOneGiven) {
  QString address = StartBus();
  if (address.isEmpty()) GTEST_SKIP() << "dbus-daemon is not installed";
  FakeNetworkManager manager(address,
                             {{"Wired", "802-3-ethernet", nullptr},
                              {"Mobile", "gsm", nullptr},
                              {"Home Wi-Fi", "802-11-wireless", nullptr},
                              {"Old modem", "cdma", nullptr},
                              {"Phone tether", "bluetooth", "panu"},
                              {"DSL", "pppoe", nullptr},
                              {"Phone modem", "bluetooth", "dun"},
                              {"Office", "vpn", nullptr}},
                             {});
  NetworkManagerDialUp service(address);
  ASSERT_TRUE(service.Available());
  DialUpListing listing = service.ActiveConnections();
  ASSERT_TRUE(listing.succeeded);
  std::vector<std::string> names;
  for (const DialUpConnection& connection : listing.connections) names.push_back(connection.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Mobile", "Old modem", "DSL", "Phone modem"}));

  EXPECT_EQ(service.HangUp(listing.connections[2]), "");
  EXPECT_EQ(manager.Deactivated(), QStringList{QStringLiteral("/org/freedesktop/NetworkManager/ActiveConnection/6")});
}

TEST_F(NetworkManagerDialUpTest, TheOneDialUpConnectionIsHungUpAndARefusalReported) {
  QString address = StartBus();
  if (address.isEmpty()) GTEST_SKIP() << "dbus-daemon is not installed";
  {
    FakeNetworkManager manager(address, {{"Wired", "802-3-ethernet", nullptr}, {"Mobile", "gsm", nullptr}}, {});
    NetworkManagerDialUp service(address);
    HangUpThrough(service);
    EXPECT_EQ(manager.Deactivated(), QStringList{QStringLiteral("/org/freedesktop/NetworkManager/ActiveConnection/2")});
    EXPECT_TRUE(errors_.errors.empty());
  }
  FakeNetworkManager manager(address, {{"Mobile", "gsm", nullptr}}, QStringLiteral("The connection was not active"));
  NetworkManagerDialUp service(address);
  HangUpThrough(service);
  EXPECT_EQ(errors_.errors,
            std::vector<std::string>{"'The connection was not active' has occured while going offline."});
}

}  // namespace
}  // namespace tw

#include "network_manager_dial_up_test.moc"
