/*
 * Keeps one process-wide AppState, built on first call, and the time from its clock.
 */
#include "gateway/AppState.h"

AppState& App() {
    static AppState state;
    return state;
}

QDateTime Now() {
    return App().clock->now();
}
