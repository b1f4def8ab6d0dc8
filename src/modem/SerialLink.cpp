#include "modem/SerialLink.h"

#include "app/AppError.h"

AppError PortNotOpenError() {
    return AppError(ErrorNumber::PortNotOpen,
                    QStringLiteral("Operation valid only when the port is open"));
}
