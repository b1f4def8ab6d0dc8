#pragma once

#include <QString>

// The configuration values read from the local store's Settings and PortSetting rows.
struct Configuration {
    QString StrLogin;
    QString StrServer;
    QString StrDatabase;
    QString StrUserName;
    QString StrPassword; // in the clear in memory only; never printed
    QString StrOffice;
    qint32 LngExam = 0;
    QString StrModemApp;
    QString StrEngine;   // which engine the accounting connection uses; empty: the login type's own
    QString StrPortName; // a serial device name or path that wins over the port number
};

// The login type, upper-cased as every comparison wants it.
QString LoginType(const Configuration& config);
bool IsZek(const Configuration& config);
