#include "PtyLink.h"

#include <QFile>
#include <QFileInfo>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace {

// Bytes a line keeps for a reader that does not read; beyond that they are lost, as on a wire.
constexpr qsizetype MaxOutgoing = 64 * 1024;

void CloseDescriptor(int& fd) {
    if (fd >= 0) {
        ::close(fd);
    }
    fd = -1;
}

QString SystemError(const char* what) {
    return QString::fromLatin1(what) + QStringLiteral(": ") +
           QString::fromLocal8Bit(std::strerror(errno));
}

bool MakeRaw(int fd) {
    termios settings{};
    if (::tcgetattr(fd, &settings) != 0) {
        return false;
    }
    ::cfmakeraw(&settings);
    ::cfsetspeed(&settings, B115200);
    return ::tcsetattr(fd, TCSANOW, &settings) == 0;
}

// Points linkPath at target by renaming a fresh link over it, so a reader never sees it missing.
bool PointLink(const QString& linkPath, const QString& target, QString* error) {
    const QFileInfo existing(linkPath);
    if (existing.exists() && !existing.isSymLink()) {
        *error = linkPath + QStringLiteral(" exists and is not a symbolic link");
        return false;
    }
    const QString fresh = linkPath + QStringLiteral(".new");
    QFile::remove(fresh);
    if (::symlink(QFile::encodeName(target).constData(), QFile::encodeName(fresh).constData()) !=
            0 ||
        ::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(linkPath).constData()) !=
            0) {
        *error = SystemError("cannot create the link");
        return false;
    }
    return true;
}

} // namespace

PtyLink::PtyLink(QObject* parent) : QObject(parent) {}

PtyLink::~PtyLink() {
    close();
    CloseDescriptor(retired_);
}

bool PtyLink::open(const QString& linkPath, QString* error) {
    close();
    std::array<char, 128> name{};
    if (::openpty(&master_, &slave_, name.data(), nullptr, nullptr) != 0) {
        *error = SystemError("openpty");
        master_ = slave_ = -1;
        return false;
    }
    // The old device is free to be reused from now on, not before: a program that still knew
    // its name must not find the new line there.
    CloseDescriptor(retired_);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
    device_ = QString::fromLocal8Bit(name.data());
    if (!MakeRaw(slave_)) {
        *error = SystemError("cannot set the line to raw mode");
        close();
        return false;
    }
    if (!PointLink(linkPath, device_, error)) {
        close();
        return false;
    }
    linkPath_ = linkPath;
    readNotifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Read);
    connect(readNotifier_.get(), &QSocketNotifier::activated, this, &PtyLink::readAvailable);
    writeNotifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Write);
    writeNotifier_->setEnabled(false);
    connect(writeNotifier_.get(), &QSocketNotifier::activated, this, &PtyLink::flush);
    return true;
}

void PtyLink::close() {
    readNotifier_.reset();
    writeNotifier_.reset();
    outgoing_.clear();
    if (master_ >= 0) {
        // Closing the terminal's end hangs up every holder of the device's end, ours included;
        // ours is kept a while only to keep the device's number taken.
        CloseDescriptor(master_);
        CloseDescriptor(retired_);
        retired_ = std::exchange(slave_, -1);
    }
    device_.clear();
    if (!linkPath_.isEmpty()) {
        QFile::remove(linkPath_);
        linkPath_.clear();
    }
}

void PtyLink::write(const QByteArray& bytes) {
    if (!isOpen()) {
        return;
    }
    outgoing_ += bytes;
    if (outgoing_.size() > MaxOutgoing) {
        outgoing_.remove(0, outgoing_.size() - MaxOutgoing);
    }
    flush();
}

void PtyLink::flush() {
    while (!outgoing_.isEmpty()) {
        const ssize_t n =
            ::write(master_, outgoing_.constData(), static_cast<size_t>(outgoing_.size()));
        if (n > 0) {
            outgoing_.remove(0, n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    writeNotifier_->setEnabled(!outgoing_.isEmpty());
}

void PtyLink::readAvailable() {
    std::array<char, 4096> buffer{};
    QByteArray bytes;
    for (;;) {
        const ssize_t n = ::read(master_, buffer.data(), buffer.size());
        if (n > 0) {
            bytes.append(buffer.data(), n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    if (!bytes.isEmpty()) {
        emit received(bytes);
    }
}
