#pragma once

#include "HeaderForm.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <optional>

enum class Charset { Gsm, Ira, Ucs2 };

// The two message storages: the SIM card's and the phone's own.
enum class Memory { Sm, Me };

// AT+CNMI: where new-message indications go (3GPP TS 27.005 3.4.1).
struct Indications {
    int mode = 2; // 0: kept in the modem's buffer; 1..3: to the program
    int mt = 1;   // 0: none; 1, 3: "+CMTI" for the stored message; 2: "+CMT" with the message
    int bm = 0;
    int ds = 0;
    int bfr = 0; // on entering mode 1..3: 0 flushes the buffer to the program, 1 clears it

    bool toProgram() const { return mode >= 1 && mode <= 3; }
};

// What a modem forgets when it is reset (ATZ, AT&F, a SIM swap) or switched on again: these
// values at start come from the simulator's options.
struct ModemSettings {
    bool echo = true;
    bool textMode = false;                       // AT+CMGF; modems start in PDU mode
    Charset charset = Charset::Ira;              // AT+CSCS
    bool showTextParameters = false;             // AT+CSDH
    int errorReports = 1;                        // AT+CMEE: 0 plain ERROR, 1 numeric, 2 verbose
    int registrationReports = 0;                 // AT+CREG=<n>
    int operatorFormat = 0;                      // AT+COPS=3,<format>: 0 long name, 2 numeric code
    Indications indications;                     // AT+CNMI
    QByteArray textParameters = "17,167,0,0";    // AT+CSMP
    QByteArray serviceCentre = "+9779800000001"; // AT+CSCA
    Memory readMemory = Memory::Sm;              // AT+CPMS <mem1>: read, list, delete
    Memory writeMemory = Memory::Sm;             // <mem2>: remembered only
    Memory receiveMemory = Memory::Sm;           // <mem3>: where arrivals are stored
};

// The SIM card and the network as the modem sees them.
struct Radio {
    enum class Sim { Ready, PinLocked, PukLocked, Absent };

    Sim sim = Sim::Ready;
    QByteArray pin;    // the code that unlocks a locked SIM
    int wrongPins = 0; // in a row; three lock the SIM for good
    bool coverage = true;
    int signal = 20; // +CSQ rssi, 0..31 or 99 (unknown)
    QByteArray operatorName = "NT";
};

// How the device being simulated writes things, whatever the program sets.
struct DeviceTraits {
    enum class Length { Characters, Octets };

    HeaderForm form = HeaderForm::Standard;
    // The <length> of a message shown as UCS2 hex: hex characters written, or octets they stand
    // for (two per UTF-16 unit, as common modules count).
    Length ucs2Length = Length::Octets;
};

// Delays before answers, in milliseconds.
struct Latency {
    int commandMs = 0; // before the result of every command line
    int sendMs = 0;    // between the end of a message's text and its result
};

// Faults to inject; each counts down as it strikes.
struct Faults {
    int silentCommands = 0;         // command lines taken without echo or answer
    int promptless = 0;             // AT+CMGS commands that give no prompt
    int failingSends = 0;           // messages refused after their text
    std::optional<int> failureCode; // +CMS ERROR code of a refusal; none: plain ERROR
    int droppedAnnouncements = 0;   // arrivals stored but never announced
    QMap<QByteArray, int> ignored;  // command lines beginning so: echoed, never run nor answered
};
