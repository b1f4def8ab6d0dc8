#pragma once

#include <QSqlDatabase>
#include <QString>

// Whether the store holds a key person with this mobile number who is enabled for the daily
// report (Used true).
bool IsKeyPerson(const QSqlDatabase& store, const QString& mobile);
