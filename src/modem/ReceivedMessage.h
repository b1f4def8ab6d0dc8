#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// One stored message as the modem reports it in text mode, taken apart for the inbox.
struct ReceivedMessage {
    int index = 0;  // position in the modem's storage
    QString status; // "REC UNREAD", "REC READ", ...
    QString sender; // as the modem wrote it
    QString date;   // "MM/dd/yy"
    QString time;   // "hh:mm:ss"
    QString body;   // as sent, line breaks kept
};

// The sender as the inbox keeps it: every "+977" removed.
QString InboxSender(const QString& sender);

// One field of a "+CMGR:" or "+CMGL:" header line (the fields after the colon): its text without
// quotes or surrounding blanks, and whether it was quoted ("a", b,,"c,d" gives a quoted, b bare,
// an empty bare one, c,d quoted).
struct HeaderField {
    QString text;
    bool quoted = false;
    friend bool operator==(const HeaderField&, const HeaderField&) = default;
};
QList<HeaderField> HeaderFields(QStringView header);

// The length of the text after a header line when the modem gives it (AT+CSDH=1): the last field,
// when it and the one before it are bare numbers (<tooa>,<length> in a listing, <tosca>,<length> in
// a read). Without those fields every form ends in a quoted field or an empty one.
std::optional<qsizetype> TextLength(QStringView header);

// The data coding scheme of a received message's read header when the modem gives the text-mode
// fields (AT+CSDH=1: ...,<tooa>,<fo>,<pid>,<dcs>,<sca>,<tosca>,<length>), else nothing.
std::optional<int> HeaderCoding(QStringView header);

// The body as its sender wrote it. Modems show a UCS2 message (coding 8) as four hex digits a
// unit whatever the character set: decoded when the coding says UCS2. Without a coding only a
// body of whole hex units that all read as ASCII, Latin-1, Devanagari or general punctuation is
// taken for UCS2, so a GSM body of digits ("12345678", "BAL 1234") stays as it is.
QString MessageBody(const QString& raw, std::optional<int> dcs);

// The time stamp as the inbox keeps it, "MM/dd/yy" and "hh:mm:ss", from any form devices write:
// "yy/MM/dd,hh:mm:ss+zz", four-digit years, unpadded month, day or hour, a blank instead of the
// comma, with or without the zone. Nothing when the text is no time stamp.
struct Stamp {
    QString date;
    QString time;
};
std::optional<Stamp> ParseStamp(QStringView stamp);

// The answer lines to AT+CMGR=<i> as the channel gives them (without the final result): the
// header, then the message's text as one element.
std::optional<ReceivedMessage> ParseReadAnswer(const QStringList& lines);

// What a listing (AT+CMGL) says of each stored message: its place and status, in order.
struct ListedMessage {
    int index = 0;
    QString status;
    friend bool operator==(const ListedMessage&, const ListedMessage&) = default;
};
QList<ListedMessage> ParseListing(const QStringList& lines);

// Messages the modem received, read or not; not those it keeps for sending.
bool IsReceivedStatus(const QString& status);
