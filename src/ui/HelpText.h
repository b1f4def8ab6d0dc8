#pragma once

#include <QString>

// The text of Help > Help, with the supplier's support number.
QString HelpText(const QString& supportNumber);
