#pragma once

class QLineEdit;

// Selects the box's whole text, so that typing replaces it.
void SelectTextOnFocus(QLineEdit* box);

// Selects the box's whole text each time it gets the focus, also when a mouse click gave it.
void SelectTextWhenFocused(QLineEdit* box);
