#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

// A store's rows as the tests compare them.

// The serials of the Send rows the where clause picks, in order.
QList<int> SendSerials(const QSqlDatabase& store, const QString& where);

// The whole numbers from..to, both included.
QList<int> Range(int from, int to);

// A value as the tests write it: "null", a number at its shortest, or the text.
QString ValueText(const QVariant& value);

// Every row the query selects, its values as ValueText gives them joined by "|".
QStringList RowTexts(const QSqlDatabase& store, const QString& sql);
