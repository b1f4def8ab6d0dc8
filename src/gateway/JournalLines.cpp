/*
 * Turns a status level and text into one output line, prefixing the journal priority only when the
 * stream's device and inode match JOURNAL_STREAM, then writes it and flushes it at once.
 */
#include "gateway/JournalLines.h"

#include <sys/stat.h>

namespace {

const char* Priority(Gateway::StatusLevel level) {
    switch (level) {
    case Gateway::StatusLevel::Error:
        return "<3>";
    case Gateway::StatusLevel::Warning:
        return "<4>";
    case Gateway::StatusLevel::Info:
        break;
    }
    return "<6>";
}

} // namespace

// A value without exactly one colon, a part that is not a whole number, or a descriptor fstat
// cannot read all count as not the journal; "8:1234" matches only a stream whose st_dev is 8 and
// st_ino is 1234.
bool IsJournalStream(int fd, const QByteArray& journalStream) {
    const QList<QByteArray> parts = journalStream.split(':');
    if (parts.size() != 2)
        return false;
    bool deviceOk = false;
    bool inodeOk = false;
    const qulonglong device = parts.at(0).toULongLong(&deviceOk);
    const qulonglong inode = parts.at(1).toULongLong(&inodeOk);
    struct stat status {};
    return deviceOk && inodeOk && ::fstat(fd, &status) == 0 && status.st_dev == device &&
           status.st_ino == inode;
}

QByteArray JournalLine(Gateway::StatusLevel level, const QString& text, bool toJournal) {
    QByteArray line = toJournal ? QByteArray(Priority(level)) : QByteArray();
    return line + text.toLocal8Bit() + '\n';
}

void PrintStatusLine(std::FILE* stream, Gateway::StatusLevel level, const QString& text) {
    // The check runs for every line, so each line is judged by where the stream points now.
    const bool toJournal = IsJournalStream(fileno(stream), qgetenv("JOURNAL_STREAM"));
    const QByteArray line = JournalLine(level, text, toJournal);
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stream);
    std::fflush(stream);
}
