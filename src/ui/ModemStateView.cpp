/*
 * Draws the modem's signal as five bars and lays out labels for the operator, network, SIM, queue
 * and today's counts. showState and showCounts rewrite these widgets from the values they are
 * given, colouring an unregistered network, a SIM that is not ready and any failed messages in
 * red. The constructor shows a default-constructed state and counts, so no label starts blank.
 */
#include "ui/ModemStateView.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <algorithm>

namespace {

constexpr int BarCount = 5;

QLabel* NamedLabel(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// A state that keeps messages from going out is shown in red.
void Mark(QLabel* label, const QString& text, bool trouble) {
    label->setText(text);
    // An empty style sheet drops the red and returns the label to its palette colour.
    label->setStyleSheet(trouble ? QStringLiteral("color: #b00020;") : QString());
}

} // namespace

SignalBars::SignalBars(QWidget* parent) : QWidget(parent) {
    // The minimum size is the size hint, 34 by 18 pixels.
    setMinimumSize(sizeHint());
}

void SignalBars::setBars(int bars) {
    // Out-of-range counts are clamped to 0..5: 7 shows as five bars with the tooltip "signal 5/5".
    bars_ = std::clamp(bars, 0, BarCount);
    setToolTip(QStringLiteral("signal %1/%2").arg(bars_).arg(BarCount));
    update();
}

void SignalBars::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int gap = 2;
    // Four gaps of 2 px are taken off the width before dividing it among the bars: at 34 px each
    // bar is (34 - 8) / 5 = 5 px wide.
    const int barWidth = (width() - gap * (BarCount - 1)) / BarCount;
    for (int i = 0; i < BarCount; ++i) {
        // Bar i is (i + 1) fifths of the height, rounded down: at 18 px the heights are 3, 7, 10,
        // 14 and 18, each standing on the bottom edge.
        const int barHeight = height() * (i + 1) / BarCount;
        const QRect bar(i * (barWidth + gap), height() - barHeight, barWidth, barHeight);
        // The first bars_ bars are drawn in the text colour, the others in the palette's mid tone.
        painter.fillRect(bar, i < bars_ ? palette().windowText() : palette().mid());
    }
}

ModemStateView::ModemStateView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ModemState"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    LblSignal = new SignalBars(this);
    LblSignal->setObjectName(QStringLiteral("LblSignal"));
    LblOperator = NamedLabel("LblOperator", this);
    LblNetwork = NamedLabel("LblNetwork", this);
    LblSim = NamedLabel("LblSim", this);
    LblQueue = NamedLabel("LblQueue", this);
    LblToday = NamedLabel("LblToday", this);
    grid->addWidget(LblSignal, 0, 0);
    grid->addWidget(LblOperator, 0, 1);
    grid->addWidget(LblNetwork, 0, 2);
    grid->addWidget(LblSim, 0, 3);
    // In the second row the queue and today labels each span two columns; column 3 takes any extra
    // width.
    grid->addWidget(LblQueue, 1, 0, 1, 2);
    grid->addWidget(LblToday, 1, 2, 1, 2);
    grid->setColumnStretch(3, 1);
    showState(ModemState{});
    showCounts(QueueCounts{});
}

void ModemStateView::showState(const ModemState& state) {
    LblSignal->setBars(state.bars());
    LblOperator->setText(state.operatorName.isEmpty() ? QStringLiteral("-") : state.operatorName);
    // The network counts as trouble when the modem is not registered; the SIM counts as trouble in
    // every state except Ready.
    Mark(LblNetwork, NetworkText(state.network), !state.registered());
    Mark(LblSim, SimText(state.sim), state.sim != ModemState::Sim::Ready);
}

void ModemStateView::showCounts(const QueueCounts& counts) {
    Mark(LblQueue, QStringLiteral("Waiting %1, failed %2").arg(counts.waiting).arg(counts.failed),
         counts.failed > 0);
    LblToday->setText(QStringLiteral("Today: sent %1, received %2")
                          .arg(counts.sentToday)
                          .arg(counts.receivedToday));
}
