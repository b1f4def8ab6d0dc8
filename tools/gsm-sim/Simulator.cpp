#include "Simulator.h"

#include <QTextStream>

Simulator::Simulator(SimulatorOptions options, QObject* parent)
    : QObject(parent), options_(std::move(options)), store_(options_.capacity),
      commands_(store_, faults_,
                {[this](const SentMessage& m) { recordSent(m); }, [this] { ringer_.stop(); }}),
      modem_(commands_, latency_, faults_), link_(), ringer_([this] {
          if (link_.isOpen()) {
              modem_.unsolicited("RING");
          }
      }) {
    replugTimer_.setSingleShot(true);
    connect(&replugTimer_, &QTimer::timeout, this, [this] {
        QString error;
        if (!plug(&error)) {
            QTextStream(stderr) << "gsm-sim: cannot bring the line back: " << error << Qt::endl;
        }
    });
    connect(&link_, &PtyLink::received, this, &Simulator::fromLine);
    connect(&modem_, &Modem::output, this, &Simulator::toLine);
}

bool Simulator::start(QString* error) {
    if (!sentLog_.open(options_.sentLogPath, error) ||
        !transcript_.open(options_.transcriptPath, error)) {
        return false;
    }
    for (const StoredMessage& message : options_.preload) {
        if (!store_.add(message)) {
            *error = QStringLiteral("more preloaded messages than the storage holds");
            return false;
        }
    }
    return plug(error);
}

std::optional<int> Simulator::inject(const StoredMessage& message) {
    const auto index = store_.add(message);
    if (index) {
        transcript_.note(
            QStringLiteral("message %1 arrives from %2").arg(*index).arg(message.sender));
        if (link_.isOpen()) {
            modem_.unsolicited("+CMTI: \"SM\"," + QByteArray::number(*index));
        }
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
    if (reopenAfterMs >= 0) {
        replugTimer_.start(reopenAfterMs);
    }
}

bool Simulator::plug(QString* error) {
    replugTimer_.stop();
    if (link_.isOpen()) {
        return true;
    }
    if (!link_.open(options_.linkPath, error)) {
        return false;
    }
    modem_.switchOn();
    transcript_.note(QStringLiteral("line up on ") + link_.devicePath());
    return true;
}

void Simulator::fromLine(const QByteArray& bytes) {
    transcript_.record(Transcript::Direction::ToModem, bytes);
    modem_.receive(bytes);
}

void Simulator::toLine(const QByteArray& bytes) {
    if (!link_.isOpen()) {
        return;
    }
    transcript_.record(Transcript::Direction::FromModem, bytes);
    link_.write(bytes);
}

void Simulator::recordSent(const SentMessage& message) {
    sent_ << message;
    sentLog_.append(message);
}
