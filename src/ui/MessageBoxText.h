#pragma once

#include <QString>

class QPlainTextEdit;

// A multi-line box's text with its line breaks as CR LF, the form messages are stored in.
QString BoxText(const QPlainTextEdit* box);

// Shows a stored text, whose line breaks are CR LF (or LF), in a multi-line box.
void SetBoxText(QPlainTextEdit* box, const QString& text);
