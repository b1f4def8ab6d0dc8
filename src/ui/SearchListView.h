#pragma once

#include <QString>

class QColor;
class QTreeView;

// Searches a report list for text, row by row: a row whose own text begins with it, then each
// further cell that contains it (in capitals both), is brought into view, selected, marked bold
// in the highlight colour, and the operator is asked "Record found. Find next ?"; No stops.
// The marks of the previous search are removed first; an empty text only removes them.
void SearchListView(QTreeView* list, const QString& text, const QColor& highlight);

// Every cell back to normal weight and the list's own text colour.
void ClearListMarks(QTreeView* list);

// The colours the windows search with.
QColor SearchRed();
QColor SearchOrange();
