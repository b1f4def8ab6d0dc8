/*
 * Converts text to and from the backslash escapes of the simulator's formats. EscapeText and
 * EscapeBytes write escapes, while Unescape and SplitWords read them through the shared
 * DecodeEscape, so both readers accept the same escapes and reject the same malformed ones.
 * QuoteWord prepares a word so that SplitWords reads it back as one word.
 */
#include "Escapes.h"

#include <algorithm>

namespace {

struct Decoded {
    QChar character;
    qsizetype length; // characters of the escape, the backslash included
};

// Returns -1 for anything that is not a hex digit, and DecodeEscape tests for it.
int HexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
        return u - u'0';
    }
    if (u >= u'a' && u <= u'f') {
        return u - u'a' + 10;
    }
    if (u >= u'A' && u <= u'F') {
        return u - u'A' + 10;
    }
    return -1;
}

// The escape that starts at text[at], a backslash.
std::optional<Decoded> DecodeEscape(QStringView text, qsizetype at) {
    // A backslash as the last character has nothing to escape and counts as malformed.
    if (at + 1 >= text.size()) {
        return std::nullopt;
    }
    switch (text.at(at + 1).unicode()) {
    case u'n':
        return Decoded{QLatin1Char('\n'), 2};
    case u'r':
        return Decoded{QLatin1Char('\r'), 2};
    case u't':
        return Decoded{QLatin1Char('\t'), 2};
    case u'\\':
        return Decoded{QLatin1Char('\\'), 2};
    case u'"':
        return Decoded{QLatin1Char('"'), 2};
    case u'x': {
        // \x needs two more characters, so "\x4" at the end of the text is malformed.
        if (at + 3 >= text.size()) {
            return std::nullopt;
        }
        const int high = HexValue(text.at(at + 2));
        const int low = HexValue(text.at(at + 3));
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // Two hex digits give 00 through FF, for example "\x41" yields 'A' and consumes 4
        // characters.
        return Decoded{QChar(static_cast<char16_t>(high * 16 + low)), 4};
    }
    default:
        return std::nullopt;
    }
}

} // namespace

QString EscapeText(const QString& text) {
    QString out;
    out.reserve(text.size());
    // Quotes are not escaped here.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString EscapeBytes(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        if (b == '\\') {
            out += QStringLiteral("\\\\");
        } else if (b == '\r') {
            out += QStringLiteral("\\r");
        } else if (b == '\n') {
            out += QStringLiteral("\\n");
        } else if (u >= 0x20 && u < 0x7F) {
            out += QLatin1Char(b);
        } else {
            out +=
                QStringLiteral("\\x") + QString::number(u, 16).rightJustified(2, QLatin1Char('0'));
        }
    }
    return out;
}

std::optional<QString> Unescape(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('\\')) {
            out += text.at(i);
            continue;
        }
        const auto decoded = DecodeEscape(text, i);
        if (!decoded) {
            return std::nullopt;
        }
        out += decoded->character;
        // Together with the loop's own ++i this skips the whole escape, for example 4 characters
        // for \x41.
        i += decoded->length - 1;
    }
    return out;
}

// Quote characters toggle quoting and are never part of the word. Because a quote sets inWord, ""
// yields an empty word, and ab"c d" yields the single word "abc d". An escaped \" adds a literal
// quote without toggling, so  say "a b" x\"y  splits into say, a b and x"y.
std::optional<QStringList> SplitWords(const QString& line) {
    QStringList words;
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('\\')) {
            const auto decoded = DecodeEscape(line, i);
            if (!decoded) {
                return std::nullopt;
            }
            word += decoded->character;
            i += decoded->length - 1;
            inWord = true;
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
            inWord = true;
        } else if (c.isSpace() && !quoted) {
            if (inWord) {
                words << word;
            }
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted) {
        return std::nullopt;
    }
    if (inWord) {
        words << word;
    }
    return words;
}

QString QuoteWord(const QString& word) {
    // A non-empty word without blanks or quotes is returned unchanged. Otherwise it is wrapped in
    // quotes with each inner quote preceded by a backslash, so  a "b"  becomes "a \"b\"".
    const bool plain = !word.isEmpty() && std::none_of(word.begin(), word.end(), [](QChar c) {
        return c.isSpace() || c == QLatin1Char('"');
    });
    if (plain) {
        return word;
    }
    QString out = QStringLiteral("\"");
    for (const QChar c : word) {
        if (c == QLatin1Char('"')) {
            out += QLatin1Char('\\');
        }
        out += c;
    }
    return out + QLatin1Char('"');
}
