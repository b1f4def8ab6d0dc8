#pragma once

#include <QString>
#include <QStringList>

// A systemd unit file as the tests read it: sections of Key=Value lines, comments and blank
// lines ignored, a key that repeats keeps every value in order.
class UnitFile {
public:
    static UnitFile read(const QString& path);
    explicit UnitFile(const QString& text = QString());

    QStringList values(const QString& section, const QString& key) const;
    // The last value (systemd's rule for single-valued keys), empty when none.
    QString value(const QString& section, const QString& key) const;
    const QString& text() const { return text_; }

private:
    QString text_;
};
