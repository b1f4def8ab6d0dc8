#pragma once

#include "modem/Exchange.h"

#include <QByteArray>
#include <QList>
#include <chrono>
#include <functional>

// What the modem said to a run of setting commands (the preparation before a send or a read, the
// settings at a port's opening). A modem that refuses one setting, or stays silent to one among
// answered ones, is still used: only a lost port stops the run early, and the run is judged as a
// whole once it is over.
struct SettingsTally {
    bool confirmed = false; // some command was answered OK
    bool answered = false;  // some command got a final result, OK or not
    bool lost = false;      // the port went away

    void note(const AtResult& result);
};

// Steps that write the commands in order, each with the limit, noting every answer in tally
// (which must outlive the steps). After the last command, or at once when the port is lost,
// judge says how the exchange goes on; observe, when given, sees each result first.
QList<AtStep> SettingsSteps(const QList<QByteArray>& commands, std::chrono::milliseconds limit,
                            SettingsTally& tally, std::function<StepVerdict()> judge,
                            std::function<void(const QByteArray&, const AtResult&)> observe = {});

// The preparation before every read and every send in the GSM alphabet (PreparationCommands), or
// before a send in UCS2 (Ucs2PreparationCommands).
QList<QByteArray> Preparation(bool ucs2 = false);
