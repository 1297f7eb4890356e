#include "toolkit/Application.h"

#include "text/Locale.h"
#include "toolkit/Guard.h"

#include <QAbstractEventDispatcher>
#include <QWidget>

namespace teklifo {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    // The name only: a display name would be appended to every title bar by the window system.
    setApplicationName(QStringLiteral("Teklifo"));
    setQuitOnLastWindowClosed(true);
    useProgramLocale();
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &Application::onAboutToBlock);
}

Application::~Application() = default;

Application* Application::instance() {
    return qobject_cast<Application*>(QCoreApplication::instance());
}

void Application::setIdleHandler(std::function<void()> handler) {
    m_idle = std::move(handler);
}

void Application::runIdle() {
    if (!m_idle || m_inIdle) return;
    m_inIdle = true;
    guarded(m_idle);
    m_inIdle = false;
}

void Application::onAboutToBlock() {
    runIdle();
}

// Keys and typed text go only to a control the user can see.
static bool isInputToHiddenWidget(QObject* receiver, const QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
        break;
    default:
        return false;
    }
    // A control on a hidden panel of a shown window; windows not shown at all are left alone.
    const auto* widget = qobject_cast<const QWidget*>(receiver);
    return widget && !widget->isVisible() && widget->window()->isVisible();
}

bool Application::notify(QObject* receiver, QEvent* event) {
    if (isInputToHiddenWidget(receiver, event)) return true;
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showCurrentException();
        return false;
    }
}

} // namespace teklifo
