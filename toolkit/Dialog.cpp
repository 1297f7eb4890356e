#include "toolkit/Dialog.h"

#include "toolkit/Controls.h"

#include <QKeyEvent>

namespace teklifo {

FixedDialog::FixedDialog(const QString& objectName, const QString& caption, int clientWidth, int clientHeight,
                         int margin, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(objectName);
    setWindowTitle(caption);
    setFont(windowFont());
    setModal(true);
    setSizeGripEnabled(false);
    setFixedSize(clientWidth + 2 * margin, clientHeight + 2 * margin);
    m_client = new FramePanel(this);
    m_client->setObjectName(objectName + QStringLiteral("Client"));
    m_client->setGeometry(margin, margin, clientWidth, clientHeight);
}

static QMargins frameMargins(const QWidget* window) {
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// Places are those of the window with its frame, centred over the main window unless fixed. The
// client area is then put inside the frame explicitly: a move() of a window shown before counted
// the frame twice and let the dialog creep down at every showing.
void FixedDialog::showEvent(QShowEvent* event) {
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    // Before the first showing the frame is not known yet; the main window's, drawn by the same
    // window manager, stands in for it.
    QMargins frame = frameMargins(this);
    if (frame.isNull() && owner) frame = frameMargins(owner);
    QPoint position = frameGeometry().topLeft();
    if (m_screenPosition) {
        position = *m_screenPosition;
    } else if (owner) {
        const QRect area = owner->frameGeometry();
        const QSize outer = size().grownBy(frame);
        position =
            area.topLeft() + QPoint((area.width() - outer.width()) / 2, (area.height() - outer.height()) / 2);
    }
    setGeometry(QRect(position + QPoint(frame.left(), frame.top()), size()));
    QDialog::showEvent(event);
}

} // namespace teklifo

namespace teklifo {

void FixedDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

} // namespace teklifo
