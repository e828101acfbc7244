#pragma once
// One main program per user: a lock file in the runtime folder decides which
// start is the first, and a local socket of the same name takes the command
// line of every later start.

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>
#include <string>

namespace tavlets::shell {

class TSingleInstance : public QObject {
    Q_OBJECT
public:
    // name: "tv02hg01"; folder: where the lock file and socket live (the
    // runtime folder by default).
    explicit TSingleInstance(QString name = QStringLiteral("tv02hg01"), QString folder = {},
                             QObject* parent = nullptr);
    ~TSingleInstance() override;

    // True when this is the first instance: the lock is held and the socket
    // listens until this object goes.
    bool BecomeFirst();

    // A later start: hands its command line to the first; false when nobody took it.
    bool SendToFirst(const std::string& commandLine, int timeoutMs = 2000);

signals:
    void CommandLineReceived(const QString& commandLine);

private:
    void OnConnection();

    QString name_;
    QString folder_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
};

} // namespace tavlets::shell
