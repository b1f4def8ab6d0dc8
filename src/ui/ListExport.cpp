/*
 * Turns a report list into tab-separated text and opens a spreadsheet to paste it into.
 * CopyListToClipboard reads the captions and rows through ReportCaptions and ReportRows,
 * ListClipboardText joins them into lines, and RowLine builds each row's line.
 */
#include "ui/ListExport.h"

#include "ui/ReportList.h"
#include "ui/Spreadsheet.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTreeView>

namespace {

const QString LineBreak = QStringLiteral("\r\n");

// Only the cells after the first get their CR LF replaced. With joinLineBreaks, {"A", "x\r\ny"}
// gives "A\tx y", and a CR LF in cell 0 stays.
QString RowLine(const QStringList& row, bool joinLineBreaks) {
    QString line = row.value(0);
    for (qsizetype cell = 1; cell < row.size(); ++cell) {
        line += u'\t';
        line += joinLineBreaks ? QString(row.at(cell)).replace(LineBreak, QStringLiteral(" "))
                               : row.at(cell);
    }
    return line;
}

} // namespace

QString ListClipboardText(const QStringList& captions, const QList<QStringList>& rows,
                          bool joinLineBreaks) {
    QStringList lines;
    lines.reserve(rows.size());
    for (const QStringList& row : rows)
        lines.append(RowLine(row, joinLineBreaks));
    return captions.join(u'\t') + LineBreak + lines.join(LineBreak);
}

void CopyListToClipboard(QTreeView* list, bool joinLineBreaks) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(ListClipboardText(ReportCaptions(list), ReportRows(list), joinLineBreaks));
    // Runs only after the text is on the clipboard, so the spreadsheet opened for the list's
    // window has it to paste.
    OpenSpreadsheetForPaste(list->window());
}
