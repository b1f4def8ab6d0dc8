#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

enum class Charset { Gsm, Ira };

// What a modem forgets when it is reset (ATZ, AT&F) or switched on again.
struct ModemSettings {
    bool echo = true;
    bool textMode = false;                          // AT+CMGF; modems start in PDU mode
    Charset charset = Charset::Ira;                 // AT+CSCS
    bool showTextParameters = false;                // AT+CSDH
    int errorReports = 0;                           // AT+CMEE, remembered only
    int registrationReports = 0;                    // AT+CREG=<n>
    QByteArray newMessageIndications = "2,1,0,0,0"; // AT+CNMI, remembered only
    QByteArray textParameters = "17,167,0,0";       // AT+CSMP
    QByteArray serviceCentre = "+9779800000001";    // AT+CSCA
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
};
