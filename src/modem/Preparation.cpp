/*
 * Builds the step lists for runs of setting commands. Each step's handler feeds one shared
 * SettingsTally, and only the last step, or a lost port, hands control to the caller's judge.
 */
#include "modem/Preparation.h"

#include "modem/ModemCommands.h"

void SettingsTally::note(const AtResult& result) {
    lost = lost || result.kind == AtResult::Kind::LinkLost;
    // The flags only ever turn on, so a single OK among refusals keeps confirmed true for the
    // whole run.
    confirmed = confirmed || result.ok();
    answered = answered || result.ok() || result.refused();
}

QList<AtStep> SettingsSteps(const QList<QByteArray>& commands, std::chrono::milliseconds limit,
                            SettingsTally& tally, std::function<StepVerdict()> judge,
                            std::function<void(const QByteArray&, const AtResult&)> observe) {
    QList<AtStep> steps;
    for (qsizetype i = 0; i < commands.size(); ++i) {
        AtRequest request;
        request.command = commands.at(i);
        request.limit = limit;
        const bool last = i + 1 == commands.size();
        steps.append({request, [&tally, judge, observe, last,
                                command = commands.at(i)](const AtResult& result) {
                          if (observe)
                              observe(command, result);
                          tally.note(result);
                          // Every earlier step just moves on, so a refusal or silence never cuts
                          // the run short; judge sees the finished tally.
                          return last || tally.lost ? judge() : StepVerdict::Next;
                      }});
    }
    return steps;
}

QList<QByteArray> Preparation(bool ucs2) {
    QList<QByteArray> commands;
    for (const char* command : ucs2 ? Ucs2PreparationCommands : PreparationCommands)
        commands.append(command);
    return commands;
}
