#pragma once

#include <QString>

// Keeps the accounting password unreadable at rest: AES-256-GCM under a random key kept in the
// data folder with owner-only permissions. Stored texts carry a prefix; a text without it is a
// password from an older store and reads as it is.
QString ProtectSecret(const QString& plain, const QString& dataDir);
QString RevealSecret(const QString& stored, const QString& dataDir);
// Whether a stored text is protected (else it is a password from an older store).
bool IsProtectedSecret(const QString& stored);
