#pragma once

#include "Messages.h"
#include "ModemState.h"

#include <QList>
#include <QMap>
#include <optional>

// One message storage ("SM" or "ME"): numbered places from 1 up to the capacity.
class MessageStore {
public:
    explicit MessageStore(int capacity) : capacity_(capacity) {}

    int capacity() const { return capacity_; }
    int used() const { return static_cast<int>(messages_.size()); }
    bool isValidIndex(int index) const { return index >= 1 && index <= capacity_; }

    // Stores the message at the lowest free place; nothing when the storage is full.
    std::optional<int> add(const StoredMessage& message);
    const StoredMessage* find(int index) const;
    // A received message that was unread becomes read; others keep their status.
    void markRead(int index);
    void remove(int index);
    // The occupied places in ascending order.
    QList<int> indices() const { return messages_.keys(); }

private:
    int capacity_;
    QMap<int, StoredMessage> messages_;
};

// Both storages of the modem.
class Storages {
public:
    Storages(int simCapacity, int phoneCapacity) : sim_(simCapacity), phone_(phoneCapacity) {}

    MessageStore& operator[](Memory memory) { return memory == Memory::Sm ? sim_ : phone_; }
    const MessageStore& operator[](Memory memory) const {
        return memory == Memory::Sm ? sim_ : phone_;
    }

private:
    MessageStore sim_;
    MessageStore phone_;
};

// "SM" or "ME".
QByteArray MemoryName(Memory memory);
// The memory of a name, in any letter case; nothing for another name.
std::optional<Memory> MemoryNamed(const QByteArray& name);
