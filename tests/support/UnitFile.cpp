/*
 * Keeps a unit file's text and answers each lookup by scanning every line again, tracking the
 * current section as it goes. read returns an empty UnitFile when the file cannot be opened, so
 * every lookup on it finds nothing.
 */
#include "support/UnitFile.h"

#include <QFile>

UnitFile UnitFile::read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return UnitFile();
    return UnitFile(QString::fromUtf8(file.readAll()));
}

UnitFile::UnitFile(const QString& text) : text_(text) {}

QStringList UnitFile::values(const QString& section, const QString& key) const {
    QStringList found;
    QString current;
    // Each line is trimmed, so a CR before the newline and any indentation are dropped.
    const QStringList lines = text_.split(u'\n');
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            // "[Service]" sets the section to "Service" for the lines that follow; lines before
            // any header belong to the empty section.
            current = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // A line that starts with '=' is ignored. The line is split at the first '=', so
        // "Environment=A=B" gives key "Environment" and value "A=B", each trimmed.
        if (current == section && equals > 0 && line.left(equals).trimmed() == key)
            found << line.mid(equals + 1).trimmed();
    }
    return found;
}

QString UnitFile::value(const QString& section, const QString& key) const {
    const QStringList all = values(section, key);
    // When a key repeats, the value read last wins.
    return all.isEmpty() ? QString() : all.last();
}
