/*
 * Builds the PortNotOpen error that closed or lost ports report.
 */
#include "modem/SerialLink.h"

#include "base/AppError.h"

AppError PortNotOpenError() {
    return AppError(ErrorNumber::PortNotOpen,
                    QStringLiteral("Operation valid only when the port is open"));
}
