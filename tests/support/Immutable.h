#pragma once

#include <QString>
#include <QStringList>

// Files or folders made immutable (chattr +i) for as long as the object lives: no program, root's
// included, can open them for writing, write through a descriptor it holds, or add to a folder.
// Needs root on a file system that has the flag; set() tells whether it took.
class Immutable {
public:
    explicit Immutable(const QStringList& paths);
    ~Immutable() { lift(); }
    Immutable(const Immutable&) = delete;
    Immutable& operator=(const Immutable&) = delete;

    bool set() const { return set_; }
    void lift();

private:
    QStringList paths_;
    bool set_ = false;
};
