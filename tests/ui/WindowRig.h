#pragma once

#include "FakeDialogs.h"
#include "gateway/Gateway.h"
#include "support/ScriptedLink.h"
#include "support/TestStore.h"

#include <QTest>
#include <QWidget>
#include <memory>

// A control of a window, found by its name; a missing one ends the run.
template <typename Control> Control* FindControl(const QWidget* window, const char* name) {
    auto* control = window->findChild<Control*>(QString::fromLatin1(name));
    if (!control)
        qFatal("no control %s", name);
    return control;
}

// Shows the window and waits until it is the active one; false when it never became so.
inline bool ShowActive(QWidget* window) {
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window, 2000);
}

// A fresh store, fake message boxes and a gateway on a scripted modem whose port start-up
// opened.
struct GatewayRig {
    TestStore store;
    FakeDialogs dialogs;
    ScriptedLink* link = new ScriptedLink;
    Gateway gateway{store.context(), std::unique_ptr<SerialLink>(link)};
};
