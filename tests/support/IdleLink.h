#pragma once

#include "modem/SerialLink.h"

// A link that is never open: the windows under test never reach the modem.
class IdleLink : public SerialLink {
public:
    void open(const PortChoice&) override {}
    void close() override {}
    bool isOpen() const override { return false; }
    void write(const QByteArray&) override {}
    void clearInput() override {}
};
