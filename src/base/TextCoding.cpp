/*
 * Converts text to and from four hex digits per UTF-16 unit, tests whether text fits the GSM
 * alphabet by a round trip through the GSM codec, and classifies a data coding scheme byte.
 */
#include "base/TextCoding.h"

#include "base/GsmAlphabet.h"

#include <algorithm>

namespace {

constexpr int HexDigitsPerUnit = 4;

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

} // namespace

QByteArray ToUcs2Hex(const QString& text) {
    QByteArray out;
    out.reserve(text.size() * HexDigitsPerUnit);
    for (const QChar c : text) {
        // Each unit becomes exactly four upper-case digits: 'A' (0x41) gives "0041", and 0x0928
        // gives "0928".
        out += QByteArray::number(c.unicode(), 16).rightJustified(HexDigitsPerUnit, '0').toUpper();
    }
    return out;
}

std::optional<QString> FromUcs2Hex(const QByteArray& hex) {
    // "123" is rejected here; an empty input passes and gives an empty text.
    if (hex.size() % HexDigitsPerUnit != 0) {
        return std::nullopt;
    }
    QString out;
    for (qsizetype at = 0; at < hex.size(); at += HexDigitsPerUnit) {
        const QByteArray unit = hex.mid(at, HexDigitsPerUnit);
        // Every digit is checked, so a unit such as "+041" or " 041" is rejected rather than
        // handed to toUInt.
        if (!std::all_of(unit.begin(), unit.end(), IsHexDigit)) {
            return std::nullopt;
        }
        out += QChar(static_cast<char16_t>(unit.toUInt(nullptr, 16)));
    }
    return out;
}

bool FitsGsmAlphabet(const QString& text) {
    // A character outside both tables comes back as '?', so the round trip differs and the result
    // is false. A real '?' in the text survives the round trip unchanged.
    return FromGsm(ToGsm(text)) == text;
}

bool IsUcs2Coding(int dcs) {
    constexpr int GeneralGroups = 0x80; // 00xx and 01xx: the alphabet in bits 3..2
    constexpr int AlphabetBits = 0x0C;
    constexpr int Ucs2WaitingGroup = 0xE0;
    if ((dcs & GeneralGroups) == 0)
        return (dcs & AlphabetBits) == 0x08;
    return (dcs & 0xF0) == Ucs2WaitingGroup;
}
