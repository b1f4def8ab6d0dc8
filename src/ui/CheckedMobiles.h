#pragma once

#include <QString>
#include <QStringList>

class QTreeView;

// The valid mobile numbers among these (ten characters beginning with "98"), in order, joined by
// ","; empty when none is valid.
QString JoinValidMobiles(const QStringList& numbers);

// The valid numbers in the given cell (1.. after the row's own text) of the ticked rows.
QString CollectCheckedMobiles(const QTreeView* list, int cell);
