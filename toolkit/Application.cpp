#include "toolkit/Application.h"

#include "text/Locale.h"
#include "toolkit/Guard.h"

#include <QAbstractEventDispatcher>

namespace teklifo {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Teklifo"));
    setApplicationDisplayName(QStringLiteral("Teklifo"));
    setQuitOnLastWindowClosed(true);
    useProgramLocale();
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &Application::onAboutToBlock);
}

Application::~Application() = default;

Application* Application::instance() { return qobject_cast<Application*>(QCoreApplication::instance()); }

void Application::setIdleHandler(std::function<void()> handler) { m_idle = std::move(handler); }

void Application::runIdle() {
    if (!m_idle || m_inIdle)
        return;
    m_inIdle = true;
    guarded(m_idle);
    m_inIdle = false;
}

void Application::onAboutToBlock() { runIdle(); }

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showCurrentException();
        return false;
    }
}

} // namespace teklifo
