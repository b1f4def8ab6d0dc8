/*
 * Checks the number helpers used to read message text and write replies. NumericValue and
 * LeadingDigits read a number from the front of a text, RoundHalfEven and RoundHalfEven2 round
 * ties to even, and Money and ShortestDecimal format amounts. CutIntoPieces with QueuedPieces
 * splits long texts into messages. Each data function lists inputs with the exact result expected,
 * and its test compares one call per row.
 */
#include "base/Numbers.h"
#include "base/Pieces.h"

#include <QtTest>

class TestNumbers : public QObject {
    Q_OBJECT
private slots:
    void numericValue_data();
    void numericValue();
    void leadingDigits_data();
    void leadingDigits();
    void roundHalfEven_data();
    void roundHalfEven();
    void money_data();
    void money();
    void shortestDecimal_data();
    void shortestDecimal();
    void pieces_data();
    void pieces();
    void unicodePiecesAreLeftToTheSender();
};

void TestNumbers::numericValue_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    // NumericValue skips leading blanks, takes an optional sign and one decimal point, and stops
    // at the first character that cannot continue the number, giving 0 when nothing is read.
    QTest::newRow("digits then letters") << "12abc" << 12.0;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("leading zeros") << "0012" << 12.0;
    QTest::newRow("leading blanks") << "  101" << 101.0;
    QTest::newRow("fraction") << "101.5x" << 101.5;
    QTest::newRow("second point ends it") << "1.2.3" << 1.2;
    QTest::newRow("sign") << "-4" << -4.0;
    QTest::newRow("ten digits") << "9841000001" << 9841000001.0;
    // A leading + is taken as a sign, so the country prefix stays in the value.
    QTest::newRow("country prefix") << "+9779841000001" << 9779841000001.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("index with line end") << "5\r\n" << 5.0;
}

void TestNumbers::numericValue() {
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(NumericValue(text), value);
}

void TestNumbers::leadingDigits_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qlonglong>("value");
    QTest::newRow("two digits") << "05" << 5LL;
    // LeadingDigits reads only digits at the very start: a blank or any other character first
    // gives 0, unlike NumericValue.
    QTest::newRow("digit then prompt") << "5_" << 5LL;
    QTest::newRow("prompt first") << "_5" << 0LL;
    QTest::newRow("empty") << "" << 0LL;
    QTest::newRow("blank first") << " 5" << 0LL;
}

void TestNumbers::leadingDigits() {
    QFETCH(QString, text);
    QFETCH(qlonglong, value);
    QCOMPARE(LeadingDigits(text), value);
}

void TestNumbers::roundHalfEven_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("whole");
    QTest::addColumn<double>("twoDecimals");
    QTest::newRow("2.5") << 2.5 << 2.0 << 2.5;
    QTest::newRow("3.5") << 3.5 << 4.0 << 3.5;
    QTest::newRow("1.67") << 1.6667 << 2.0 << 1.67;
    // 1.125 is exact in binary, so it is a true tie and goes to the even 1.12.
    QTest::newRow("half cent to even") << 1.125 << 1.0 << 1.12;
    // The double nearest 1.005 lies just below it, so it rounds down to 1.0, not up to 1.01.
    QTest::newRow("1.005 as written") << 1.005 << 1.0 << 1.0;
    QTest::newRow("negative") << -2.5 << -2.0 << -2.5;
}

void TestNumbers::roundHalfEven() {
    QFETCH(double, value);
    QFETCH(double, whole);
    QFETCH(double, twoDecimals);
    QCOMPARE(RoundHalfEven(value), whole);
    QCOMPARE(RoundHalfEven2(value), twoDecimals);
}

void TestNumbers::money_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("no grouping") << 1234.5 << "1234.50";
    QTest::newRow("zero") << 0.0 << "0.00";
    // Negative zero prints without a minus sign, and no grouping separators are ever added.
    QTest::newRow("negative zero") << -0.0 << "0.00";
    QTest::newRow("negative") << -35.0 << "-35.00";
    QTest::newRow("large") << 4500000.0 << "4500000.00";
}

void TestNumbers::money() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(Money(value), text);
}

void TestNumbers::shortestDecimal_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 12.0 << "12";
    QTest::newRow("fraction") << 13.5 << "13.5";
    QTest::newRow("mobile") << 9841000001.0 << "9841000001";
    // Large values are written out in full rather than in exponent form, and whole values carry no
    // decimal point.
    QTest::newRow("no exponent") << 1e16 << "10000000000000000";
    QTest::newRow("tiny fraction") << 0.1 << "0.1";
    QTest::newRow("zero") << 0.0 << "0";
}

void TestNumbers::shortestDecimal() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(ShortestDecimal(value), text);
}

void TestNumbers::pieces_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<QList<int>>("pieces");
    QTest::newRow("100 is one piece") << 100 << QList<int>{100};
    QTest::newRow("101 is two") << 101 << QList<int>{100, 1};
    QTest::newRow("250 is three") << 250 << QList<int>{100, 100, 50};
    QTest::newRow("350 is four, none too long") << 350 << QList<int>{100, 100, 100, 50};
}

void TestNumbers::pieces() {
    QFETCH(int, length);
    QFETCH(QList<int>, pieces);
    QString text;
    // Letters cycle a to z, so a piece lost or out of place would change the joined text.
    for (int i = 0; i < length; ++i)
        text.append(QChar(u'a' + i % 26));
    // CutIntoPieces marks cut points every 100 characters and QueuedPieces splits on them; only
    // the last piece may be shorter.
    const QStringList queued = QueuedPieces(CutIntoPieces(text, 100));
    QList<int> lengths;
    for (const QString& piece : queued)
        lengths.append(static_cast<int>(piece.size()));
    QCOMPARE(lengths, pieces);
    QCOMPARE(queued.join(QString()), text);
    // A separator typed into a text cuts it, and empty pieces are not queued.
    QCOMPARE(
        QueuedPieces(QStringLiteral("a") + PartSeparator + PartSeparator + QStringLiteral("b")),
        QStringList({QStringLiteral("a"), QStringLiteral("b")}));
}

// A text the GSM alphabet cannot carry is queued whole: the sender cuts it, signature and all,
// into UCS2 messages. A typed separator still cuts it; a GSM text with one is cut as before.
void TestNumbers::unicodePiecesAreLeftToTheSender() {
    const QString nepali = QString(250, QChar(0x0915));
    QCOMPARE(CutIntoPieces(nepali, 100), nepali);
    QCOMPARE(QueuedPieces(CutIntoPieces(nepali + PartSeparator + QStringLiteral("x"), 100)),
             (QStringList{nepali, QStringLiteral("x")}));
    // A trailing separator after 150 Latin letters yields no empty third piece.
    const QString latin = QString(150, u'a') + PartSeparator;
    QCOMPARE(QueuedPieces(CutIntoPieces(latin, 100)),
             (QStringList{QString(100, u'a'), QString(50, u'a')}));
}

QTEST_GUILESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
