/*
 * Keeps stored messages under indices from 1 up to capacity_, always filling the lowest free
 * index, so a slot freed by remove is the next one add uses.
 */
#include "MessageStore.h"

// With capacity 3 holding 1 and 3, the new message gets 2. A full store, or a capacity below 1,
// gives nothing.
std::optional<int> MessageStore::add(const StoredMessage& message) {
    for (int index = 1; index <= capacity_; ++index) {
        if (!messages_.contains(index)) {
            messages_.insert(index, message);
            return index;
        }
    }
    return std::nullopt;
}

const StoredMessage* MessageStore::find(int index) const {
    const auto it = messages_.constFind(index);
    return it == messages_.cend() ? nullptr : &it.value();
}

void MessageStore::markRead(int index) {
    const auto it = messages_.find(index);
    // Only ReceivedUnread changes; other statuses and indices that hold nothing are left alone.
    if (it != messages_.end() && it->status == MessageStatus::ReceivedUnread) {
        it->status = MessageStatus::ReceivedRead;
    }
}

void MessageStore::remove(int index) {
    messages_.remove(index);
}

QByteArray MemoryName(Memory memory) {
    // Any memory other than Sm is named "ME".
    return memory == Memory::Sm ? "SM" : "ME";
}

std::optional<Memory> MemoryNamed(const QByteArray& name) {
    for (const Memory memory : {Memory::Sm, Memory::Me}) {
        // The match ignores case, so "sm" finds Sm.
        if (name.toUpper() == MemoryName(memory)) {
            return memory;
        }
    }
    return std::nullopt;
}
