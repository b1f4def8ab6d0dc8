#pragma once

#include "modem/SerialLink.h"

#include <QByteArray>
#include <QList>
#include <deque>

// A serial link that plays a modem from a script, for unit tests.
//
// Every write is recorded. A write that a rule matches is answered with the rule's bytes: at the
// next turn of the event loop, after a delay, or held until release(). Rules are tried in the
// order they were added, a used-up rule no longer matches, and fallback rules come after all
// others, so a test adds its particular answers on top of a standard modem:
//
//     link.on("AT+CMGS=\"9841000001\"\r").answer("\r\n+CMS ERROR: 500\r\n").once();
//     link.behaveLikeModem();
//
// Answers are bytes exactly as a modem sends them, so literal transcripts read as they are.
class ScriptedLink : public SerialLink {
    Q_OBJECT
public:
    // Which part of a write a rule compares.
    enum class Match { Whole, Start, End };

    struct Rule {
        QByteArray when;
        Match match = Match::Whole;
        QByteArray answer;
        int delayMs = 0;
        bool held = false;
        int uses = -1; // -1: always
        bool fallback = false;
        bool drops = false;
    };

    // Chains the details of the rule just added.
    class RuleEditor {
    public:
        explicit RuleEditor(Rule& rule) : rule_(rule) {}
        RuleEditor& answer(const QByteArray& bytes);
        RuleEditor& after(int ms);
        RuleEditor& held();
        RuleEditor& once();
        RuleEditor& times(int count);
        RuleEditor& fallback();
        // The port goes away once this is written, before any answer.
        RuleEditor& drops();

    private:
        Rule& rule_;
    };

    // The link starts open, as a port that start-up has opened.
    explicit ScriptedLink(QObject* parent = nullptr) : SerialLink(parent) {}

    // A write equal to these bytes.
    RuleEditor on(const QByteArray& written);
    // A write that begins with them (AT+CMGS=) or ends with them (a text and Ctrl-Z).
    RuleEditor onStart(const QByteArray& writtenStart);
    RuleEditor onEnd(const QByteArray& writtenEnd);

    // Fallback rules of a modem without echo that confirms every command (the preparation, the
    // settings of a session, deletions, hang-ups), gives the prompt to AT+CMGS, answers every
    // text with +CMGS: <n> and OK, lists an empty storage, and reports a ready SIM registered at
    // home.
    void behaveLikeModem();
    // Echoes every write back before its answer, as a modem with echo on.
    void setEcho(bool on) { echo_ = on; }
    // Delivers what the link receives in pieces of this many bytes (0: whole).
    void setChunkSize(int bytes) { chunkSize_ = bytes; }
    void refuseOpen(bool refuse) { refuseOpen_ = refuse; }

    // Bytes from the modem on its own, at the next turn of the event loop or after a delay.
    void inject(const QByteArray& bytes, int delayMs = 0);
    // Delivers the held answers.
    void release();
    // The port goes away underneath: closed, lost() emitted.
    void drop();

    const QList<QByteArray>& writes() const { return writes_; }
    QByteArray written() const;
    int openCount() const { return opens_; }
    // The port of the last successful open.
    const PortChoice& openedPort() const { return opened_; }
    int clearCount() const { return clears_; }

    void open(const PortChoice& port) override;
    void close() override;
    bool isOpen() const override { return open_; }
    void write(const QByteArray& bytes) override;
    void clearInput() override;

private:
    RuleEditor add(const QByteArray& when, Match match);
    Rule* match(const QByteArray& written);
    void deliver(const QByteArray& bytes, int delayMs);
    void emitNow(const QByteArray& bytes);

    std::deque<Rule> rules_; // a deque keeps a rule in place while its editor changes it
    QList<QByteArray> writes_;
    QList<QByteArray> heldAnswers_;
    bool open_ = true;
    bool echo_ = false;
    bool refuseOpen_ = false;
    int chunkSize_ = 0;
    int opens_ = 0;
    PortChoice opened_;
    int clears_ = 0;
};
