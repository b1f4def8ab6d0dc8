#include "autoreply/ReplyDispatch.h"

#include "autoreply/DailyReport.h"
#include "autoreply/FunctAutoReply.h"
#include "base/Numbers.h"
#include "base/Sql.h"
#include "store/KeyPersons.h"

#include <span>

namespace {

// A command as cut from a message: its word upper-cased, what follows it in the body without
// blanks, and who sent it.
struct Request {
    QString command;
    QString rest;
    QString sender;
};

using Builder = QString (*)(const ReplyContext&, const Request&);

struct CommandRule {
    QStringView word;
    Builder build;
};

struct LoginRules {
    QStringView login; // upper-cased
    qsizetype commandLength;
    std::span<const CommandRule> commands;
};

// An account code or a student id; 0 or none asks for nothing.
QString NumberedReply(const ReplyContext& ctx, const Request& request) {
    const double number = NumericValue(request.rest);
    return number == 0 ? QString() : FunctAutoReply(ctx, request.command, number, request.sender);
}

QString DailyReportReply(const ReplyContext& ctx, const Request& request) {
    if (!IsKeyPerson(NamedConnection(ctx.storeConnection), request.sender))
        return {};
    QString date = request.rest.left(10);
    date.replace(u'.', u'/');
    return FunctDailyReport(ctx, request.command, date, request.sender, request.rest.mid(10));
}

constexpr CommandRule CooperativeCommands[] = {
    {u"BAL", NumberedReply},
    {u"MST", NumberedReply},
    {u"DTR", DailyReportReply},
};

constexpr CommandRule SchoolCommands[] = {
    {u"FD", NumberedReply},
    {u"PF", NumberedReply},
    {u"RD", NumberedReply},
};

constexpr LoginRules Logins[] = {
    {u"ZEK", 3, CooperativeCommands},
    {u"SMS", 2, SchoolCommands},
};

const LoginRules* RulesFor(const QString& login) {
    for (const LoginRules& rules : Logins)
        if (rules.login == login)
            return &rules;
    return nullptr;
}

// The body as one line: a command split over lines reads as if typed on one.
QString OneLine(QString body) {
    body.remove(u'\r');
    body.remove(u'\n');
    return body;
}

// Members in Nepal type account codes and dates in Devanagari digits as often as in ASCII ones;
// the command reads both alike. The stored text keeps what was typed.
QString AsciiDigits(QString text) {
    constexpr char16_t DevanagariZero = 0x0966;
    for (QChar& c : text)
        if (c.unicode() >= DevanagariZero && c.unicode() <= DevanagariZero + 9)
            c = QChar(u'0' + (c.unicode() - DevanagariZero));
    return text;
}

} // namespace

QString ChooseReply(const ReplyContext& ctx, const QString& body, const QString& sender) {
    if (!ReloadSettings(ctx))
        return {};
    const LoginRules* rules = RulesFor(LoginType(ctx.config));
    if (rules == nullptr)
        return {};
    const QString text = AsciiDigits(OneLine(body));
    const Request request{text.left(rules->commandLength).toUpper(),
                          WithoutBlanks(text).mid(rules->commandLength), sender};
    for (const CommandRule& rule : rules->commands)
        if (rule.word == request.command)
            return rule.build(ctx, request);
    return {};
}
