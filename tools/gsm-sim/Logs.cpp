/*
 * Appends the sent log and the transcript to files opened in text mode for appending. With an
 * empty path the file stays closed and opening still reports success, after which every write
 * returns without doing anything. Each line is flushed as soon as it is written, so readers of the
 * file see it at once.
 */
#include "Logs.h"

#include "Escapes.h"

#include <QDateTime>

namespace {

bool OpenForAppending(QFile& file, const QString& path, QString* error) {
    if (path.isEmpty()) {
        return true;
    }
    file.setFileName(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

} // namespace

bool SentLog::open(const QString& path, QString* error) {
    return OpenForAppending(file_, path, error);
}

void SentLog::append(const SentMessage& message) {
    if (!file_.isOpen()) {
        return;
    }
    // EscapeText turns tabs and line ends in the text into escapes, so a text cannot add tabs or
    // lines of its own.
    const QString line = IsoTime(message.time) + QLatin1Char('\t') + message.number +
                         QLatin1Char('\t') + EscapeText(message.text) + QLatin1Char('\n');
    file_.write(line.toUtf8());
    file_.flush();
}

bool Transcript::open(const QString& path, QString* error) {
    return OpenForAppending(file_, path, error);
}

void Transcript::record(Direction direction, const QByteArray& bytes) {
    const QString speaker =
        direction == Direction::ToModem ? QStringLiteral("program> ") : QStringLiteral("modem> ");
    writeLine(speaker + EscapeBytes(bytes));
}

void Transcript::note(const QString& event) {
    writeLine(QStringLiteral("# ") + event);
}

void Transcript::writeLine(const QString& line) {
    if (!file_.isOpen()) {
        return;
    }
    // Local time of day with milliseconds and no date.
    const QString time = QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss.zzz"));
    file_.write((time + QLatin1Char(' ') + line + QLatin1Char('\n')).toUtf8());
    file_.flush();
}
