/*
 * Small drawing and styling helpers for the windows. FramePanel and FlatButton draw a one-pixel
 * grey outline over their own rectangle. The palette setters change a colour only when it differs
 * or is merely inherited, and the layout helpers give fixed geometry and one shared font size to a
 * group of controls. shrinkFontToFit applies a single size to every widget it is given, so
 * captions in a row stay alike.
 */
#include "toolkit/Controls.h"

#include <algorithm>

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionToolButton>

namespace teklifo {

FramePanel::FramePanel(QWidget* parent) : QWidget(parent) {}

void FramePanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(clGray);
    p.setBrush(Qt::NoBrush);
    // The rectangle loses one pixel on the right and bottom because a one-pixel pen drawn along
    // rect() itself would put those two edges just outside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

FlatButton::FlatButton(const QString& text, QWidget* parent) : QToolButton(parent) {
    setText(text);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void FlatButton::setFramed(bool framed) {
    if (m_framed != framed) {
        m_framed = framed;
        update();
    }
}

void FlatButton::paintEvent(QPaintEvent* event) {
    // The frame is painted first so that the button's own hover border, icon and text are drawn
    // over it.
    if (m_framed) {
        QPainter p(this);
        p.setPen(clGray);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    QToolButton::paintEvent(event);
}

void setTextColor(QWidget* label, const QColor& color) {
    QPalette pal = label->palette();
    // Both tests are needed: a colour that only came from the parent has WA_SetPalette unset, so
    // it is still written and becomes the widget's own.
    if (pal.color(QPalette::WindowText) == color && label->testAttribute(Qt::WA_SetPalette)) return;
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
}

void setFieldColor(QWidget* widget, const QColor& color) {
    QPalette pal = widget->palette();
    if (pal.color(QPalette::Base) == color && widget->testAttribute(Qt::WA_SetPalette)) return;
    pal.setColor(QPalette::Base, color);
    // A disabled field keeps the colour it is given.
    pal.setColor(QPalette::Disabled, QPalette::Base, color);
    widget->setPalette(pal);
    // An editable combo box's text field is its line edit, which must get the same Base colour to
    // show it.
    if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->lineEdit())
        combo->lineEdit()->setPalette(pal);
}

QColor fieldColor(const QWidget* widget) {
    return widget->palette().color(QPalette::Base);
}

void setEnabledIfChanged(QWidget* widget, bool enabled) {
    if (widget->isEnabled() != enabled) widget->setEnabled(enabled);
}

QFont windowFont() {
    QFont font;
    // Where the classic dialog font is missing, a narrow sans serif keeps the layouts' widths.
    font.setFamilies(
        {QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setPointSize(8);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

void place(QWidget* widget, int left, int top, int width, int height) {
    widget->setGeometry(left, top, width, height);
}

void shrinkFontToFit(const QList<QWidget*>& widgets) {
    if (widgets.isEmpty()) return;
    QFont font = widgets.front()->font();
    const auto tooWide = [&] {
        return std::any_of(widgets.begin(), widgets.end(),
                           [](const QWidget* w) { return w->sizeHint().width() > w->width(); });
    };
    constexpr qreal smallest = 6;
    // Example: from 8 points each pass takes off 0.25, so at most eight passes reach 6 points; the
    // loop stops earlier once no widget's size hint is wider than its width.
    while (tooWide() && font.pointSizeF() > smallest) {
        font.setPointSizeF(font.pointSizeF() - 0.25);
        for (QWidget* w : widgets)
            w->setFont(font);
    }
}

} // namespace teklifo
