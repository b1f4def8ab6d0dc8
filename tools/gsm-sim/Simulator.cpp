/*
 * Wires the simulated modem together and carries out what the control interface asks for. Bytes
 * from the pseudo-terminal go through fromLine into the transcript and the modem, and the modem's
 * output comes back through toLine, which drops it while the line is down. The command layer gets
 * three callbacks: record a sent message, stop the ringer, and send an unsolicited code through
 * the modem. start opens the logs, fills the storages from the preload list and then plugs the
 * line. unplug and plug take the line down and bring it back up, and the replug timer calls plug
 * after a delay.
 */
#include "Simulator.h"

#include "AtHelpers.h"

#include <QTextStream>

// The members handed to commands_ and modem_ are declared before them, so they are built first.
// The lambdas use modem_ and ringer_ only when they are called, which is after construction.
Simulator::Simulator(SimulatorOptions options, QObject* parent)
    : QObject(parent), options_(std::move(options)),
      storages_(options_.capacity, options_.phoneCapacity), radio_(options_.radio),
      device_(options_.device),
      commands_({storages_, radio_, faults_, device_}, options_.settings,
                {[this](const SentMessage& m) { recordSent(m); }, [this] { ringer_.stop(); },
                 [this](const QByteArray& code) { modem_.unsolicited(code); }}),
      modem_(commands_, latency_, faults_), link_(), ringer_([this] {
          // A ring while the line is down sends nothing, but it still uses up one of the remaining
          // rings.
          if (link_.isOpen()) {
              modem_.unsolicited("RING");
          }
      }) {
    replugTimer_.setSingleShot(true);
    connect(&replugTimer_, &QTimer::timeout, this, [this] {
        QString error;
        // A failed reopen is only reported. No further attempt is scheduled, so the line stays
        // down until plug is called.
        if (!plug(&error)) {
            QTextStream(stderr) << "gsm-sim: cannot bring the line back: " << error << Qt::endl;
        }
    });
    connect(&link_, &PtyLink::received, this, &Simulator::fromLine);
    connect(&modem_, &Modem::output, this, &Simulator::toLine);
    connect(&modem_, &Modem::noted, this,
            [this](const QString& event) { transcript_.note(event); });
}

bool Simulator::start(QString* error) {
    // If either log fails to open, start stops before anything is stored or plugged, and the error
    // comes from that open.
    if (!sentLog_.open(options_.sentLogPath, error) ||
        !transcript_.open(options_.transcriptPath, error)) {
        return false;
    }
    for (const Preloaded& preloaded : options_.preload) {
        // Preloads go in one by one. If one overflows its storage, start fails, and the ones added
        // before it stay stored.
        if (!storages_[preloaded.memory].add(preloaded.message)) {
            *error = QStringLiteral("more preloaded messages than the storage holds");
            return false;
        }
    }
    return plug(error);
}

bool Simulator::dropsAnnouncement() {
    // Each dropped announcement uses up one from the counter, so a value of 2 drops the next two
    // arrivals' announcements.
    if (faults_.droppedAnnouncements <= 0) {
        return false;
    }
    --faults_.droppedAnnouncements;
    return true;
}

std::optional<int> Simulator::inject(const StoredMessage& message, std::optional<Memory> memory) {
    const Indications& indications = settings().indications;
    const bool dropped = dropsAnnouncement();
    const bool online = link_.isOpen();
    // A dropped announcement or a closed line sends even an mt 2 arrival into storage, where it
    // stays unannounced.
    if (!dropped && !memory && online && indications.mt == 2) {
        transcript_.note(QStringLiteral("message from %1 handed over").arg(message.number));
        commands_.indicate(commands_.directDelivery(message));
        return 0;
    }
    const Memory where = memory.value_or(settings().receiveMemory);
    const auto index = storages_[where].add(message);
    if (!index) {
        return std::nullopt;
    }
    transcript_.note(QStringLiteral("message %1 in %2 arrives from %3")
                         .arg(*index)
                         .arg(QString::fromLatin1(MemoryName(where)), message.number));
    if (dropped) {
        transcript_.note(QStringLiteral("its announcement is dropped"));
    } else if (online && (indications.mt == 1 || indications.mt == 3)) {
        commands_.indicate("+CMTI: " + Quoted(MemoryName(where)) + "," + Number(*index));
    }
    return index;
}

std::optional<int> Simulator::storeOutgoing(const StoredMessage& message, Memory memory) {
    const auto index = storages_[memory].add(message);
    if (index) {
        transcript_.note(QStringLiteral("outgoing message %1 in %2 stored for %3")
                             .arg(*index)
                             .arg(QString::fromLatin1(MemoryName(memory)), message.number));
    }
    return index;
}

void Simulator::ring(int count, int intervalMs) {
    transcript_.note(QStringLiteral("a call rings %1 times").arg(count));
    ringer_.start(count, intervalMs);
}

void Simulator::emitGarbage(const QByteArray& bytes) {
    toLine(bytes);
}

void Simulator::unplug(int reopenAfterMs) {
    ringer_.stop();
    link_.close();
    transcript_.note(QStringLiteral("line down"));
    // A negative delay leaves the line down until plug is called.
    if (reopenAfterMs >= 0) {
        replugTimer_.start(reopenAfterMs);
    }
}

bool Simulator::plug(QString* error) {
    // Stopping the timer keeps a pending replug from firing after a manual plug. When the line is
    // already open, nothing is switched on again.
    replugTimer_.stop();
    if (link_.isOpen()) {
        return true;
    }
    if (!link_.open(options_.linkPath, error)) {
        return false;
    }
    modem_.switchOn();
    // Switched on again, a SIM with a PIN asks for it again.
    if (!radio_.pin.isEmpty() && radio_.sim == Radio::Sim::Ready) {
        radio_.sim = Radio::Sim::PinLocked;
    }
    transcript_.note(QStringLiteral("line up on ") + link_.devicePath());
    return true;
}

void Simulator::resetSettings() {
    commands_.reset();
    transcript_.note(QStringLiteral("settings back to their start values"));
}

void Simulator::setCoverage(bool coverage) {
    // An unchanged coverage value sends nothing. An empty code from registrationChange means there
    // is nothing to announce.
    if (radio_.coverage == coverage) {
        return;
    }
    radio_.coverage = coverage;
    transcript_.note(coverage ? QStringLiteral("network back") : QStringLiteral("network lost"));
    const QByteArray code = commands_.registrationChange();
    if (!code.isEmpty() && link_.isOpen()) {
        modem_.unsolicited(code);
    }
}

void Simulator::fromLine(const QByteArray& bytes) {
    transcript_.record(Transcript::Direction::ToModem, bytes);
    modem_.receive(bytes);
}

void Simulator::toLine(const QByteArray& bytes) {
    // Output while the line is down is neither recorded in the transcript nor buffered.
    if (!link_.isOpen()) {
        return;
    }
    transcript_.record(Transcript::Direction::FromModem, bytes);
    link_.write(bytes);
}

void Simulator::recordSent(const SentMessage& message) {
    // Kept in memory for the control interface and appended to the sent log.
    sent_ << message;
    sentLog_.append(message);
}
