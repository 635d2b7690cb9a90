/*
 * Turns paths into file URLs and asks the desktop to show a file. It first calls the file manager
 * service on the session bus. When the bus is absent or the call fails, it opens the parent folder
 * with the default handler instead.
 */
#include "ui/widgets/desktop/FileReveal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QUrl>

#include "platform/Paths.h"

namespace klarvesta {

namespace {

void openParentFolder(const std::string& path) { QDesktopServices::openUrl(fileUrl(paths::parent(path))); }

}  // namespace

QUrl fileUrl(const std::string& path) {
    return QUrl::fromEncoded("file://" + QByteArray::fromStdString(path).toPercentEncoding("/"), QUrl::StrictMode);
}

void revealFile(const std::string& path) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return openParentFolder(path);
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                                       "org.freedesktop.FileManager1", "ShowItems");
    call << QStringList{fileUrl(path).toString(QUrl::FullyEncoded)} << QString();
    // The call is asynchronous, so the path is captured by value, and the watcher deletes itself
    // once the reply or error arrives.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [path](QDBusPendingCallWatcher* finished) {
        if (finished->isError()) openParentFolder(path);
        finished->deleteLater();
    });
}

}  // namespace klarvesta
