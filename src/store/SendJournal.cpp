/*
 * Writes the send journal one durable line at a time and turns it back into records for the rows
 * an earlier run left open. Each event method formats one line and hands it to append. append
 * opens the file once, for unbuffered appending, then writes the line and syncs it before
 * returning. load replays the lines in file order into one Progress per serial: T starts a fresh
 * attempt, A and N count only when they name that attempt's piece, and R forgets the row. Settle
 * then turns each remaining Progress into a SendRecord.
 */
#include "store/SendJournal.h"

#include "base/AppError.h"
#include "store/StoreSchema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

const QString FileName = QStringLiteral("sending.journal");

// Where a row's attempt stood at its last line.
struct Progress {
    QString number;
    QString digest;
    int pieces = 0;
    int last = 0; // the last piece typed, from 1
    bool accepted = false;
    bool notGone = false;
    QDateTime acceptedAt;
};

// Worked cases for a 3-piece text: piece 3 accepted gives Sent, 3 pieces, stamped with the
// acceptance time. Piece 2 accepted gives Waiting with 2 taken. Piece 2 with an N gives Waiting
// with 1 taken. Piece 2 with no answer gives Failed with 1 taken.
SendRecord Settle(qint32 sn, const Progress& row) {
    using State = SendRecord::State;
    if (row.accepted && row.last >= row.pieces)
        return {sn, State::Sent, row.pieces, row.acceptedAt};
    if (row.accepted)
        return {sn, State::Waiting, row.last, std::nullopt};
    return {sn, row.notGone ? State::Waiting : State::Failed, row.last - 1, std::nullopt};
}

// A write alone can still sit in the operating system's cache. The sync pushes it to the device,
// so the line survives a power loss.
bool SyncToDisk(int handle) {
#ifdef Q_OS_WIN
    return _commit(handle) == 0;
#else
    return ::fsync(handle) == 0;
#endif
}

// A new file's name is durable only once its folder is.
void SyncFolder(const QString& folder) {
#ifndef Q_OS_WIN
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(folder);
#endif
}

} // namespace

SendJournal::SendJournal(const QString& dataDir) : path_(QDir(dataDir).filePath(FileName)) {}

SendJournal::~SendJournal() = default;

// Keeps the first 16 hex characters of the SHA-256 of the Msg encoded as UTF-8, which is 64 bits
// of the hash.
QString SendJournal::digest(const QString& body) {
    return QString::fromLatin1(
        QCryptographicHash::hash(body.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

void SendJournal::textGoing(qint32 sn, int piece, int pieces, const QString& number,
                            const QString& body) {
    // An empty number is written as "-" so the line keeps its six fields; load skips any T line
    // that does not have exactly six.
    append(QStringLiteral("T %1 %2 %3 %4 %5")
               .arg(sn)
               .arg(piece)
               .arg(pieces)
               .arg(number.isEmpty() ? QStringLiteral("-") : number, digest(body)));
}

void SendJournal::accepted(qint32 sn, int piece, const QDateTime& when) {
    // The ISO time contains no space, so the A line stays at exactly the four fields load expects.
    append(QStringLiteral("A %1 %2 %3").arg(sn).arg(piece).arg(when.toString(Qt::ISODate)));
}

void SendJournal::notGone(qint32 sn, int piece) {
    append(QStringLiteral("N %1 %2").arg(sn).arg(piece));
}

void SendJournal::recorded(qint32 sn) {
    append(QStringLiteral("R %1").arg(sn));
}

void SendJournal::clear() {
    open();
    // Truncating a file opened for appending empties it, and later lines then start at its
    // beginning. A failed sync counts as a failure here too.
    if (!file_->resize(0) || !SyncToDisk(file_->handle()))
        throw StoreFault(QStringLiteral("written"), path_, file_->errorString(),
                         ErrorNumber::StoreNotWritable);
}

// Opened once and kept; a new file is its owner's alone.
void SendJournal::open() {
    if (file_ && file_->isOpen())
        return;
    // This is checked before opening because opening the file creates it.
    const bool created = !QFileInfo::exists(path_);
    auto file = std::make_unique<QFile>(path_);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        throw StoreFault(QStringLiteral("written"), path_, file->errorString(),
                         ErrorNumber::StoreNotWritable);
    // The permissions and the folder sync apply only to a file this call created.
    if (created) {
        file->setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        SyncFolder(QFileInfo(path_).absolutePath());
    }
    file_ = std::move(file);
}

void SendJournal::append(const QString& line) {
    open();
    const QByteArray bytes = line.toUtf8() + '\n';
    // A short write and a failed sync both count as failure.
    if (file_->write(bytes) != bytes.size() || !SyncToDisk(file_->handle())) {
        // The error text is taken before the reset, because the QFile is destroyed with it.
        const QString reason = file_->errorString();
        file_.reset(); // opened afresh at the next line
        throw StoreFault(QStringLiteral("written"), path_, reason, ErrorNumber::StoreNotWritable);
    }
}

QList<SendJournal::OpenRow> SendJournal::load() const {
    QFile file(path_);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw StoreFault(QStringLiteral("read"), path_, file.errorString(),
                         ErrorNumber::StoreNotWritable);
    QHash<qint32, Progress> rows;
    QList<qint32> order;
    // A line cut short by a crash has no end of line and counts as never written: its call never
    // returned.
    QList<QByteArray> lines = file.readAll().split('\n');
    // After a final newline, split leaves an empty last element; without one, the last element is
    // the cut-off fragment. Either way it is dropped. An empty file yields one empty element,
    // which is dropped as well.
    lines.removeLast();
    for (const QByteArray& raw : std::as_const(lines)) {
        const QStringList f = QString::fromUtf8(raw).split(u' ', Qt::SkipEmptyParts);
        // Blank lines, one-field lines and lines whose serial is not a number are skipped.
        if (f.size() < 2)
            continue;
        bool ok = false;
        const qint32 sn = f.at(1).toInt(&ok);
        if (!ok)
            continue;
        const QString& kind = f.at(0);
        if (kind == QLatin1String("R") && f.size() == 2) {
            // R closes the row. A later T for the same serial starts a new entry at the end of the
            // order.
            rows.remove(sn);
            order.removeAll(sn);
            continue;
        }
        if (kind == QLatin1String("T") && f.size() == 6) {
            if (!rows.contains(sn))
                order.append(sn);
            Progress& row = rows[sn];
            // A new T replaces the row's progress, so an A or N for an earlier piece no longer
            // counts.
            row = {f.at(4), f.at(5), f.at(3).toInt(), f.at(2).toInt(), false, false, {}};
            continue;
        }
        auto row = rows.find(sn);
        // An A or N line counts only when it names the piece of the row's latest T. A line for an
        // earlier piece, or for a row with no T since its last R, is ignored.
        if (row == rows.end() || f.size() < 3 || f.at(2).toInt() != row->last)
            continue;
        if (kind == QLatin1String("A") && f.size() == 4) {
            row->acceptedAt = QDateTime::fromString(f.at(3), Qt::ISODate);
            // An unreadable time leaves the piece unaccepted, so the row settles as if no answer
            // had come.
            row->accepted = row->acceptedAt.isValid();
        } else if (kind == QLatin1String("N") && f.size() == 3) {
            row->notGone = true;
        }
    }
    QList<OpenRow> open;
    for (const qint32 sn : order) {
        const Progress& row = rows.value(sn);
        open.append({Settle(sn, row), row.number, row.digest});
    }
    return open;
}
