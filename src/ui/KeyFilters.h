#pragma once

#include <QStringView>

class QLineEdit;
class QWidget;

// Digits and Backspace pass; "." passes once when allowDecimalPoint is set; everything else gives
// KeyCode::Discard. text is the box's text before the key.
int NumericKeyFilter(int key, QStringView text, bool allowDecimalPoint);

// The apostrophe, the double quote and "[" give KeyCode::Discard; every other key is unchanged.
int QuoteKeyFilter(int key);

// The filters put in front of a box's key presses.
void InstallNumericKeyFilter(QLineEdit* box, bool allowDecimalPoint);
void InstallQuoteKeyFilter(QWidget* box);
