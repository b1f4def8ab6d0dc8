/*
 * Writes text-mode message headers in one of four device forms, each described by one Traits row:
 * the field separator, an optional alpha field, whether empty trailing fields are dropped, a
 * closing comma and a time formatter. The name lookups and WriteHeader all read the same table.
 * Time stamps are split into their parts and rewritten by the form's formatter; a stamp that does
 * not parse is passed through unchanged.
 */
#include "HeaderForm.h"

#include "AtHelpers.h"

#include <QRegularExpression>

namespace {

// The parts of a service centre time stamp.
struct Stamp {
    QString year, month, day, time, zone; // "26", "12", "13", "10:15:02", "+23"
};

std::optional<Stamp> ParseStamp(const QString& timestamp) {
    // Compiled once. It needs exactly two digits in each date and time part and a signed two-digit
    // zone.
    static const QRegularExpression form(
        QStringLiteral(R"(^(\d\d)/(\d\d)/(\d\d),(\d\d:\d\d:\d\d)([+-]\d\d)$)"));
    const QRegularExpressionMatch m = form.match(timestamp);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    return Stamp{m.captured(1), m.captured(2), m.captured(3), m.captured(4), m.captured(5)};
}

// Drops leading zeros, so "08" becomes "8".
QString Unpadded(const QString& number) {
    return QString::number(number.toInt());
}

// A two-digit year with its century: 80..99 are the last century's, the rest this one's.
QString FullYear(const QString& year) {
    // "98" becomes "1998", while "26" and "79" become "2026" and "2079".
    constexpr int FirstOfLastCentury = 80;
    return (year.toInt() >= FirstOfLastCentury ? QStringLiteral("19") : QStringLiteral("20")) +
           year;
}

QString AsSent(const Stamp& s) {
    return s.year + u'/' + s.month + u'/' + s.day + u',' + s.time + s.zone;
}
// "09/08/18,19:11:45+08" becomes "2009/8/18,19:11:45".
QString LongYearNoZone(const Stamp& s) {
    return FullYear(s.year) + u'/' + Unpadded(s.month) + u'/' + Unpadded(s.day) + u',' + s.time;
}
// "11/09/13,16:37:59+32" becomes "2011/09/13 16:37:59+32".
QString LongYearBlank(const Stamp& s) {
    return FullYear(s.year) + u'/' + s.month + u'/' + s.day + u' ' + s.time + s.zone;
}

struct Traits {
    HeaderForm form;
    const char* name;
    QByteArray separator;            // between fields
    std::optional<QByteArray> alpha; // the alpha field as written; none: the form has none
    bool dropsEmptyEnd;              // empty fields at the end are left out
    bool closingComma;               // a comma ends the header
    QString (*time)(const Stamp&);
};

const QList<Traits>& Forms() {
    static const QList<Traits> forms = {
        {HeaderForm::Standard, "standard", ",", QByteArray(), false, false, AsSent},
        {HeaderForm::NoAlpha, "no-alpha", ",", std::nullopt, true, true, AsSent},
        {HeaderForm::Spaced, "spaced", ", ", std::nullopt, true, false, LongYearNoZone},
        {HeaderForm::BlankTime, "blank-time", ",", QByteArray("\"\""), true, false, LongYearBlank},
    };
    return forms;
}

// A form missing from the table falls back to the first row, standard.
const Traits& TraitsOf(HeaderForm form) {
    for (const Traits& traits : Forms()) {
        if (traits.form == form) {
            return traits;
        }
    }
    return Forms().first();
}

} // namespace

std::optional<HeaderForm> HeaderFormNamed(const QString& name) {
    for (const Traits& traits : Forms()) {
        if (name == QLatin1String(traits.name)) {
            return traits.form;
        }
    }
    return std::nullopt;
}

QString HeaderFormName(HeaderForm form) {
    return QString::fromLatin1(TraitsOf(form).name);
}

QStringList HeaderFormNames() {
    QStringList names;
    for (const Traits& traits : Forms()) {
        names << QString::fromLatin1(traits.name);
    }
    return names;
}

QByteArray FormTime(HeaderForm form, const QString& timestamp) {
    const auto stamp = ParseStamp(timestamp);
    return (stamp ? TraitsOf(form).time(*stamp) : timestamp).toLatin1();
}

// Fields go in a fixed order: index, status, address, alpha, time, then the AT+CSDH details. Empty
// trailing fields are dropped only when the form asks for it and no details are written. So
// no-alpha with an empty time loses its empty time field but still ends with the closing comma,
// while standard keeps it as a trailing ",,".
QByteArray WriteHeader(HeaderForm form, const HeaderContent& c) {
    const Traits& traits = TraitsOf(form);
    QList<QByteArray> fields;
    if (c.index) {
        fields << Number(*c.index);
    }
    if (c.status) {
        fields << Quoted(StatusName(*c.status));
    }
    fields << Quoted(c.address);
    if (traits.alpha) {
        fields << *traits.alpha;
    }
    if (c.timestampField) {
        // An empty timestamp becomes an empty, unquoted field.
        fields << (c.timestamp.isEmpty() ? QByteArray() : Quoted(FormTime(form, c.timestamp)));
    }
    if (c.details) {
        fields += *c.details;
    } else if (traits.dropsEmptyEnd) {
        while (!fields.isEmpty() && fields.last().isEmpty()) {
            fields.removeLast();
        }
    }
    // The closing comma is left off whenever details are written.
    const QByteArray closing = traits.closingComma && !c.details ? "," : "";
    return c.command + ": " + fields.join(traits.separator) + closing;
}
