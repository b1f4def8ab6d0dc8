#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;
class QTreeView;

// A report list on paper: the title, then the captions and the rows as a table, as many rows a
// page as fit, the captions again on every page and the page number at its foot. Columns share
// the width in proportion to their longest texts; the right-aligned columns of the list stay so.
void PrintList(QPagedPaintDevice* device, const QString& title, const QTreeView* list);
