#pragma once

#include <QString>
#include <stdexcept>

// A failure as the operator sees it: a number and a description, shown as "number: description".
class AppError : public std::runtime_error {
public:
    AppError(int number, const QString& description);

    int number() const { return number_; }
    const QString& description() const { return description_; }
    // "number: description", the form every error box shows.
    QString text() const;

private:
    int number_;
    QString description_;
};

// Error numbers that callers recognise.
namespace ErrorNumber {
inline constexpr int Overflow = 6; // a number too large for where it goes
inline constexpr int InvalidUseOfNull = 94;
inline constexpr int Database = 3146;
inline constexpr int Calendar = 9; // a date outside the calendar's table
inline constexpr int PortNotOpen = 8018;
inline constexpr int PortOpenFailed = 8002;
inline constexpr int DataFolderInUse = 75;
inline constexpr int QueryTimeout = 3234;   // work on a database that ran past its time limit
inline constexpr int Internal = 51;         // a fault of the program itself, not of its data
inline constexpr int DataFolderAccess = 70; // the data folder cannot be created or written
inline constexpr int StoreNotWritable = 3027;
inline constexpr int ItemNotFound = 3265; // a column a row does not have
} // namespace ErrorNumber
