/*
 * Builds both the exception's what() text and text() in the same "number: description" form, for
 * example "94: Invalid use of Null".
 */
#include "base/AppError.h"

AppError::AppError(int number, const QString& description)
    : std::runtime_error(
          QString(QString::number(number) + QStringLiteral(": ") + description).toStdString()),
      number_(number), description_(description) {}

QString AppError::text() const {
    return QString::number(number_) + QStringLiteral(": ") + description_;
}
