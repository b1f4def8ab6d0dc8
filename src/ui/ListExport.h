#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QTreeView;

// The text a report list goes to the spreadsheet as: the captions joined by TAB, CR LF, then one
// line per row (its own text, then TAB and each cell), rows joined by CR LF with none after the
// last. With joinLineBreaks every CR LF inside a cell becomes one blank.
QString ListClipboardText(const QStringList& captions, const QList<QStringList>& rows,
                          bool joinLineBreaks);

// Puts the list's text on the clipboard, then OpenSpreadsheetForPaste(list's window).
void CopyListToClipboard(QTreeView* list, bool joinLineBreaks);
