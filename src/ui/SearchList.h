#pragma once

#include <QString>
#include <QStringList>

class QListWidget;

// A search list: a text box with a list of candidates that drops under it and follows the typing.

// The first item that begins with the typed text, blanks removed from both and compared in
// capitals; -1 when none does or nothing but blanks was typed.
int FindPrefix(const QString& typed, const QStringList& items);
int FindListPrefix(const QString& typed, const QListWidget* list);

// Shows the list with the first match current (none when nothing matches).
void ShowListMatch(QListWidget* list, const QString& typed);

// The current item's text, or "" when no item is current.
QString SelectedListText(const QListWidget* list);

// Up and Down (Qt key codes of a key-down) show the list and move the current item one step
// within it; Down from no current item takes the first. Other keys do nothing.
void MoveListSelection(int key, QListWidget* list);
