/*
 * Converts between a plain-text box's LF line breaks and the CR LF breaks of stored messages.
 */
#include "ui/MessageBoxText.h"

#include <QPlainTextEdit>

QString BoxText(const QPlainTextEdit* box) {
    return box->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
}

void SetBoxText(QPlainTextEdit* box, const QString& text) {
    box->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}
