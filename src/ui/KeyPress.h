#pragma once

#include <functional>

class QKeyEvent;
class QWidget;

// Character codes of a key press, as the filters see them.
namespace KeyCode {
inline constexpr int Discard = 0;
inline constexpr int Backspace = 8;
inline constexpr int Enter = 13;
inline constexpr int Escape = 27;
inline constexpr int DoubleQuote = 34;
inline constexpr int Apostrophe = 39;
inline constexpr int Comma = 44;
inline constexpr int Minus = 45;
inline constexpr int FullStop = 46;
inline constexpr int OpenBracket = 91;
} // namespace KeyCode

// The character code a key press types: Backspace 8, Enter 13, Escape 27, Ctrl+letter 1..26,
// otherwise the typed character. 0 for keys that type nothing (arrows, Delete, Tab, function
// keys): those never reach a key-press handler.
int KeyPressCode(const QKeyEvent& event);

// Puts handler in front of the box's key presses. The handler gets the code and may leave it (the
// key goes on as usual), set it to KeyCode::Discard (nothing happens) or to another code (that
// character is typed instead, unless the box is read-only). The box is a QLineEdit, QTextEdit or
// QPlainTextEdit; the hook lives as long as the box.
using KeyPressHandler = std::function<void(int& key)>;
void OnKeyPress(QWidget* box, KeyPressHandler handler);

// Runs handler with the Qt key code of every key pressed in the box, before the box sees it (the
// key then goes on as usual).
void OnKeyDown(QWidget* box, std::function<void(int key)> handler);
