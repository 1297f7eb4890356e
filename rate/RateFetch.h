#pragma once

#include "rate/DollarRate.h"
#include "text/Progress.h"

#include <QString>
#include <QUrl>
#include <chrono>

namespace teklifo {

// Where the bank publishes its daily file.
inline const QString DefaultRateAddress = QStringLiteral("https://www.tcmb.gov.tr/kurlar/today.xml");
// An address here wins over the one the user saved, so that a test or a shop's own mirror can be
// used without touching the user's settings.
inline constexpr char RateAddressVariable[] = "TEKLIFO_KUR_ADRESI";

// The address from the environment, empty when none is set there.
QString rateAddressFromEnvironment();
// The address to use: the environment's, else the saved one, else the bank's.
QString rateAddress(const QString& saved);
// The address as a URL; throws RateError for anything but an http or https address with a host.
QUrl checkedRateAddress(const QString& address);

// How long a fetch waits for the whole file, answer and redirects included.
inline constexpr std::chrono::milliseconds DefaultRateTimeout{15000};
// The most the file may be; the bank's is a few kilobytes.
inline constexpr qint64 MaxRateFileSize = 1 << 20;

// Fetches the file at address, following redirects (never from https to http), and reads it.
// Waits at most timeout. progress hears the bytes received and may stop the fetch (Cancelled).
// Every failure is a RateError whose message names its cause. Call it on a thread that may run
// an event loop of its own: it runs one until the answer is in.
DollarRate fetchDollarRate(const QUrl& address, std::chrono::milliseconds timeout = DefaultRateTimeout,
                           const Progress& progress = {});

} // namespace teklifo
