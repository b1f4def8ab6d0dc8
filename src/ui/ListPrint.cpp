/*
 * Prints a report list onto a paged device as a plain table. PrintList reads the captions and
 * rows, measures them with the device's own font metrics, and has Columns share the page width
 * among the columns. It then draws each page in turn: the title, the bold captions with a rule
 * under them, as many rows as fit, and "n/total" at the foot. DrawLine draws one line of cells for
 * both the captions and the rows.
 */
#include "ui/ListPrint.h"

#include "ui/ReportList.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTreeView>
#include <algorithm>

namespace {

constexpr int Padding = 4; // device pixels either side of a cell's text, scaled below

struct Layout {
    QList<int> left;  // each column's left edge
    QList<int> width; // and width
    QList<bool> right;
};

// Columns sizes each column by its widest text: the caption in bold metrics, then every row's
// cell. Rows with fewer cells count as empty, and cells past the caption count are ignored.
// Example: widest 100 and 300 after padding, on an 800-wide page, makes total 400 and widths 200
// and 600. Integer division can leave the widths a few pixels short of the page.
Layout Columns(const QStringList& captions, const QList<QStringList>& rows, const QTreeView* list,
               const QFontMetrics& metrics, const QFontMetrics& captionMetrics, int pageWidth,
               int padding) {
    QList<int> widest;
    for (const QString& caption : captions)
        widest.append(captionMetrics.horizontalAdvance(caption));
    for (const QStringList& row : rows)
        for (qsizetype column = 0; column < widest.size(); ++column)
            widest[column] = std::max(widest[column], metrics.horizontalAdvance(row.value(column)));
    int total = 0;
    for (int& width : widest) {
        width += 2 * padding;
        total += width;
    }
    Layout layout;
    int left = 0;
    for (qsizetype column = 0; column < widest.size(); ++column) {
        // The page's width shared out in proportion to what each column needs.
        const int width =
            static_cast<int>(static_cast<qint64>(widest[column]) * pageWidth / std::max(total, 1));
        layout.left.append(left);
        layout.width.append(width);
        // The alignment comes from the list's header data. A column with no alignment there, or
        // with an alignment other than right, prints left-aligned.
        const QVariant align = list->model()->headerData(static_cast<int>(column), Qt::Horizontal,
                                                         Qt::TextAlignmentRole);
        layout.right.append(align.isValid() &&
                            (align.value<Qt::Alignment>() & Qt::AlignRight) != 0);
        left += width;
    }
    return layout;
}

// Each cell is inset by padding on both sides. LF becomes a blank and CR is dropped, so a cell
// stays on one line, and text that is too long is cut off with an ellipsis at its right.
void DrawLine(QPainter& painter, const QFontMetrics& metrics, const Layout& layout,
              const QStringList& cells, int top, int height, int padding) {
    for (qsizetype column = 0; column < layout.left.size(); ++column) {
        const QRect cell(layout.left[column] + padding, top, layout.width[column] - 2 * padding,
                         height);
        const QString text =
            metrics.elidedText(QString(cells.value(column)).replace(u'\n', u' ').remove(u'\r'),
                               Qt::ElideRight, cell.width());
        const Qt::Alignment align =
            Qt::AlignVCenter | (layout.right[column] ? Qt::AlignRight : Qt::AlignLeft);
        painter.drawText(cell, static_cast<int>(align.toInt()), text);
    }
}

} // namespace

void PrintList(QPagedPaintDevice* device, const QString& title, const QTreeView* list) {
    QPainter painter(device);
    const QRect page = painter.viewport();
    // Measured for the device itself: a preview's painter reports the screen's metrics.
    const QFontMetrics metrics(painter.font(), device);
    // Rows are a quarter taller than the font. Example: a height of 16 gives a line of 20.
    const int line = metrics.height() * 5 / 4;
    // Padding is half an average character, and at least 1. Example: a width of 10 gives 10 * 4 /
    // 8 = 5.
    const int padding = std::max(1, metrics.averageCharWidth() * Padding / 8);
    const QStringList captions = ReportCaptions(list);
    const QList<QStringList> rows = ReportRows(list);
    QFont bold = painter.font();
    bold.setBold(true);
    const QFont plain = painter.font();
    const QFontMetrics boldMetrics(bold, device);
    const Layout layout =
        Columns(captions, rows, list, metrics, boldMetrics, page.width(), padding);
    const int firstRow = 3 * line;                // title, a blank line, the captions
    const int lastRow = page.height() - 2 * line; // room for the page number
    // Example: a page 1000 high with a line of 20 gives firstRow 60, lastRow 960, and 45 rows a
    // page. 100 rows then take 3 pages, and no rows still print one page with the title and the
    // captions.
    const int perPage = std::max(1, (lastRow - firstRow) / line);
    const int pages = std::max(1, static_cast<int>((rows.size() + perPage - 1) / perPage));
    for (int number = 0; number < pages; ++number) {
        // The painter opened on the first page; each later page has to be started explicitly.
        if (number > 0)
            device->newPage();
        painter.setFont(bold);
        painter.drawText(QRect(0, 0, page.width(), line), Qt::AlignLeft | Qt::AlignVCenter, title);
        DrawLine(painter, boldMetrics, layout, captions, 2 * line, line, padding);
        // The rule sits under the captions, which were drawn at 2 * line.
        painter.drawLine(0, firstRow, page.width(), firstRow);
        // The rows go back to the normal font after the bold title and captions.
        painter.setFont(plain);
        const qsizetype first = static_cast<qsizetype>(number) * perPage;
        const qsizetype end = std::min(rows.size(), first + perPage);
        for (qsizetype row = first; row < end; ++row)
            DrawLine(painter, metrics, layout, rows.at(row),
                     firstRow + static_cast<int>(row - first) * line, line, padding);
        // The number is centred in the last line of the page, for example "2/3".
        painter.drawText(QRect(0, page.height() - line, page.width(), line), Qt::AlignCenter,
                         QString::number(number + 1) + u'/' + QString::number(pages));
    }
}
