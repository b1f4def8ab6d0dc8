#pragma once

#include "accounting/AccountingSession.h"

#include <QString>
#include <QStringList>

// A class's subjects in their order: the ungraded ones, whose marks are in F1, F2, ..., and the
// graded ones, whose grades are in G1, G2, ...
struct SubjectLists {
    QStringList ungraded;
    QStringList graded;
};

SubjectLists LoadSubjects(const AccountingSession& books, const QString& className);
