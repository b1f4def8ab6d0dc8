/*
 * Tests add rules with on(), onStart() or onEnd() and set their details through the returned
 * RuleEditor. Each write() is recorded, matched against the rules, and answered through deliver(),
 * which schedules emitNow() on the event loop. emitNow() sends received() only while the link is
 * open, so drop() or close() silences answers that are still pending.
 */
#include "support/ScriptedLink.h"

#include "base/AppError.h"

#include <QTimer>
#include <utility>

ScriptedLink::RuleEditor& ScriptedLink::RuleEditor::answer(const QByteArray& bytes) {
    rule_.answer = bytes;
    return *this;
}

ScriptedLink::RuleEditor& ScriptedLink::RuleEditor::after(int ms) {
    rule_.delayMs = ms;
    return *this;
}

ScriptedLink::RuleEditor& ScriptedLink::RuleEditor::held() {
    rule_.held = true;
    return *this;
}

ScriptedLink::RuleEditor& ScriptedLink::RuleEditor::once() {
    return times(1);
}

ScriptedLink::RuleEditor& ScriptedLink::RuleEditor::times(int count) {
    rule_.uses = count;
    return *this;
}

ScriptedLink::RuleEditor& ScriptedLink::RuleEditor::fallback() {
    rule_.fallback = true;
    return *this;
}

ScriptedLink::RuleEditor& ScriptedLink::RuleEditor::drops() {
    rule_.drops = true;
    return *this;
}

ScriptedLink::RuleEditor ScriptedLink::add(const QByteArray& when, Match match) {
    Rule rule;
    rule.when = when;
    rule.match = match;
    rules_.push_back(rule);
    // The editor keeps a reference into the deque; push_back on a deque leaves existing elements
    // in place, so earlier editors stay valid.
    return RuleEditor(rules_.back());
}

ScriptedLink::RuleEditor ScriptedLink::on(const QByteArray& written) {
    return add(written, Match::Whole);
}

ScriptedLink::RuleEditor ScriptedLink::onStart(const QByteArray& writtenStart) {
    return add(writtenStart, Match::Start);
}

ScriptedLink::RuleEditor ScriptedLink::onEnd(const QByteArray& writtenEnd) {
    return add(writtenEnd, Match::End);
}

void ScriptedLink::behaveLikeModem() {
    // These commands are answered with a bare OK, as a modem without echo confirms them.
    for (const char* command :
         {"AT\r", "AT+CMGF=1\r", "AT+CSCS=\"GSM\"\r", "AT+CSMP=17,167,0,241\r", "AT H\r", "ATH\r",
          "AT+CNMI=2,1,0,0,0\r", "AT+CSDH=1\r", "AT+CSCS=\"UCS2\"\r", "AT+CSMP=17,167,0,8\r"})
        on(command).answer("\r\nOK\r\n").fallback();
    // A SIM that is ready, on its home network, with a fair signal.
    on("AT+CPIN?\r").answer("\r\n+CPIN: READY\r\n\r\nOK\r\n").fallback();
    on("AT+CREG?\r").answer("\r\n+CREG: 0,1\r\n\r\nOK\r\n").fallback();
    on("AT+COPS?\r").answer("\r\n+COPS: 0,0,\"NT\"\r\n\r\nOK\r\n").fallback();
    on("AT+CSQ\r").answer("\r\n+CSQ: 20,99\r\n\r\nOK\r\n").fallback();
    // Reports every message storage as holding 0 of 30 messages.
    onStart("AT+CPMS=").answer("\r\n+CPMS: 0,30,0,30,0,30\r\n\r\nOK\r\n").fallback();
    onStart("AT+CMGD=").answer("\r\nOK\r\n").fallback();
    onStart("AT+CMGL=").answer("\r\nOK\r\n").fallback(); // an empty storage
    onStart("AT+CMGS=").answer("\r\n> ").fallback();
    // Any write that ends in Ctrl-Z is a message text, and gets back a reference number and OK.
    onEnd("\x1A").answer("\r\n+CMGS: 1\r\n\r\nOK\r\n").fallback();
}

QByteArray ScriptedLink::written() const {
    QByteArray all;
    for (const QByteArray& bytes : writes_)
        all += bytes;
    return all;
}

void ScriptedLink::open(const PortChoice& port) {
    // A refused open throws before any state changes, so openCount() does not count it.
    if (refuseOpen_)
        throw AppError(ErrorNumber::PortOpenFailed, QStringLiteral("Port not available"));
    open_ = true;
    opened_ = port;
    ++opens_;
}

void ScriptedLink::close() {
    open_ = false;
}

void ScriptedLink::write(const QByteArray& bytes) {
    if (!open_)
        throw PortNotOpenError();
    writes_.append(bytes);
    // With echo on, the write itself comes back ahead of the answer.
    QByteArray reply = echo_ ? bytes : QByteArray();
    Rule* rule = match(bytes);
    // A dropping rule gives neither echo nor answer; the port goes away at the next turn of the
    // loop.
    if (rule && rule->drops) {
        QTimer::singleShot(0, this, &ScriptedLink::drop);
        return;
    }
    // A held answer waits for release(), while the echo is still delivered now.
    if (rule && rule->held) {
        heldAnswers_.append(rule->answer);
    } else if (rule && rule->delayMs > 0) {
        deliver(reply, 0);
        deliver(rule->answer, rule->delayMs);
        return;
    } else if (rule) {
        // Otherwise the echo and the answer arrive together in a single delivery.
        reply += rule->answer;
    }
    deliver(reply, 0);
}

void ScriptedLink::clearInput() {
    if (!open_)
        throw PortNotOpenError();
    // Only counted: answers already scheduled still arrive.
    ++clears_;
}

void ScriptedLink::inject(const QByteArray& bytes, int delayMs) {
    deliver(bytes, delayMs);
}

void ScriptedLink::release() {
    // The list is emptied first, so a second release() delivers nothing unless new answers have
    // been held in the meantime.
    const QList<QByteArray> answers = std::exchange(heldAnswers_, {});
    for (const QByteArray& answer : answers)
        deliver(answer, 0);
}

void ScriptedLink::drop() {
    open_ = false;
    emit lost();
}

namespace {

bool Matches(const ScriptedLink::Rule& rule, const QByteArray& written) {
    switch (rule.match) {
    case ScriptedLink::Match::Start:
        return written.startsWith(rule.when);
    case ScriptedLink::Match::End:
        return written.endsWith(rule.when);
    case ScriptedLink::Match::Whole:
        break;
    }
    return written == rule.when;
}

} // namespace

ScriptedLink::Rule* ScriptedLink::match(const QByteArray& written) {
    // The first pass tries only ordinary rules and the second only fallbacks, so a particular rule
    // wins over behaveLikeModem() whatever the order in which they were added.
    for (const bool fallbackTier : {false, true})
        for (Rule& rule : rules_) {
            // Rules with uses 0 are used up. once() sets 1: the first match brings it to 0, and
            // later writes fall through to the next rule. A rule with -1 never counts down.
            if (rule.fallback != fallbackTier || rule.uses == 0 || !Matches(rule, written))
                continue;
            if (rule.uses > 0)
                --rule.uses;
            return &rule;
        }
    return nullptr;
}

void ScriptedLink::deliver(const QByteArray& bytes, int delayMs) {
    // Nothing is scheduled for an empty answer, such as the missing echo when echo is off.
    if (bytes.isEmpty())
        return;
    // The lambda holds its own copy of the bytes; with this as the timer's context, the delivery
    // is dropped if the link is destroyed first.
    QTimer::singleShot(delayMs, this, [this, bytes] { emitNow(bytes); });
}

void ScriptedLink::emitNow(const QByteArray& bytes) {
    if (!open_)
        return;
    // With a chunk size of 4, 10 bytes arrive as 4, 4 and 2; the loop stops early if a receiver
    // closes the link in between.
    const qsizetype step = chunkSize_ > 0 ? chunkSize_ : bytes.size();
    for (qsizetype at = 0; at < bytes.size() && open_; at += step)
        emit received(bytes.mid(at, step));
}
