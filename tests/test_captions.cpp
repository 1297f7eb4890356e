// Every caption of every window fits its place at the fonts the program really gets: no label,
// check box, radio button, button or group title is cut, and no label runs under a neighbour.
// The same program runs offscreen and, in the desktop suite, on a real X server.
#include "app/Startup.h"
#include "app/Unit1.h"
#include "dialogs/PrintAyar.h"
#include "support/Fixtures.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace teklifo;
using namespace testing_support;

namespace {

QString where(const QWidget* w) {
    return w->window()->objectName() + u'/' + w->objectName() + QStringLiteral(" \"") +
           w->property("text").toString() + u'"';
}

// Where the label's text stands, in its parent's coordinates.
QRect labelTextRect(const QLabel* label) {
    const QRect area =
        label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    const QSize text = label->fontMetrics().size(Qt::TextShowMnemonic, label->text());
    const QRect placed = QStyle::alignedRect(label->layoutDirection(), label->alignment(), text, area);
    return placed.translated(label->pos());
}

// The problems of one widget's caption; empty when it fits.
QStringList captionProblems(const QWidget* w) {
    QStringList problems;
    if (!w->isVisible()) return problems;
    if (const auto* label = qobject_cast<const QLabel*>(w);
        label && !label->text().isEmpty() && label->pixmap().isNull()) {
        const QRect text = labelTextRect(label);
        if (!label->geometry().contains(text)) problems << where(w) + QStringLiteral(" kesik");
        // A neighbour stacked above the text hides part of it; those below are its background.
        const QObjectList& siblings = w->parentWidget()->children();
        for (qsizetype i = siblings.indexOf(w) + 1; i < siblings.size(); ++i) {
            const auto* sibling = qobject_cast<const QWidget*>(siblings[i]);
            // A shadowed title is the same text twice, one a little off the other.
            const auto* twin = qobject_cast<const QLabel*>(sibling);
            if (sibling && sibling->isVisible() && sibling->geometry().intersects(text) &&
                !(twin && twin->text() == label->text()))
                problems << where(w) + QStringLiteral(" altında: ") + sibling->objectName();
        }
    } else if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
        const auto* button = static_cast<const QAbstractButton*>(w);
        if (button->sizeHint().width() > button->width())
            problems << where(w) + QStringLiteral(" kesik (%1 > %2)")
                                       .arg(button->sizeHint().width())
                                       .arg(button->width());
        const QRect inside = w->parentWidget()->contentsRect();
        if (w->x() + button->sizeHint().width() > inside.right())
            problems << where(w) + QStringLiteral(" çerçeveye değiyor");
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(w);
               button && !button->text().isEmpty()) {
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        if (button->fontMetrics().horizontalAdvance(button->text()) + icon + 4 > button->width())
            problems << where(w) + QStringLiteral(" kesik");
    } else if (const auto* group = qobject_cast<const QGroupBox*>(w); group && !group->title().isEmpty()) {
        if (group->fontMetrics().horizontalAdvance(group->title()) + 16 > group->width())
            problems << where(w) + QStringLiteral(" kesik");
    }
    return problems;
}

QStringList windowProblems(QWidget* window) {
    QStringList problems;
    for (const QWidget* w : window->findChildren<QWidget*>())
        problems << captionProblems(w);
    return problems;
}

TEST(Captions, FitInEveryWindow) {
    TempWorkDir dir;
    makeCatalogue(dir.file("Data.mdb"), {{1, {{"Intel", 100}}}});
    MessageBoxWatcher boxes;
    RunningProgram program;
    TForm1* form = Form1();
    spin();
    EXPECT_EQ(windowProblems(form), QStringList());
    form->Button1Click();
    spin();
    EXPECT_EQ(windowProblems(form), QStringList());

    for (QDialog* dialog : form->findChildren<QDialog*>(Qt::FindDirectChildrenOnly)) {
        SCOPED_TRACE(dialog->objectName().toStdString());
        dialog->show();
        spin();
        EXPECT_EQ(windowProblems(dialog), QStringList());
        dialog->hide();
    }
    EXPECT_TRUE(boxes.seen().isEmpty());
}

} // namespace
