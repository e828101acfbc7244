#include "TSingleInstance.h"

#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/XdgFolders.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>

namespace tavlets::shell {

namespace {

QString SocketName(const QString& folder, const QString& name) {
    return QDir(folder).filePath(name + QStringLiteral(".sock"));
}

} // namespace

TSingleInstance::TSingleInstance(QString name, QString folder, QObject* parent)
    : QObject(parent), name_(std::move(name)), folder_(std::move(folder)) {
    if (folder_.isEmpty()) {
        folder_ = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    }
    if (folder_.isEmpty()) {
        // Never a name of its own in the shared /tmp: the user's scratch folder.
        const std::string own = platform::XdgFolders().TempPath();
        platform::FileError error;
        platform::RealFileSystem().CreatePrivateFolder(own, error);
        folder_ = QString::fromStdString(own);
    }
    QDir().mkpath(folder_);
    connect(&server_, &QLocalServer::newConnection, this, &TSingleInstance::OnConnection);
}

TSingleInstance::~TSingleInstance() = default;

bool TSingleInstance::BecomeFirst() {
    lock_ = std::make_unique<QLockFile>(QDir(folder_).filePath(name_ + QStringLiteral(".lock")));
    lock_->setStaleLockTime(0); // a lock whose program is gone is taken over
    if (!lock_->tryLock(0)) {
        lock_.reset();
        return false;
    }
    // It names this program and its process: the user's alone.
    QFile::setPermissions(QDir(folder_).filePath(name_ + QStringLiteral(".lock")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString socket = SocketName(folder_, name_);
    QLocalServer::removeServer(socket); // left behind by a program that crashed
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    return server_.listen(socket);
}

bool TSingleInstance::SendToFirst(const std::string& commandLine, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(SocketName(folder_, name_));
    if (!socket.waitForConnected(timeoutMs)) {
        return false;
    }
    QByteArray bytes = QByteArray::fromStdString(commandLine);
    bytes.append('\0'); // the end of the command line
    socket.write(bytes);
    const bool written = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return written;
}

void TSingleInstance::OnConnection() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            if (const qsizetype end = buffer->indexOf('\0'); end >= 0) {
                emit CommandLineReceived(QString::fromUtf8(buffer->left(end)));
                socket->disconnectFromServer();
            } else if (buffer->size() > 1 << 20) {
                socket->abort(); // not a command line
            }
        });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}

} // namespace tavlets::shell
