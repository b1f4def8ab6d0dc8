/*
 * Helpers for a text box that drives a list: they find the first item that begins with the typed
 * text, make that item current, and move the current item with the arrow keys.
 */
#include "ui/SearchList.h"

#include "base/Numbers.h"

#include <QListWidget>

int FindPrefix(const QString& typed, const QStringList& items) {
    // Example: typed "ab c" becomes "abc", and an item "A B Cd" becomes "ABCd"; its first three
    // letters match in capitals, so its row is returned.
    const QString bare = WithoutBlanks(typed);
    if (bare.isEmpty())
        return -1;
    const QString wanted = bare.toUpper();
    for (qsizetype i = 0; i < items.size(); ++i)
        if (WithoutBlanks(items.at(i)).left(bare.size()).toUpper() == wanted)
            return static_cast<int>(i);
    return -1;
}

int FindListPrefix(const QString& typed, const QListWidget* list) {
    QStringList items;
    items.reserve(list->count());
    for (int i = 0; i < list->count(); ++i)
        items.append(list->item(i)->text());
    return FindPrefix(typed, items);
}

void ShowListMatch(QListWidget* list, const QString& typed) {
    list->setVisible(true);
    list->setCurrentRow(FindListPrefix(typed, list));
}

QString SelectedListText(const QListWidget* list) {
    const QListWidgetItem* item = list->currentItem();
    return item ? item->text() : QString();
}

void MoveListSelection(int key, QListWidget* list) {
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return;
    list->setVisible(true);
    const int row = list->currentRow();
    if (key == Qt::Key_Up && list->count() > 0 && row > 0)
        list->setCurrentRow(row - 1);
    if (key == Qt::Key_Down && list->count() > 0 && row < list->count() - 1)
        list->setCurrentRow(row + 1);
}
