/*
 * Turns errors into the standard error box. The message gets a full stop where needed, and the
 * title is the display name or, when that is empty, a fixed name. showCurrentException rethrows
 * the exception in flight to pick a message by its type, so it must be called only inside a catch
 * handler.
 */
#include "toolkit/Guard.h"

#include "toolkit/MessageBox.h"

#include <QApplication>

namespace teklifo {

QString errorBoxText(const QString& message) {
    // Compares UTF-16 code units: "." is 0x2E, so "Hata" becomes "Hata." while a last "!" (0x21),
    // ")" (0x29) or blank adds nothing.
    if (!message.isEmpty() && message.back().unicode() > QChar(u'.').unicode()) return message + u'.';
    return message;
}

void showErrorBox(const QString& message) {
    const QString title = QApplication::applicationDisplayName().isEmpty()
                              ? QStringLiteral("Teklifo")
                              : QApplication::applicationDisplayName();
    showMessageBox(title, errorBoxText(message), MessageIcon::Error, Button::Ok);
}

void showCurrentException() {
    try {
        throw;
    } catch (const Error& e) {
        showErrorBox(e.message());
    } catch (const std::bad_alloc&) {
        showErrorBox(QStringLiteral("Bellek yetersiz"));
    } catch (const std::exception& e) {
        showErrorBox(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        showErrorBox(QStringLiteral("Beklenmeyen bir hata oluştu"));
    }
}

} // namespace teklifo
