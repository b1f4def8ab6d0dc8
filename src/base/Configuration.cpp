/*
 * The login-type helpers compare the stored login upper-cased, so "zek" counts as ZEK.
 */
#include "base/Configuration.h"

QString LoginType(const Configuration& config) {
    return config.StrLogin.toUpper();
}

bool IsZek(const Configuration& config) {
    return LoginType(config) == QStringLiteral("ZEK");
}
