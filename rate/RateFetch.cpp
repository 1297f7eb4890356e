/*
 * Decides where the daily rate file is fetched from, checks that address, then downloads the file
 * and reads the dollar rate from it. The order is the environment, then the saved address, then
 * the default. fetchDollarRate runs a local event loop that ends when the reply finishes, when the
 * 1 MiB limit is passed, when the deadline expires or when the progress callback asks to stop.
 * Every way the download can fail then becomes a RateError with a Turkish cause from the helpers
 * above it. Only a body that passes all of this reaches parseTodayXml.
 */
#include "rate/RateFetch.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <memory>

namespace teklifo {

namespace {

// Formats a wait in seconds with the Turkish decimal comma, showing one decimal place only when
// the wait is not whole seconds: 15000 ms gives "15" and 2500 ms gives "2,5".
QString seconds(std::chrono::milliseconds wait) {
    const qint64 ms = wait.count();
    return QLocale(QLocale::Turkish).toString(double(ms) / 1000, 'f', ms % 1000 == 0 ? 0 : 1);
}

// QUrl::port() is -1 when the address names no port, so the port is shown only when it was
// written: "host" or "host:8080".
QString hostOf(const QUrl& url) {
    return url.port() < 0 ? url.host() : QStringLiteral("%1:%2").arg(url.host()).arg(url.port());
}

// For example, status 404 with reason "Not Found" gives "sunucu HTTP 404 ile yanıt verdi, dosya bu
// adreste yok (Not Found)"; an empty reason adds no brackets.
QString httpCause(int status, const QString& reason) {
    QString cause = QStringLiteral("sunucu HTTP %1 ile yanıt verdi").arg(status);
    if (status == 404) cause += QStringLiteral(", dosya bu adreste yok");
    if (!reason.isEmpty()) cause += QStringLiteral(" (%1)").arg(reason);
    return cause;
}

// What went wrong on the way, in the user's words; Qt's own text only where there is no better.
QString networkCause(const QNetworkReply& reply) {
    const QString host = hostOf(reply.url());
    switch (reply.error()) {
    // Host lookup failures name the bare host without the port.
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("sunucu \"%1\" bulunamadı; İnternet bağlantısını denetleyin")
            .arg(reply.url().host());
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("%1 bağlantıyı reddetti").arg(host);
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("%1 bağlantıyı yanıt vermeden kapattı").arg(host);
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return QStringLiteral("ağ bağlantısı yok; İnternet bağlantısını denetleyin");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("%1 ile güvenli bağlantı kurulamadı (%2)").arg(host, reply.errorString());
    case QNetworkReply::TooManyRedirectsError:
        return QStringLiteral("%1 çok fazla yönlendirme yaptı").arg(host);
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("%1 güvenli adresten güvensiz (http) bir adrese yönlendirdi").arg(host);
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return QStringLiteral("vekil sunucu üzerinden bağlanılamadı (%1)").arg(reply.errorString());
    // Every other error falls back on Qt's own errorString, with the host in front.
    default:
        return QStringLiteral("%1 adresine bağlanılamadı (%2)").arg(host, reply.errorString());
    }
}

} // namespace

QString rateAddressFromEnvironment() {
    // Trimmed, so a variable holding only spaces counts as unset.
    return qEnvironmentVariable(RateAddressVariable).trimmed();
}

QString rateAddress(const QString& saved) {
    const QString fromEnvironment = rateAddressFromEnvironment();
    if (!fromEnvironment.isEmpty()) return fromEnvironment;
    // A saved address that is blank after trimming gives the default address; otherwise the saved
    // one is used trimmed.
    return saved.trimmed().isEmpty() ? DefaultRateAddress : saved.trimmed();
}

QUrl checkedRateAddress(const QString& address) {
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        throw RateError(QStringLiteral("\"%1\" bir http veya https adresi değil").arg(address.trimmed()));
    return url;
}

DollarRate fetchDollarRate(const QUrl& address, std::chrono::milliseconds timeout, const Progress& progress) {
    QNetworkAccessManager manager;
    // This policy follows redirects but refuses a step from https to http, which then ends as
    // InsecureRedirectError.
    manager.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkRequest request(address);
    request.setMaximumRedirectsAllowed(10);
    // The cache is bypassed so each fetch asks the server again.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Teklifo"));
    // The reply is declared after the manager, so it is destroyed first.
    const std::unique_ptr<QNetworkReply> reply(manager.get(request));

    // Records why the loop was left early; None means the reply finished by itself.
    enum class Stop { None, Cancelled, TimedOut, TooLarge };
    Stop stop = Stop::None;
    qint64 received = 0;
    qint64 total = 0;
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // This handler stores the counts for the next tick. It also stops as soon as either the
    // received bytes or the announced size passes the limit, before the rest is downloaded.
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &loop, [&](qint64 done, qint64 size) {
        received = done;
        total = size;
        if (done > MaxRateFileSize || size > MaxRateFileSize) {
            stop = Stop::TooLarge;
            loop.quit();
        }
    });
    // The wait is bounded as a whole: a server that answers a byte at a time ends here too.
    const QDeadlineTimer deadline(timeout);
    // Every 50 ms the tick asks progress whether to go on, then checks the deadline. A cancel is
    // checked first, so it wins when both happen in the same tick.
    QTimer tick;
    tick.setInterval(50);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (progress && !progress(received, total))
            stop = Stop::Cancelled;
        else if (deadline.hasExpired())
            stop = Stop::TimedOut;
        if (stop != Stop::None) loop.quit();
    });
    tick.start();
    // A reply that has already finished will not emit finished again, so the loop is not entered
    // for it.
    if (!reply->isFinished()) loop.exec();
    tick.stop();

    // Any early stop aborts the transfer before the throw destroys the reply and the manager.
    if (stop != Stop::None) reply->abort();
    switch (stop) {
    case Stop::Cancelled:
        throw Cancelled();
    case Stop::TimedOut:
        throw RateError(QStringLiteral("%1 %2 saniye içinde yanıt vermedi (zaman aşımı)")
                            .arg(hostOf(reply->url()), seconds(timeout)));
    case Stop::TooLarge:
        throw RateError(QStringLiteral("gelen dosya kur dosyası olamayacak kadar büyük (1 MB'tan fazla)"));
    case Stop::None:
        break;
    }

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    // The HTTP status is checked before the reply's error so that, for example, a 404 gets its own
    // cause. The two redirect errors are left to networkCause, whose text names the redirect. No
    // status at all, as when the host is not found, falls through to the network error.
    if (status.isValid() && (status.toInt() < 200 || status.toInt() >= 300) &&
        reply->error() != QNetworkReply::InsecureRedirectError &&
        reply->error() != QNetworkReply::TooManyRedirectsError)
        throw RateError(httpCause(status.toInt(), reason));
    if (reply->error() != QNetworkReply::NoError) throw RateError(networkCause(*reply));
    // Reads one byte past the limit, so a body larger than the limit that the progress check did
    // not catch is still noticed here.
    const QByteArray body = reply->read(MaxRateFileSize + 1);
    if (body.size() > MaxRateFileSize)
        throw RateError(QStringLiteral("gelen dosya kur dosyası olamayacak kadar büyük (1 MB'tan fazla)"));
    reportProgress(progress, body.size(), body.size());
    return parseTodayXml(body);
}

} // namespace teklifo
