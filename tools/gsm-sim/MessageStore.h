#pragma once

#include "Messages.h"

#include <QList>
#include <QMap>
#include <optional>

// The SIM card's message storage ("SM"): numbered places from 1 up to the capacity.
class MessageStore {
public:
    explicit MessageStore(int capacity) : capacity_(capacity) {}

    int capacity() const { return capacity_; }
    int used() const { return static_cast<int>(messages_.size()); }
    bool isValidIndex(int index) const { return index >= 1 && index <= capacity_; }

    // Stores the message at the lowest free place; nothing when the storage is full.
    std::optional<int> add(const StoredMessage& message);
    const StoredMessage* find(int index) const;
    void markRead(int index);
    void remove(int index);
    // The occupied places in ascending order.
    QList<int> indices() const { return messages_.keys(); }

private:
    int capacity_;
    QMap<int, StoredMessage> messages_;
};
