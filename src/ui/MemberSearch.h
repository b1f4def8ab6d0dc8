#pragma once

#include "accounting/MemberServices.h"

#include <QList>
#include <QString>
#include <QStringView>

// How the registration window shows and finds members by name.

// A name that begins with the member number shows the number with at least four digits, a blank
// and the rest of the name after the number ("12 Ram" is "0012  Ram"); any other name as it is.
QString MemberDisplayName(const QString& name);

// A text without apostrophes, "#", "[" and blanks, as names and typed texts are compared.
QString SearchKey(QStringView text);

// A text that reads as one number (blanks around it allowed): "12", "1.5", "-3"; not "", "12a".
bool IsNumericText(QStringView text);

// Whether a member's name matches a search key typed as text: a name without a number by its
// beginning; a name with one in its display form, from the start when the key begins with (up to
// four) digits, else from after the number's digits. Letters compare without regard to case.
bool MatchesMemberText(const QString& name, const QString& key);

// The members whose names match the typed text, in their order.
QList<MemberName> MatchMembersByText(const QList<MemberName>& members, const QString& typed);
