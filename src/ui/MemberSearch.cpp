/*
 * Formats member names that begin with their number and matches typed text against them. Names and
 * typed text both go through SearchKey; numbered names are compared in their four-digit display
 * form, and MatchMembersByText keeps the matching members in order.
 */
#include "ui/MemberSearch.h"

#include "base/Numbers.h"

#include <QRegularExpression>
#include <cmath>

namespace {

bool BeginsWithNumber(const QString& name) {
    return !name.isEmpty() && name.at(0) >= u'0' && name.at(0) <= u'9';
}

double NumberOf(const QString& name) {
    return NumericValue(WithoutBlanks(name));
}

QString FourDigits(double number) {
    // llround takes the nearest whole number, and a field width of 4 pads with zeros without
    // cutting: 12 gives "0012", 12345 stays "12345".
    return QStringLiteral("%1").arg(std::llround(number), 4, 10, QLatin1Char('0'));
}

} // namespace

QString MemberDisplayName(const QString& name) {
    if (!BeginsWithNumber(name))
        return name;
    const double number = NumberOf(name);
    // The rest of the name starts after as many characters as the number's shortest decimal has,
    // so the display form keeps the name's own blank after the number plus the one added here.
    return FourDigits(number) + u' ' + name.mid(ShortestDecimal(number).size());
}

QString SearchKey(QStringView text) {
    QString key;
    key.reserve(text.size());
    for (const QChar c : text)
        if (c != u'\'' && c != u'#' && c != u'[' && c != u' ')
            key.append(c);
    return key;
}

bool IsNumericText(QStringView text) {
    static const QRegularExpression Number(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    return Number.match(text.toString()).hasMatch();
}

bool MatchesMemberText(const QString& name, const QString& key) {
    if (!BeginsWithNumber(name))
        return SearchKey(name).left(key.size()).toUpper() == key.toUpper();
    const QString shown = SearchKey(MemberDisplayName(name));
    // Blanks are gone from shown, so for "0012Ram" a key such as "ra" is compared from index 4,
    // while a key opening with digits is compared from index 0, padding included.
    const qsizetype from = IsNumericText(key.left(4)) ? 0 : FourDigits(NumberOf(name)).size();
    return shown.mid(from).left(key.size()).toUpper() == key.toUpper();
}

QList<MemberName> MatchMembersByText(const QList<MemberName>& members, const QString& typed) {
    const QString key = SearchKey(typed);
    QList<MemberName> found;
    for (const MemberName& member : members)
        if (MatchesMemberText(member.name, key))
            found.append(member);
    return found;
}
