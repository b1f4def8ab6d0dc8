#pragma once

#include <QString>

// Whether the local store holds a key person with this mobile number who is enabled for the
// daily report (Used true).
bool IsKeyPerson(const QString& mobile);
