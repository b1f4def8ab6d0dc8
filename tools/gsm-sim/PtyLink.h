#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <memory>

// The serial line: a pseudo-terminal in raw mode whose device a symbolic link names, so the
// program opens the link's path as its port. The simulator keeps the device's own end open too,
// so the line stays up while programs open and close the port.
class PtyLink : public QObject {
    Q_OBJECT

public:
    explicit PtyLink(QObject* parent = nullptr);
    ~PtyLink() override;

    // Creates a new pseudo-terminal and points the link at it (replacing an older link).
    bool open(const QString& linkPath, QString* error);
    // Closes the line (a program holding the port sees it hang up at once) and removes the link.
    // The device stays taken until the next open, so the line comes back on another one.
    void close();
    bool isOpen() const { return master_ >= 0; }
    QString devicePath() const { return device_; }
    void write(const QByteArray& bytes);

signals:
    void received(const QByteArray& bytes);

private:
    void readAvailable();
    void flush();

    int master_ = -1;
    int slave_ = -1;
    int retired_ = -1; // the device end of the line closed last
    QString device_;
    QString linkPath_;
    std::unique_ptr<QSocketNotifier> readNotifier_;
    std::unique_ptr<QSocketNotifier> writeNotifier_;
    QByteArray outgoing_; // what the line could not take yet
};
