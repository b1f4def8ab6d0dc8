#pragma once

#include "AtParser.h"
#include "MessageStore.h"
#include "ModemState.h"
#include "Reply.h"

#include <QHash>
#include <functional>

// What the modem does for each AT command, and for a message's text after the prompt.
// General commands are in AtCommands.cpp, those of the SIM and the network in
// NetworkCommands.cpp, those of the short message service in SmsCommands.cpp and those of the
// message storages in StorageCommands.cpp.
class AtCommands {
public:
    struct Hooks {
        std::function<void(const SentMessage&)> sent;       // a message was accepted
        std::function<void()> hangUp;                       // ATH
        std::function<void(const QByteArray&)> unsolicited; // a code for the program, now
    };

    struct World {
        Storages& storages;
        Radio& radio;
        Faults& faults;
        const DeviceTraits& device;
    };

    AtCommands(World world, ModemSettings startSettings, Hooks hooks);

    ModemSettings& settings() { return settings_; }
    const ModemSettings& settings() const { return settings_; }
    // Back to the settings the modem started with; the buffered indications are dropped.
    void reset();

    Reply execute(const AtCommand& command);
    // The outcome of a message's text (without its Ctrl-Z) for the number of its AT+CMGS.
    Reply submit(const QByteArray& text, const QString& destination);
    // Whether the text after the prompt is typed as UCS2 hex (so an escape always cancels).
    bool textIsHex() const;

    // An indication of a new message (+CMTI, +CMT), as AT+CNMI routes it: to the program now,
    // into the modem's buffer, or nowhere.
    void indicate(const QByteArray& code);
    // The unsolicited +CREG code of a change of registration, as AT+CREG=1 or 2 asks for it;
    // empty when none is asked for.
    QByteArray registrationChange() const;
    // The +CMT code that hands a message straight to the program (AT+CNMI mt 2).
    QByteArray directDelivery(const StoredMessage& message) const;

    // Message text to and from the bytes of the selected character set (AT+CSCS).
    QByteArray encode(const QString& text) const;
    QString decode(const QByteArray& bytes) const;

private:
    using Handler = Reply (AtCommands::*)(const AtCommand&);
    static const QHash<QByteArray, Handler>& Handlers();

    // A +CME ERROR as AT+CMEE asks for it: plain ERROR, the number or the text.
    Reply meError(int code) const;
    // The error of a command that needs a SIM that is missing or locked; nothing when ready.
    std::optional<Reply> simUnavailable() const;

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
    Reply errorReports(const AtCommand& c);
    Reply functionality(const AtCommand& c);
    Reply characterSet(const AtCommand& c);

    Reply pin(const AtCommand& c);
    Reply signalQuality(const AtCommand& c);
    Reply registration(const AtCommand& c);
    Reply operatorSelection(const AtCommand& c);

    Reply messageService(const AtCommand& c);
    Reply messageFormat(const AtCommand& c);
    Reply textParameters(const AtCommand& c);
    Reply showTextParameters(const AtCommand& c);
    Reply indications(const AtCommand& c);
    Reply serviceCentre(const AtCommand& c);
    Reply send(const AtCommand& c);

    Reply storage(const AtCommand& c);
    Reply read(const AtCommand& c);
    Reply list(const AtCommand& c);
    Reply remove(const AtCommand& c);

    // The +CREG <stat>: 1 registered at home, 2 searching, 0 neither.
    int registrationState() const;
    // "<stat>", or "<stat>,<lac>,<ci>" when AT+CREG=2 asks for the cell.
    QByteArray registrationFields() const;
    // The data coding scheme AT+CSMP sets for messages sent.
    int sendingCoding() const;
    // A number or a message body as the line shows it.
    QByteArray addressOnLine(const QString& number) const;
    // A quoted number argument in the line's character set; empty when it is not one.
    QString addressFromLine(const QByteArray& argument) const;
    QByteArray bodyOnLine(const StoredMessage& message) const;
    QByteArray storedHeader(const QByteArray& command, std::optional<int> index,
                            const StoredMessage& message) const;
    QList<QByteArray> headerDetails(const QByteArray& command, const StoredMessage& message) const;
    QByteArray storageCounts(Memory memory) const;
    MessageStore& readStore() { return world_.storages[settings_.readMemory]; }

    World world_;
    ModemSettings start_;
    Hooks hooks_;
    ModemSettings settings_;
    QList<QByteArray> buffered_; // indications kept while AT+CNMI mode is 0
    int nextReference_ = 1;
};
