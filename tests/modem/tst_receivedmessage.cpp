/*
 * Tests the text-mode SMS parsers: read answers (+CMGR), listings (+CMGL), the counted text
 * length, time stamps, header field splitting, inbox sender numbers and body decoding. Data rows
 * give a header in the layout of one kind of device together with the fields expected from it.
 * Stamps come out as MM/DD/YY dates and HH:MM:SS times. A length of -1 stands for a header that
 * carries no count. Body cases show when hex text is decoded as UCS2 and when it is kept as
 * written.
 */
#include "modem/ReceivedMessage.h"

#include <QtTest>

using Lines = QStringList;

class TestReceivedMessage : public QObject {
    Q_OBJECT
private slots:
    void readHeaders_data();
    void readHeaders();
    void listHeaders_data();
    void listHeaders();
    void notAReceivedMessage_data();
    void notAReceivedMessage();
    void listingSkipsEveryText();
    void stamps_data();
    void stamps();
    void headerFields();
    void inboxSender_data();
    void inboxSender();
    void bodies_data();
    void bodies();
};

// The header lines real devices write for AT+CMGR in text mode, each row named by the kind of
// device whose form it follows (their manuals and logs): without AT+CSDH=1, and with it, when
// <tooa>,<fo>,<pid>,<dcs>,<sca>,<tosca>,<length> follow the time stamp.
void TestReceivedMessage::readHeaders_data() {
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<int>("length"); // -1: none given
    // The date is reordered: "12/03/15" (year/month/day) comes out as "03/15/12", and the zone
    // "+23" is dropped.
    QTest::newRow("27.005 standard, empty alpha")
        << "+CMGR: \"REC UNREAD\",\"+9779841000001\",,\"12/03/15,10:20:30+23\""
        << "REC UNREAD"
        << "+9779841000001"
        << "03/15/12"
        << "10:20:30" << -1;
    // With AT+CSDH=1 the text length is the last field, 5, after tooa, fo, pid, dcs, sca and
    // tosca.
    QTest::newRow("telit-like, csdh")
        << "+CMGR: \"REC UNREAD\",\"+393331234567\",,\"08/04/01,14:11:07+08\",145,4,0,0,"
           "\"+393359609600\",145,5"
        << "REC UNREAD"
        << "+393331234567"
        << "04/01/08"
        << "14:11:07" << 5;
    QTest::newRow("sim800-like, quoted empty alpha")
        << "+CMGR: \"REC READ\",\"+85291234567\",\"\",\"07/05/01,08:00:15+32\""
        << "REC READ"
        << "+85291234567"
        << "05/01/07"
        << "08:00:15" << -1;
    QTest::newRow("sim800-like, csdh")
        << "+CMGR: \"REC READ\",\"+85291234567\",\"\",\"07/05/01,08:00:15+32\",145,4,0,0,"
           "\"+85290000000\",145,37"
        << "REC READ"
        << "+85291234567"
        << "05/01/07"
        << "08:00:15" << 37;
    // Without an alpha field the stamp is the third field; the trailing comma leaves an empty
    // field after it.
    QTest::newRow("wavecom-like no alpha")
        << "+CMGR: \"REC READ\",\"0146290800\",\"98/10/01,18:22:11+00\","
        << "REC READ"
        << "0146290800"
        << "10/01/98"
        << "18:22:11" << -1;
    QTest::newRow("wavecom-like no alpha, csdh")
        << "+CMGR: \"REC READ\",\"0146290800\",\"98/10/01,18:22:11+00\",129,4,0,0,"
           "\"+33608080706\",145,9"
        << "REC READ"
        << "0146290800"
        << "10/01/98"
        << "18:22:11" << 9;
    // A four-digit year and an unpadded month, with blanks after the commas: "2009/8/18" gives
    // "08/18/09".
    QTest::newRow("motorola-like spaced")
        << "+CMGR: \"REC READ\", \"+4123456789132\", \"2009/8/18,19:11:45\""
        << "REC READ"
        << "+4123456789132"
        << "08/18/09"
        << "19:11:45" << -1;
    QTest::newRow("motorola-like spaced, csdh")
        << "+CMGR: \"REC READ\", \"+4123456789132\", \"2009/8/18,19:11:45\", 145, 4, 0, 0, "
           "\"+41794999000\", 145, 12"
        << "REC READ"
        << "+4123456789132"
        << "08/18/09"
        << "19:11:45" << 12;
    // A blank instead of a comma separates date and time inside the stamp.
    QTest::newRow("neoway-like blank time")
        << "+CMGR: \"REC READ\",\"66421\",\"\",\"2011/09/13 16:37:59+32\""
        << "REC READ"
        << "66421"
        << "09/13/11"
        << "16:37:59" << -1;
    QTest::newRow("neoway-like blank time, csdh")
        << "+CMGR: \"REC READ\",\"66421\",\"\",\"2011/09/13 16:37:59+32\",129,4,0,0,"
           "\"+8613800200500\",145,3"
        << "REC READ"
        << "66421"
        << "09/13/11"
        << "16:37:59" << 3;
    // The quoted alpha "Ram, B" holds a comma, which must not split the field and push the stamp
    // out of place.
    QTest::newRow("siemens-tc35-like, a name from the phonebook with a comma")
        << "+CMGR: \"REC READ\",\"9841000002\",\"Ram, B\",\"99/12/31,23:59:59-04\""
        << "REC READ"
        << "9841000002"
        << "12/31/99"
        << "23:59:59" << -1;
    // A four-digit year with a zone: "2022/09/01" gives "09/01/22".
    QTest::newRow("huawei-like, four-digit year with a comma and a zone")
        << "+CMGR: \"REC UNREAD\",\"+9779851000001\",,\"2022/09/01,15:40:28+02\""
        << "REC UNREAD"
        << "+9779851000001"
        << "09/01/22"
        << "15:40:28" << -1;
    // An unpadded hour and day are padded: 7:05:09 becomes 07:05:09, and 2012/3/5 becomes
    // 03/05/12.
    QTest::newRow("unpadded hour")
        << "+CMGR: \"REC READ\", \"+9779841000001\", \"2012/3/5,7:05:09\""
        << "REC READ"
        << "+9779841000001"
        << "03/05/12"
        << "07:05:09" << -1;
}

void TestReceivedMessage::readHeaders() {
    QFETCH(QString, header);
    QFETCH(QString, status);
    QFETCH(QString, sender);
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(int, length);
    // The text itself contains a CRLF and "OK", and the body must keep it whole, including the OK.
    const QString text = QStringLiteral("BAL 101\r\nOK");
    const std::optional<ReceivedMessage> message = ParseReadAnswer({header, text});
    QVERIFY(message);
    QCOMPARE(message->status, status);
    QCOMPARE(message->sender, sender);
    QCOMPARE(message->date, date);
    QCOMPARE(message->time, time);
    QCOMPARE(message->body, text);
    // TextLength reads the same header; value_or(-1) turns "no count" into -1 for the comparison.
    QCOMPARE(TextLength(header).value_or(-1), length);
}

// The same devices in a listing: <index> first; with AT+CSDH=1, <tooa/toda>,<length> at the end.
void TestReceivedMessage::listHeaders_data() {
    QTest::addColumn<QString>("header");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("length");
    QTest::newRow("27.005 standard")
        << "+CMGL: 1,\"REC UNREAD\",\"+9779841000001\",,\"12/03/15,10:20:30+23\"" << 1
        << "REC UNREAD" << -1;
    // In a listing the length comes right after tooa/toda: 145,160 gives 160.
    QTest::newRow("telit-like, csdh")
        << "+CMGL: 2,\"REC READ\",\"+393331234567\",\"\",\"08/04/01,14:11:07+08\",145,160" << 2
        << "REC READ" << 160;
    QTest::newRow("wavecom-like no alpha")
        << "+CMGL: 3,\"REC READ\",\"0146290800\",\"98/10/01,18:22:11+00\"," << 3 << "REC READ"
        << -1;
    QTest::newRow("motorola-like spaced, csdh")
        << "+CMGL: 4, \"REC READ\", \"+4123456789132\", \"2009/8/18,19:11:45\", 145, 7" << 4
        << "REC READ" << 7;
    QTest::newRow("neoway-like blank time")
        << "+CMGL: 5,\"REC READ\",\"66421\",\"\",\"2011/09/13 16:37:59+32\"" << 5 << "REC READ"
        << -1;
    // A stored sent message with no stamp is still listed, with its index and status.
    QTest::newRow("a sent message kept, no stamp")
        << "+CMGL: 6,\"STO SENT\",\"+9779841000001\",," << 6 << "STO SENT" << -1;
    // The stamp field is empty, and 129,17 gives a length of 17.
    QTest::newRow("a sent message kept, csdh")
        << "+CMGL: 7,\"STO UNSENT\",\"9841000002\",,,129,17" << 7 << "STO UNSENT" << 17;
}

void TestReceivedMessage::listHeaders() {
    QFETCH(QString, header);
    QFETCH(int, index);
    QFETCH(QString, status);
    QFETCH(int, length);
    // One header followed by one text line must give exactly one entry; the text line is not read
    // as a header.
    QCOMPARE(ParseListing({header, QStringLiteral("text")}),
             (QList<ListedMessage>{{index, status}}));
    QCOMPARE(TextLength(header).value_or(-1), length);
}

void TestReceivedMessage::notAReceivedMessage_data() {
    QTest::addColumn<Lines>("lines");
    QTest::addColumn<bool>("parsed"); // a header was read, but not of a received message
    QTest::newRow("nothing") << Lines{} << false;
    QTest::newRow("no header") << Lines{"hello", ""} << false;
    // The read parser refuses a header without a stamp, a stamp that cannot be parsed, and a stamp
    // written as an unquoted field.
    QTest::newRow("no time stamp") << Lines{"+CMGR: \"REC READ\",\"9841000001\"", "x"} << false;
    QTest::newRow("broken stamp") << Lines{"+CMGR: \"REC READ\",\"9841000001\",,\"garbage\"", "x"}
                                  << false;
    QTest::newRow("a stamp as a bare field")
        << Lines{"+CMGR: \"REC READ\",\"9841000001\",,12/03/15", "x"} << false;
    // A stored sent message, which ParseListing accepts, is not a received message for
    // ParseReadAnswer.
    QTest::newRow("a sent message kept")
        << Lines{"+CMGR: \"STO SENT\",\"+9779841000001\",", "x"} << false;
    // A +CMGL header is refused by the read parser even though its fields are complete.
    QTest::newRow("a listing's header") << Lines{"+CMGL: 1,\"REC READ\",\"9841000001\",,"
                                                 "\"12/03/15,10:20:30+23\"",
                                                 "x"}
                                        << false;
}

void TestReceivedMessage::notAReceivedMessage() {
    QFETCH(Lines, lines);
    QVERIFY(!ParseReadAnswer(lines));
}

// Each header is followed by its message's text: a text that reads like a header is no message.
void TestReceivedMessage::listingSkipsEveryText() {
    // The line after each header is taken as that message's text, even when it looks like a
    // header. That is why 7, which follows 1, and 9, which follows 4, are not listed. The header
    // with index "x" gives no entry.
    const Lines lines{
        "+CMGL: 1,\"REC READ\",\"+9779841000001\",,\"12/03/15,10:20:30+23\",145,56",
        "+CMGL: 7,\"REC READ\",\"+9779841000010\",,\"12/03/15,10:20:30+23\"\r\nDTR 2068.05.01 A",
        "+CMGL: 2,\"STO SENT\",\"9841000009\",,,129,4",
        "sent",
        "+CMGL: x,\"broken\"",
        "ignored",
        "+CMGL: 4,\"REC UNREAD\",\"9841000002\",,\"12/03/16,08:00:00+23\"",
        "+CMGL: 9,\"REC UNREAD\",\"9841000002\",,\"12/03/16,08:00:00+23\"",
    };
    // Entries keep the order of the listing.
    QCOMPARE(ParseListing(lines), (QList<ListedMessage>{{1, QStringLiteral("REC READ")},
                                                        {2, QStringLiteral("STO SENT")},
                                                        {4, QStringLiteral("REC UNREAD")}}));
}

void TestReceivedMessage::stamps_data() {
    QTest::addColumn<QString>("stamp");
    QTest::addColumn<QString>("date"); // empty: no stamp
    QTest::addColumn<QString>("time");
    QTest::newRow("two-digit year, zone") << "12/03/15,10:20:30+23"
                                          << "03/15/12"
                                          << "10:20:30";
    QTest::newRow("negative zone") << "99/12/31,23:59:59-04"
                                   << "12/31/99"
                                   << "23:59:59";
    // A one-digit zone is accepted, and so is a stamp with no zone at all.
    QTest::newRow("one-digit zone") << "12/03/15,10:20:30+8"
                                    << "03/15/12"
                                    << "10:20:30";
    QTest::newRow("four digits, unpadded, no zone") << "2009/8/18,19:11:45"
                                                    << "08/18/09"
                                                    << "19:11:45";
    QTest::newRow("blank instead of comma") << "2011/09/13 16:37:59+32"
                                            << "09/13/11"
                                            << "16:37:59";
    // Blanks around the stamp are trimmed before parsing.
    QTest::newRow("blanks around") << " 12/03/15,10:20:30+23 "
                                   << "03/15/12"
                                   << "10:20:30";
    // A three-digit year is refused, while two- and four-digit years are accepted above; a letter
    // in the minutes is also refused.
    QTest::newRow("three-digit year") << "012/03/15,10:20:30"
                                      << ""
                                      << "";
    QTest::newRow("no time") << "12/03/15"
                             << ""
                             << "";
    QTest::newRow("letters") << "12/03/15,10:2x:30"
                             << ""
                             << "";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
}

void TestReceivedMessage::stamps() {
    QFETCH(QString, stamp);
    QFETCH(QString, date);
    QFETCH(QString, time);
    const std::optional<Stamp> parsed = ParseStamp(stamp);
    // Parsing must succeed exactly when a date is expected, since an empty date marks a row that
    // must fail.
    QCOMPARE(parsed.has_value(), !date.isEmpty());
    if (parsed) {
        QCOMPARE(parsed->date, date);
        QCOMPARE(parsed->time, time);
    }
}

void TestReceivedMessage::headerFields() {
    // Fields follow the "+CMGR: " prefix and are split on commas outside quotes, with the leading
    // blank before 145 dropped. The flag tells an empty quoted field from an empty unquoted one,
    // and a quoted "a, b" stays one field.
    QCOMPARE(HeaderFields(QStringLiteral("+CMGR: \"REC READ\", 145,,\"a, b\",\"\"")),
             (QList<HeaderField>{{QStringLiteral("REC READ"), true},
                                 {QStringLiteral("145"), false},
                                 {QString(), false},
                                 {QStringLiteral("a, b"), true},
                                 {QString(), true}}));
}

void TestReceivedMessage::inboxSender_data() {
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("inbox");
    // The +977 prefix is removed, while other country codes such as +91 are kept as given.
    QTest::newRow("nepal prefix") << "+9779841000001"
                                  << "9841000001";
    QTest::newRow("local") << "9841000001"
                           << "9841000001";
    QTest::newRow("other country") << "+919841000001"
                                   << "+919841000001";
    // Repeated prefixes are all removed: "+977+9779841" gives "9841".
    QTest::newRow("every prefix") << "+977+9779841"
                                  << "9841";
}

void TestReceivedMessage::inboxSender() {
    QFETCH(QString, sender);
    QFETCH(QString, inbox);
    QCOMPARE(InboxSender(sender), inbox);
}

// Read answers as modems give them for messages in either coding: with AT+CSDH=1 the <dcs> field
// decides; without it only hex that reads as the scripts of the place is taken for UCS2.
void TestReceivedMessage::bodies_data() {
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("body");
    const QString standard = QStringLiteral("+CMGR: \"REC UNREAD\",\"+9779841000001\",,"
                                            "\"26/12/13,10:15:02+23\"");
    // Template for counted headers, where %1 is filled with the dcs and %2 with the text length.
    const QString csdh = standard + QStringLiteral(",145,4,0,%1,\"+9779800000001\",145,%2");
    // The same without an alpha field, with the stamp third.
    const QString noAlpha = QStringLiteral(
        "+CMGR: \"REC READ\",\"9841000001\",\"26/12/13,10:15:02+23\",129,4,0,%1,\"+977\",145,%2");
    // "BAL १०१" and "नमस्ते" as UCS2 hex.
    const QString balHex = QStringLiteral("00420041004C0020096709660967");
    const QString bal = QStringLiteral("BAL \u0967\u0966\u0967");
    const QString greeting = QStringLiteral("\u0928\u092E\u0938\u094D\u0924\u0947");
    const QString greetingHex = QStringLiteral("0928092E0938094D09240947");
    // The length counts octets: balHex has 28 hex digits, which is 14 octets, decoded because dcs
    // is 8.
    QTest::newRow("dcs 8, octets") << csdh.arg(8).arg(14) << balHex << bal;
    // Lower-case hex is decoded too; 24 hex digits give a length of 12.
    QTest::newRow("dcs 8, lower-case hex, no alpha")
        << noAlpha.arg(8).arg(12) << greetingHex.toLower() << greeting;
    // With dcs 24 the text is still expected to be decoded as UCS2.
    QTest::newRow("dcs 24, class 0 UCS2") << csdh.arg(24).arg(12) << greetingHex << greeting;
    // With dcs 0 the text is kept as written, even when it looks like hex.
    QTest::newRow("dcs 0, digits stay") << csdh.arg(0).arg(8) << "12345678"
                                        << "12345678";
    QTest::newRow("dcs 0, hex-looking text stays") << csdh.arg(0).arg(8) << "00420041"
                                                   << "00420041";
    // With dcs 8 but text that is not hex, the text is kept unchanged.
    QTest::newRow("dcs 8, not hex: kept as given") << csdh.arg(8).arg(3) << "BAL"
                                                   << "BAL";
    // Without a dcs field only the Devanagari hex is decoded. Digits alone, text with a blank, and
    // seven hex digits (not whole four-digit units) are all kept as written.
    QTest::newRow("no dcs, Devanagari hex") << standard << greetingHex << greeting;
    QTest::newRow("no dcs, digits stay") << standard << "12345678"
                                         << "12345678";
    QTest::newRow("no dcs, a balance request") << standard << "BAL 1234"
                                               << "BAL 1234";
    QTest::newRow("no dcs, odd units") << standard << "0928092"
                                       << "0928092";
    QTest::newRow("no dcs, plain text") << standard << "Hello"
                                        << "Hello";
}

void TestReceivedMessage::bodies() {
    QFETCH(QString, header);
    QFETCH(QString, raw);
    QFETCH(QString, body);
    // The body is compared exactly with the expected text.
    const std::optional<ReceivedMessage> message = ParseReadAnswer({header, raw});
    QVERIFY(message);
    QCOMPARE(message->body, body);
}

QTEST_GUILESS_MAIN(TestReceivedMessage)
#include "tst_receivedmessage.moc"
