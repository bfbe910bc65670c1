/*
 * Lists and ends dial-up connections through blocking D-Bus calls to NetworkManager. The
 * constructors settle whether the service is there, and ActiveConnections and HangUp do nothing
 * without it. Listing reads the manager's active object paths, asks each for its type and lets
 * IsDialUp filter them. The object path is handed out as the connection's handle, which HangUp
 * later sends back to name the connection to deactivate.
 */
#include "platform/ui/network_manager_dial_up.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QMap>
#include <QVariantMap>
#include <atomic>

namespace tw {
namespace {

const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString kManagerInterface = QStringLiteral("org.freedesktop.NetworkManager");
const QString kActiveInterface = QStringLiteral("org.freedesktop.NetworkManager.Connection.Active");
const QString kSettingsInterface = QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
// NetworkManager answers at once; a hung daemon must not freeze the window for long.
constexpr int kCallTimeoutMs = 5000;

// A connection's settings: setting name to its keys and values (a{sa{sv}}).
using ConnectionSettings = QMap<QString, QVariantMap>;

// Each private bus connection needs a name of its own in the process.
QString NewConnectionName() {
  // Qt returns the existing connection when a name is used again, so two objects with one name
  // would share a bus and the first destroyed would cut off the other. Counting atomically keeps
  // the names distinct across threads too.
  static std::atomic<int> counter{0};
  return QStringLiteral("tidewing-dial-up-%1").arg(++counter);
}

// Blocks without running the event loop. A failure or timeout comes back as an error message
// rather than an exception, so callers must check the reply's type.
QDBusMessage Call(const QDBusConnection& bus, const QString& path, const QString& interface, const QString& method,
                  const QList<QVariant>& arguments = {}) {
  QDBusMessage message = QDBusMessage::createMethodCall(kService, path, interface, method);
  message.setArguments(arguments);
  return bus.call(message, QDBus::Block, kCallTimeoutMs);
}

// The value of a property, unwrapped from its variant; invalid on an error.
QVariant Property(const QDBusConnection& bus, const QString& path, const QString& interface, const QString& name) {
  QDBusMessage reply = Call(bus, path, kPropertiesInterface, QStringLiteral("Get"), {interface, name});
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
  // Properties.Get wraps its answer in a D-Bus variant, so the value sits one level further in.
  return reply.arguments().first().value<QDBusVariant>().variant();
}

// An unreadable property gives "", which matches no dial-up type, so a connection that vanishes
// while it is being listed is skipped.
QString StringProperty(const QDBusConnection& bus, const QString& path, const QString& interface,
                       const QString& name) {
  return Property(bus, path, interface, name).toString();
}

}  // namespace

// The system bus connection is shared within the process. private_connection_ stays empty here,
// which tells the destructor to leave that connection alone.
NetworkManagerDialUp::NetworkManagerDialUp() : bus_(QDBusConnection::systemBus()) { CheckAvailable(); }

NetworkManagerDialUp::NetworkManagerDialUp(const QString& bus_address)
    : private_connection_(NewConnectionName()), bus_(QDBusConnection::connectToBus(bus_address, private_connection_)) {
  CheckAvailable();
}

NetworkManagerDialUp::~NetworkManagerDialUp() {
  if (!private_connection_.isEmpty()) QDBusConnection::disconnectFromBus(private_connection_);
}

void NetworkManagerDialUp::CheckAvailable() {
  // Makes the nested settings map known to Qt's D-Bus type system; registering it again for
  // another object does no harm.
  qDBusRegisterMetaType<ConnectionSettings>();
  // Only a daemon already running counts: asking the bus would start one
  // that is installed but not in use.
  available_ = bus_.isConnected() && bus_.interface() != nullptr &&
               bus_.interface()->isServiceRegistered(kService).value();
}

// succeeded stays false when the service is unavailable or the list cannot be read, so a caller
// can tell that apart from having no dial-up connections.
DialUpListing NetworkManagerDialUp::ActiveConnections() {
  DialUpListing listing;
  if (!available_) return listing;
  QVariant active = Property(bus_, kManagerPath, kManagerInterface, QStringLiteral("ActiveConnections"));
  if (!active.isValid()) return listing;
  QList<QDBusObjectPath> paths;
  // The array may arrive still marshalled, to be streamed out, or already converted to a list;
  // both forms are handled.
  if (active.canConvert<QDBusArgument>())
    active.value<QDBusArgument>() >> paths;
  else
    paths = active.value<QList<QDBusObjectPath>>();
  for (const QDBusObjectPath& path : paths) {
    QString type = StringProperty(bus_, path.path(), kActiveInterface, QStringLiteral("Type"));
    // Filtering before asking for the name saves a blocking call for each connection that is not
    // dial-up.
    if (!IsDialUp(path.path(), type)) continue;
    QString name = StringProperty(bus_, path.path(), kActiveInterface, QStringLiteral("Id"));
    listing.connections.push_back({path.path().toStdString(), name.toStdString()});
  }
  listing.succeeded = true;
  return listing;
}

// Most types are settled by name alone; only bluetooth costs two more calls. If either of those
// fails, the connection counts as not dial-up.
bool NetworkManagerDialUp::IsDialUp(const QString& active_path, const QString& type) {
  if (type == QLatin1String("gsm") || type == QLatin1String("cdma") || type == QLatin1String("pppoe")) return true;
  if (type != QLatin1String("bluetooth")) return false;
  // A bluetooth link is dial-up only with the DUN profile (not PAN), which
  // its stored settings name.
  QVariant settings_path = Property(bus_, active_path, kActiveInterface, QStringLiteral("Connection"));
  // A property that could not be read converts to an empty path, which the next check catches.
  QString path = settings_path.value<QDBusObjectPath>().path();
  if (path.isEmpty()) return false;
  QDBusMessage reply = Call(bus_, path, kSettingsInterface, QStringLiteral("GetSettings"));
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
  ConnectionSettings settings;
  reply.arguments().first().value<QDBusArgument>() >> settings;
  // A missing section or key yields an empty value instead of an error, and that compares unequal
  // to "dun".
  return settings.value(QStringLiteral("bluetooth")).value(QStringLiteral("type")).toString() ==
         QLatin1String("dun");
}

// An empty result means either success or that the service is unavailable; any other text is the
// error.
std::string NetworkManagerDialUp::HangUp(const DialUpConnection& connection) {
  if (!available_) return {};
  // The handle must travel as a D-Bus object path, not as a string, to match the method's
  // signature.
  QVariant path = QVariant::fromValue(QDBusObjectPath(QString::fromStdString(connection.handle)));
  QDBusMessage reply = Call(bus_, kManagerPath, kManagerInterface, QStringLiteral("DeactivateConnection"), {path});
  if (reply.type() == QDBusMessage::ErrorMessage) {
    // Falls back to the error's name, so that a failure without a message does not look like
    // success.
    QString text = reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
    return text.toStdString();
  }
  return {};
}

}  // namespace tw
