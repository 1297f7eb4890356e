#pragma once

#include "text/Errors.h"

#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace teklifo {

// The text of the standard error box: the error's own text, with a full stop appended when its
// last character sorts above the full stop (a letter or digit, not ". ! )" or a blank).
QString errorBoxText(const QString& message);

// Shows the application's standard error box: title "Teklifo", error icon, OK.
void showErrorBox(const QString& message);

// Shows the standard error box for whatever is being thrown right now.
void showCurrentException();

// Runs a handler's body; an error ends the body, is shown in the standard error box, and the
// program goes on. Returns false when the body was cut short by an error.
template <class F> bool guarded(F&& body) {
    try {
        std::forward<F>(body)();
        return true;
    } catch (...) {
        showCurrentException();
        return false;
    }
}

// Connects a signal to a handler that runs guarded: a member function of receiver, or a callable
// taking nothing. The signal's own arguments are not passed on.
template <class Sender, class Signal, class Receiver, class Handler>
QMetaObject::Connection connectGuarded(Sender* sender, Signal signal, Receiver* receiver, Handler handler) {
    return QObject::connect(sender, signal, receiver, [receiver, handler] {
        guarded([&] {
            if constexpr (std::is_member_function_pointer_v<Handler>)
                std::invoke(handler, receiver);
            else
                handler();
        });
    });
}

} // namespace teklifo
