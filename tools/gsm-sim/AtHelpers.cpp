/*
 * Small builders shared by the command handlers: quoting, number text, number checks and the usual
 * read, test and set answers of settings.
 */
#include "AtHelpers.h"

#include <QRegularExpression>

using Form = AtCommand::Form;

QByteArray Quoted(const QByteArray& text) {
    return '"' + text + '"';
}
QByteArray Number(qsizetype value) {
    return QByteArray::number(value);
}

bool IsValidNumber(const QString& number) {
    // Anchored at both ends, so "+12" (only two digits) and "12-34" fail while "+12345" passes.
    static const QRegularExpression form(QStringLiteral(R"(^\+?[0-9]{3,20}$)"));
    return form.match(number).hasMatch();
}

QByteArray AddressType(const QString& number) {
    return number.startsWith(QLatin1Char('+')) ? "145" : "129";
}

Reply NumericSetting(const AtCommand& c, const QByteArray& name, int& value, int low, int high) {
    switch (c.form) {
    case Form::Read:
        return Reply::ok({name + ": " + Number(value)});
    case Form::Test:
        return Reply::ok({name + ": (" + Number(low) + "-" + Number(high) + ")"});
    case Form::Set:
        // A failed parse or an out-of-range value returns ERROR and leaves value as it was; with a
        // range of 0..2, "3" fails.
        if (const auto v = Integer(c.arguments); v && *v >= low && *v <= high) {
            value = *v;
            return Reply::ok();
        }
        return Reply::error();
    case Form::Action:
        break;
    }
    return Reply::error();
}

Reply FlagSetting(const AtCommand& c, const QByteArray& name, bool& flag) {
    // Goes through an int copy, so a failed set writes the old state back unchanged.
    int value = flag ? 1 : 0;
    Reply reply = NumericSetting(c, name, value, 0, 1);
    flag = value != 0;
    return reply;
}

Reply TextSetting(const AtCommand& c, const QByteArray& name, QByteArray& value) {
    if (c.form == Form::Read) {
        return Reply::ok({name + ": " + value});
    }
    // Stored verbatim with quotes included; test and action forms just answer OK.
    if (c.form == Form::Set) {
        value = c.arguments;
    }
    return Reply::ok();
}
