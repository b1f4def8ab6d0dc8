#pragma once

#include "Messages.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <optional>

// The header forms in which devices write a message's header in text mode (+CMGR, +CMGL, +CMT),
// each named by the kind of device whose form it follows:
//   standard    +CMGR: "REC UNREAD","+9779841000001",,"26/12/13,10:15:02+23"
//   no-alpha    +CMGR: "REC READ","0146290800","98/10/01,18:22:11+00",
//               (no alpha field; a comma closes the header, as one family of modules writes it)
//   spaced      +CMGR: "REC READ", "+4123456789132", "2009/8/18,19:11:45"
//               (a phone: a blank after each comma, four-digit year, no zone, no zero padding)
//   blank-time  +CMGR: "REC READ","66421","","2011/09/13 16:37:59+32"
//               (an empty quoted alpha, four-digit year, a blank between date and time)
enum class HeaderForm { Standard, NoAlpha, Spaced, BlankTime };

std::optional<HeaderForm> HeaderFormNamed(const QString& name);
QString HeaderFormName(HeaderForm form);
QStringList HeaderFormNames();

// What one header says, in the fields of 3GPP TS 27.005 text mode.
struct HeaderContent {
    QByteArray command;                       // "+CMGR", "+CMGL" or "+CMT"
    std::optional<int> index;                 // a listing's place
    std::optional<MessageStatus> status;      // none for +CMT
    QByteArray address;                       // the number, in the character set of the line
    bool timestampField = true;               // a read of a stored outgoing message has none
    QString timestamp;                        // "yy/MM/dd,hh:mm:ss+zz"; empty when there is none
    std::optional<QList<QByteArray>> details; // the fields AT+CSDH=1 adds, written as they are
};

// The header line, without line ends.
QByteArray WriteHeader(HeaderForm form, const HeaderContent& content);

// A service centre time stamp "yy/MM/dd,hh:mm:ss+zz" as the form writes it (not quoted).
QByteArray FormTime(HeaderForm form, const QString& timestamp);
