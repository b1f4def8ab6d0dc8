/*
 * Encodes text to GSM default-alphabet septets, one per byte, and decodes them back, using a
 * 128-entry default table and an extension table reached through the escape byte. ToGsm and
 * GsmSeptets share one walk over the text, ForEachCharacter, so the count GsmSeptets gives equals
 * the length of what ToGsm produces for the same text. Encoding scans the constant tables linearly
 * for each character. Decoding indexes the default table directly and scans the extension table
 * only after an escape.
 */
#include "base/GsmAlphabet.h"

#include <array>
#include <optional>

namespace {

constexpr char Escape = 0x1B;
constexpr char Unknown = '?';

// The default alphabet: the character of each septet 0x00..0x7F. 0x1B is the escape to the
// extension table and carries no character of its own (a space stands in for it).
constexpr std::array<char16_t, 128> DefaultTable = {
    u'@',      u'\u00A3', u'$',      u'\u00A5', u'\u00E8', u'\u00E9', u'\u00F9', u'\u00EC',
    u'\u00F2', u'\u00C7', u'\n',     u'\u00D8', u'\u00F8', u'\r',     u'\u00C5', u'\u00E5',
    u'\u0394', u'_',      u'\u03A6', u'\u0393', u'\u039B', u'\u03A9', u'\u03A0', u'\u03A8',
    u'\u03A3', u'\u0398', u'\u039E', u' ',      u'\u00C6', u'\u00E6', u'\u00DF', u'\u00C9',
    u' ',      u'!',      u'"',      u'#',      u'\u00A4', u'%',      u'&',      u'\'',
    u'(',      u')',      u'*',      u'+',      u',',      u'-',      u'.',      u'/',
    u'0',      u'1',      u'2',      u'3',      u'4',      u'5',      u'6',      u'7',
    u'8',      u'9',      u':',      u';',      u'<',      u'=',      u'>',      u'?',
    u'\u00A1', u'A',      u'B',      u'C',      u'D',      u'E',      u'F',      u'G',
    u'H',      u'I',      u'J',      u'K',      u'L',      u'M',      u'N',      u'O',
    u'P',      u'Q',      u'R',      u'S',      u'T',      u'U',      u'V',      u'W',
    u'X',      u'Y',      u'Z',      u'\u00C4', u'\u00D6', u'\u00D1', u'\u00DC', u'\u00A7',
    u'\u00BF', u'a',      u'b',      u'c',      u'd',      u'e',      u'f',      u'g',
    u'h',      u'i',      u'j',      u'k',      u'l',      u'm',      u'n',      u'o',
    u'p',      u'q',      u'r',      u's',      u't',      u'u',      u'v',      u'w',
    u'x',      u'y',      u'z',      u'\u00E4', u'\u00F6', u'\u00F1', u'\u00FC', u'\u00E0',
};

struct Extension {
    char code;
    char16_t character;
};

// The extension table: characters reached by the escape followed by their code.
constexpr std::array<Extension, 10> ExtensionTable = {{
    {0x0A, u'\f'},
    {0x14, u'^'},
    {0x28, u'{'},
    {0x29, u'}'},
    {0x2F, u'\\'},
    {0x3C, u'['},
    {0x3D, u'~'},
    {0x3E, u']'},
    {0x40, u'|'},
    {0x65, u'\u20AC'},
}};

std::optional<char> DefaultSeptet(char16_t c) {
    for (std::size_t i = 0; i < DefaultTable.size(); ++i) {
        // A space sits both in the escape slot 0x1B and at 0x20. Because the scan runs upward,
        // skipping the escape slot makes a space encode as 0x20 rather than as a stray escape.
        if (DefaultTable[i] == c && i != static_cast<std::size_t>(Escape)) {
            return static_cast<char>(i);
        }
    }
    return std::nullopt;
}

std::optional<char> ExtensionCode(char16_t c) {
    for (const Extension& e : ExtensionTable) {
        if (e.character == c) {
            return e.code;
        }
    }
    return std::nullopt;
}

std::optional<char16_t> ExtensionCharacter(char code) {
    for (const Extension& e : ExtensionTable) {
        if (e.code == code) {
            return e.character;
        }
    }
    return std::nullopt;
}

char16_t DefaultCharacter(char septet) {
    // Masking to seven bits keeps any byte inside the table, negative chars included. For example,
    // 0xC1 reads as entry 0x41, 'A'.
    return DefaultTable[static_cast<unsigned char>(septet) & 0x7F];
}

// Calls take(septets) once per character of the text; a surrogate pair is one character.
template <typename Take> void ForEachCharacter(const QString& text, Take take) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A surrogate pair is consumed as one unit and encodes as a single '?', so it counts as
        // one septet rather than two. A lone surrogate matches neither table and also becomes '?'.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            take(QByteArray(1, Unknown));
        } else if (const auto septet = DefaultSeptet(c.unicode())) {
            take(QByteArray(1, *septet));
        } else if (const auto code = ExtensionCode(c.unicode())) {
            // An extension character takes two bytes, the escape and then its code: '€' becomes
            // 0x1B 0x65.
            take(QByteArray(1, Escape).append(*code));
        } else {
            take(QByteArray(1, Unknown));
        }
    }
}

} // namespace

QByteArray ToGsm(const QString& text) {
    QByteArray out;
    // The reserve is only a lower bound, since extension characters add a second byte.
    out.reserve(text.size());
    ForEachCharacter(text, [&out](const QByteArray& septets) { out += septets; });
    return out;
}

QString FromGsm(const QByteArray& septets) {
    QString out;
    out.reserve(septets.size());
    for (qsizetype i = 0; i < septets.size(); ++i) {
        if (septets.at(i) != Escape) {
            out += QChar(DefaultCharacter(septets.at(i)));
        } else if (i + 1 == septets.size()) {
            out += QLatin1Char(' ');
        } else {
            // The index is advanced past the code byte so that byte is not read again as a default
            // character. An unlisted code such as 0x41 after an escape decodes as 'A'.
            const char code = septets.at(++i);
            out += QChar(ExtensionCharacter(code).value_or(DefaultCharacter(code)));
        }
    }
    return out;
}

int GsmSeptets(const QString& text) {
    qsizetype count = 0;
    // The count comes from the same walk as ToGsm, so an extension character counts 2 and a
    // surrogate pair counts 1.
    ForEachCharacter(text, [&count](const QByteArray& septets) { count += septets.size(); });
    return static_cast<int>(count);
}
