#pragma once

#include <array>
#include <chrono>

// The command texts every exchange with the modem shares (3GPP TS 27.005, text mode).

inline constexpr char CtrlZ = 0x1A; // ends a message text
inline constexpr char Esc = 0x1B;   // cancels a message text

// Written before every send and read, in this order: attention, text mode, the GSM character
// set, and the text-mode parameters (first octet 17, validity one day, protocol 0, coding 241:
// class 1 in the default alphabet).
inline constexpr std::array<const char*, 4> PreparationCommands = {
    "AT",
    "AT+CMGF=1",
    "AT+CSCS=\"GSM\"",
    "AT+CSMP=17,167,0,241",
};

// The same before a text the GSM alphabet cannot carry: the UCS2 character set (numbers and text
// as four hex digits a unit) and coding 8, UCS2. Every other exchange sets the GSM set again.
inline constexpr std::array<const char*, 4> Ucs2PreparationCommands = {
    "AT",
    "AT+CMGF=1",
    "AT+CSCS=\"UCS2\"",
    "AT+CSMP=17,167,0,8",
};

// How long each preparation command may take to answer: a modem that stays silent this long is
// taken for one that is off.
inline constexpr std::chrono::milliseconds PreparationLimit{2000};
