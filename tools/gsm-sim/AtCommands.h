#pragma once

#include "AtParser.h"
#include "MessageStore.h"
#include "ModemState.h"
#include "Reply.h"

#include <QHash>
#include <functional>

// What the modem does for each AT command, and for a message's text after the prompt.
// General commands are in AtCommands.cpp, those of the short message service in SmsCommands.cpp.
class AtCommands {
public:
    struct Hooks {
        std::function<void(const SentMessage&)> sent; // a message was accepted
        std::function<void()> hangUp;                 // ATH
    };

    AtCommands(MessageStore& store, Faults& faults, Hooks hooks);

    ModemSettings& settings() { return settings_; }
    const ModemSettings& settings() const { return settings_; }
    // Back to the settings of a modem just switched on.
    void reset() { settings_ = ModemSettings{}; }

    Reply execute(const AtCommand& command);
    // The outcome of a message's text (without its Ctrl-Z) for the number of its AT+CMGS.
    Reply submit(const QByteArray& text, const QString& destination);

    // Message text to and from the bytes of the selected character set (AT+CSCS).
    QByteArray encode(const QString& text) const;
    QString decode(const QByteArray& bytes) const;

private:
    using Handler = Reply (AtCommands::*)(const AtCommand&);
    static const QHash<QByteArray, Handler>& Handlers();

    Reply echo(const AtCommand& c);
    Reply verbose(const AtCommand& c);
    Reply accept(const AtCommand& c);
    Reply resetSettings(const AtCommand& c);
    Reply hangUp(const AtCommand& c);
    Reply information(const AtCommand& c);
    Reply manufacturer(const AtCommand& c);
    Reply model(const AtCommand& c);
    Reply revision(const AtCommand& c);
    Reply serialNumber(const AtCommand& c);
    Reply subscriber(const AtCommand& c);
    Reply pin(const AtCommand& c);
    Reply signalQuality(const AtCommand& c);
    Reply registration(const AtCommand& c);
    Reply operatorSelection(const AtCommand& c);
    Reply errorReports(const AtCommand& c);
    Reply functionality(const AtCommand& c);
    Reply messageService(const AtCommand& c);
    Reply messageFormat(const AtCommand& c);
    Reply characterSet(const AtCommand& c);
    Reply textParameters(const AtCommand& c);
    Reply showTextParameters(const AtCommand& c);
    Reply indications(const AtCommand& c);
    Reply serviceCentre(const AtCommand& c);
    Reply storage(const AtCommand& c);
    Reply send(const AtCommand& c);
    Reply read(const AtCommand& c);
    Reply list(const AtCommand& c);
    Reply remove(const AtCommand& c);

    QByteArray storedHeader(int index, const StoredMessage& message, bool forList) const;
    QByteArray storageCounts() const;

    MessageStore& store_;
    Faults& faults_;
    Hooks hooks_;
    ModemSettings settings_;
    int nextReference_ = 1;
};
