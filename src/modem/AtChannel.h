#pragma once

#include "modem/AtLines.h"
#include "modem/AtResult.h"
#include "modem/EchoFilter.h"
#include "modem/SerialLink.h"
#include "modem/UncountedText.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

// The AT command channel over the serial link: one command in flight with its own time limit,
// its answer assembled from lines and handed back as an AtResult.
//
// Every line is looked at whatever runs: the echo of what was written is dropped, announcements
// (+CMTI) and calls (RING) are taken out and signalled, final results count only as whole lines.
// The one exception is a stored message's text in an answer: it is the sender's, whatever it
// reads, and is delimited by the length the modem gives (AT+CSDH=1), else by structure
// (UncountedText). All of that belongs to the command: once it has ended, every line is the
// modem's own again. The modem's input is never cleared, so no announcement is lost between
// commands.
inline constexpr std::chrono::milliseconds QuietAfterSilence{500};
// A line that never falls quiet (noise) delays the next command no longer than this.
inline constexpr std::chrono::milliseconds LongestQuieting{5000};

class AtChannel : public QObject {
    Q_OBJECT
public:
    using Reply = std::function<void(const AtResult&)>;

    explicit AtChannel(SerialLink& link, QObject* parent = nullptr);

    // Writes the command and CR; with a text, waits for the prompt, writes the text and Ctrl-Z,
    // and when the prompt does not come in time writes ESC instead and gives NoPrompt. The reply
    // is called once, never from within run(). One command at a time: run again from the reply
    // or later, never while busy().
    void run(const AtRequest& request, Reply reply);
    bool busy() const { return phase_ != Phase::Idle; }
    // Gives up the command in flight without calling its reply, for a program that is ending: a
    // modem asked for a message's text gets ESC, so it is back at commands for the next program.
    void abandon();
    // How long the line must stay quiet before a command after an unanswered one (or an
    // uncertain end, or ESC) is written; tests shorten it.
    void setQuietPeriod(std::chrono::milliseconds period) { quiet_.setInterval(period); }

    // Ends whatever the modem was left in the middle of by an earlier program (a message text
    // after the prompt): writes ESC, and the next command waits for the line to fall quiet, so
    // that what the modem says to it is not taken for that command's answer. Only while idle.
    void cancelPending();

signals:
    void messageAnnounced(const QString& memory, int index);
    void ringing();
    // A command got its final result: the modem is there and answering.
    void answered();

private:
    enum class Phase {
        Idle,
        Quieting,   // the command waits for a late answer to a timed-out one to pass
        Answer,     // waiting for the command's final result
        Prompt,     // waiting for "> "
        TextAnswer, // the text is written; waiting for the final result
    };

    void start();
    void onReceived(const QByteArray& bytes);
    void onLine(const QByteArray& line);
    bool takeText(const QByteArray& line);
    void beginText(const QByteArray& header);
    bool takeUnsolicited(const QByteArray& line);
    void onFinalResult(const FinalResult& result);
    void onPrompt();
    void onLimit();
    void finish(AtResult::Kind kind, int code = 0);
    void finishLater(AtResult::Kind kind);
    bool write(const QByteArray& bytes);
    void beQuiet();

    SerialLink& link_;
    LineSplitter splitter_;
    EchoFilter echo_;
    Phase phase_ = Phase::Idle;
    AtRequest request_;
    Reply reply_;
    QList<QByteArray> lines_;
    // The text after a stored message's header: counted (the splitter delivers it whole) or not.
    bool countedText_ = false;
    std::optional<UncountedText> uncountedText_;
    bool uncertainEnd_ = false; // the answer held a text delimited by structure alone
    quint64 generation_ = 0;    // tells a late queued failure from the command now running
    QTimer limit_;
    // After a command went unanswered its answer may still come; the next command is written only
    // once the line has been quiet this long, so a late answer is never taken for its own.
    QTimer quiet_;
    QElapsedTimer quietSince_;
};
