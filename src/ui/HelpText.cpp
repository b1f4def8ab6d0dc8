/*
 * Assembles the help text from fixed lines and the supplier's support number. Empty QString
 * entries become blank lines between sections.
 */
#include "ui/HelpText.h"

#include <QStringList>

QString HelpText(const QString& supportNumber) {
    const QStringList lines = {
        QStringLiteral("Port Setting"),
        QStringLiteral("------------------"),
        QStringLiteral(
            "Set the vertual port number shown in the device manager from MENU and SAVE it."),
        QStringLiteral("WARNING! Modem Software must be run."),
        QString(),
        QStringLiteral("Database Setting"),
        QStringLiteral("-----------------------"),
        QStringLiteral(
            "Set ZEK Database (Server,UserName,Password,Database and short name of office)."),
        QStringLiteral("Save it after test connection."),
        QString(),
        QStringLiteral("Syntax for SMS:"),
        QStringLiteral("----------------------"),
        QStringLiteral("BAL <Code> for Balance checking."),
        QStringLiteral("MST <Code> for Mini statement."),
        QStringLiteral("DTR <YYYY.MM.DD> <A,B,C,D,S,L> for daily reports."),
        QString(),
        QStringLiteral("For more details:"),
        QStringLiteral("-------------------------"),
        QStringLiteral("Call at: ") + supportNumber,
        QString(),
        QStringLiteral("Thanks for using Telvora."),
    };
    // Joined with CRLF and no line break after the last line; for example {"a", "", "b"} gives
    // "a\r\n\r\nb".
    return lines.join(QStringLiteral("\r\n"));
}
