#pragma once

#include "base/Engine.h"

#include <QString>
#include <QStringList>

// What the engines spell differently. Statements keep one form and ask the dialect only for these
// pieces; values are never part of the text, they are bound to the "?" placeholders.
class Dialect {
public:
    explicit Dialect(Engine engine) : engine_(engine) {}

    Engine engine() const { return engine_; }

    // A row limit: "Top n " right after Select where the engine writes it there, else " LIMIT n"
    // at the end of the statement. Each gives empty text on the engines of the other.
    QString top(int rows) const;
    QString limit(int rows) const;

    // Texts joined: a+b, a||b or a&b.
    QString concat(const QStringList& parts) const;

    // An identifier that may be a reserved word: [Date], or "date" where unquoted names fold to
    // lower case so that the quoted name finds the column created without quotes.
    QString name(const QString& identifier) const;

    // expression like ?, compared without regard to case on every engine.
    QString likeNoCase(const QString& expression) const;

    // The values of a bit (yes/no) column, and the type such a column is added with (smallint
    // where bit is a string of bits rather than a yes/no).
    QString trueValue() const;
    QString falseValue() const;
    QString bitType() const;
    // The type a floating-point column is added with.
    QString floatType() const;

    // The placeholder of a bound number. Where a placeholder takes the type of the column it is
    // compared with, a fraction would be rounded to the column's whole numbers (101.5 finding
    // 102); the placeholder there is typed as an exact decimal instead.
    QString number() const;

private:
    Engine engine_;
};
