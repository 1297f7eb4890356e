/*
 * Builds a row of tool buttons whose clicks are routed through click() to the open query of the
 * bound DataSource. updateStates() re-reads that query's position, state and rights after each
 * DataSource signal, enabling only the buttons that apply. Each button's picture is a bitmap of
 * one or two squares: the enabled look, then optionally the disabled look. glyphIcon turns that
 * bitmap into an icon, making the key colour transparent. The free helpers confirm a deletion and
 * read a BMP file, reporting failures as FileError.
 */
#include "datacontrols/DBNavigator.h"

#include "catalogue/DataSource.h"
#include "catalogue/Query.h"
#include "text/Errors.h"
#include "toolkit/Controls.h"
#include "toolkit/Guard.h"
#include "toolkit/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace teklifo {

namespace {

// One entry per button, read by index b in the constructor, so the array must stay in the order of
// the Button enum.
struct ButtonInfo {
    const char* name;
    const char16_t* hint;
};

// The hints "Sil " and "İptal " end in a blank.
const std::array<ButtonInfo, DBNavigator::ButtonCount> buttonInfo = {{
    {"BtnFirst", u"İlk Kayıt"},
    {"BtnPrior", u"Önceki Kayıt"},
    {"BtnNext", u"Sonraki Kayıt"},
    {"BtnLast", u"Son Kayıt"},
    {"BtnInsert", u"Yeni Kayıt"},
    {"BtnDelete", u"Sil "},
    {"BtnEdit", u"Düzenle"},
    {"BtnPost", u"Kaydet"},
    {"BtnCancel", u"İptal "},
    {"BtnRefresh", u"Yenile"},
}};

// Side of each square in the standard glyphs, so standardGlyph produces a 32 × 16 bitmap.
constexpr int GlyphSize = 16;
// Fill colour of the standard glyphs. No shape reaches the bottom row, so pixel (0, 15) keeps this
// colour and glyphIcon takes it as the transparent key.
const QColor seeThrough(255, 0, 255);

// Lets drawShape write its points inline as a brace list.
QPolygon polygon(std::initializer_list<QPoint> points) {
    return QPolygon(QList<QPoint>(points));
}

// One button's drawing in a 16 × 16 square.
void drawShape(QPainter& p, DBNavigator::Button which, const QColor& color) {
    // Most shapes are filled with no outline; Post, Cancel and Refresh switch to a stroked pen
    // below.
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    switch (which) {
    case DBNavigator::First:
        p.drawRect(3, 4, 2, 8);
        p.drawPolygon(polygon({{12, 3}, {12, 12}, {7, 8}, {7, 7}}));
        break;
    case DBNavigator::Prior:
        p.drawPolygon(polygon({{10, 3}, {10, 12}, {5, 8}, {5, 7}}));
        break;
    case DBNavigator::Next:
        p.drawPolygon(polygon({{5, 3}, {5, 12}, {10, 8}, {10, 7}}));
        break;
    case DBNavigator::Last:
        p.drawPolygon(polygon({{3, 3}, {3, 12}, {8, 8}, {8, 7}}));
        p.drawRect(10, 4, 2, 8);
        break;
    case DBNavigator::Insert:
        p.drawRect(7, 3, 2, 10);
        p.drawRect(3, 7, 10, 2);
        break;
    case DBNavigator::Delete:
        p.drawRect(3, 7, 10, 2);
        break;
    case DBNavigator::Edit:
        p.drawPolygon(polygon({{3, 11}, {12, 11}, {8, 6}, {7, 6}}));
        break;
    case DBNavigator::Post:
    case DBNavigator::Cancel:
    case DBNavigator::Refresh: {
        p.setBrush(Qt::NoBrush);
        // A 2-pixel pen with square caps and mitre joins keeps the tick, the cross and the arc
        // sharp at their ends and corners.
        p.setPen(QPen(color, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        QPainterPath path;
        if (which == DBNavigator::Post) {
            path.moveTo(3, 8);
            path.lineTo(6, 11);
            path.lineTo(12, 4);
        } else if (which == DBNavigator::Cancel) {
            path.moveTo(4, 4);
            path.lineTo(11, 11);
            path.moveTo(11, 4);
            path.lineTo(4, 11);
        } else {
            // arcMoveTo starts the path on the circle at 60° without drawing a line from the
            // origin. The 300° sweep then stops at 360°, leaving a gap between 0° and 60°.
            path.arcMoveTo(3, 3, 10, 10, 60);
            path.arcTo(3, 3, 10, 10, 60, 300);
        }
        p.drawPath(path);
        break;
    }
    // ButtonCount is not a button; it is listed so that the switch covers every enumerator.
    case DBNavigator::ButtonCount:
        break;
    }
}

// Converts the copy to ARGB32 so that alpha can be set. Each pixel whose RGB matches the key's RGB
// (alpha masked off on both sides) becomes 0, which is fully transparent.
QImage seeThroughCopy(const QImage& bitmap, const QRect& square, QRgb key) {
    QImage image = bitmap.copy(square).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        // Reading a scan line as QRgb values holds because ARGB32 stores one 32-bit value per
        // pixel.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF)) line[x] = 0;
    }
    return image;
}

} // namespace

DBNavigator::DBNavigator(QWidget* parent) : QWidget(parent) {
    for (int b = 0; b < ButtonCount; ++b) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(buttonInfo[b].name));
        button->setToolTip(QString::fromUtf16(buttonInfo[b].hint));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        const auto which = Button(b);
        // The lambda captures this button's own value, so each button reports itself to click().
        connectGuarded(button, &QToolButton::clicked, this, [this, which] { click(which); });
        m_buttons[b] = button;
        // The button must already be stored in m_buttons, because setGlyph looks it up by index.
        setGlyph(which, standardGlyph(which));
    }
    // Held down, these two go on moving.
    m_buttons[Prior]->setAutoRepeat(true);
    m_buttons[Next]->setAutoRepeat(true);
    // No source is bound yet, so query() is null and every button starts disabled.
    updateStates();
}

// Only an open dataset counts. A missing source or a closed query gives null, which updateStates
// and click both treat as inactive.
Query* DBNavigator::query() const {
    Query* q = m_source ? m_source->dataSet() : nullptr;
    return q && q->isOpen() ? q : nullptr;
}

void DBNavigator::setDataSource(DataSource* source) {
    // Any record move, state change, layout change, edge change or dataset swap re-evaluates the
    // buttons. They are refreshed at once only when the binding really changed.
    const bool bound = bindDataSource(this, m_source, source, [this](DataSource* s) {
        for (auto signal : {&DataSource::recordChanged, &DataSource::stateChanged, &DataSource::layoutChanged,
                            &DataSource::edgesChanged, &DataSource::dataSetChanged})
            connect(s, signal, this, &DBNavigator::updateStates);
    });
    if (bound) updateStates();
}

// Re-lays out so that the buttons still shown share the freed or taken width.
void DBNavigator::setButtonVisible(Button which, bool visible) {
    m_buttons[which]->setVisible(visible);
    arrange();
}

// For example, with canModify true in browse state, Edit is enabled while Post and Cancel are not;
// once edit() moves the query into Edit state, those three swap.
void DBNavigator::updateStates() {
    Query* q = query();
    const bool active = q != nullptr;
    const bool up = active && !q->bof();
    const bool down = active && !q->eof();
    const bool canModify = active && q->canModify();
    const bool editing = active && (q->state() == DataSetState::Edit || q->state() == DataSetState::Insert);
    setEnabledIfChanged(m_buttons[First], up);
    setEnabledIfChanged(m_buttons[Prior], up);
    setEnabledIfChanged(m_buttons[Next], down);
    setEnabledIfChanged(m_buttons[Last], down);
    setEnabledIfChanged(m_buttons[Insert], canModify);
    // A single row is at both ends at once and can still be deleted.
    setEnabledIfChanged(m_buttons[Delete], canModify && !q->isEmpty());
    setEnabledIfChanged(m_buttons[Edit], canModify && !editing);
    setEnabledIfChanged(m_buttons[Post], canModify && editing);
    setEnabledIfChanged(m_buttons[Cancel], canModify && editing);
    setEnabledIfChanged(m_buttons[Refresh], active);
}

// Without an open query, every click does nothing.
void DBNavigator::click(Button which) {
    Query* q = query();
    if (!q) return;
    switch (which) {
    case First:
        q->first();
        break;
    case Prior:
        q->prior();
        break;
    case Next:
        q->next();
        break;
    case Last:
        q->last();
        break;
    case Insert:
        q->insert();
        break;
    case Delete:
        deleteWithConfirmation(q);
        break;
    case Edit:
        q->edit();
        break;
    case Post:
        q->post();
        break;
    case Cancel:
        q->cancel();
        break;
    case Refresh:
    case ButtonCount:
        break;
    }
}

// The visible buttons share the width; the pixels left over go one each to the first buttons.
void DBNavigator::arrange() {
    // For example, a width of 103 with 10 visible buttons gives each = 10 and spare = 3: the first
    // three buttons are 11 wide and the rest 10, which totals 103.
    std::vector<QToolButton*> shown;
    for (QToolButton* b : m_buttons)
        if (!b->isHidden()) shown.push_back(b);
    // Returning here avoids dividing by zero when every button is hidden.
    if (shown.empty()) return;
    const int each = width() / int(shown.size());
    int spare = width() % int(shown.size());
    int x = 0;
    for (QToolButton* b : shown) {
        // The post-decrement compares spare before lowering it, so exactly the first spare buttons
        // get the extra pixel.
        const int w = each + (spare-- > 0 ? 1 : 0);
        b->setGeometry(x, 0, w, height());
        x += w;
    }
}

void DBNavigator::resizeEvent(QResizeEvent*) {
    arrange();
}

// For a 32 × 16 bitmap, side is 16 and both squares are used. A 16 × 16 bitmap gives only the
// Normal pixmap, so the icon's own disabled rendering is used.
QIcon DBNavigator::glyphIcon(const QImage& bitmap) {
    QIcon icon;
    // A null bitmap yields an empty icon, which clears the button's picture.
    if (bitmap.isNull()) return icon;
    const int side = std::min(bitmap.height(), bitmap.width());
    const QRgb key = bitmap.pixel(0, bitmap.height() - 1);
    icon.addPixmap(QPixmap::fromImage(seeThroughCopy(bitmap, QRect(0, 0, side, bitmap.height()), key)),
                   QIcon::Normal);
    if (bitmap.width() >= 2 * side)
        icon.addPixmap(QPixmap::fromImage(seeThroughCopy(bitmap, QRect(side, 0, side, bitmap.height()), key)),
                       QIcon::Disabled);
    return icon;
}

void DBNavigator::setGlyph(Button which, const QImage& bitmap) {
    QToolButton* b = m_buttons[which];
    b->setIcon(glyphIcon(bitmap));
    // The icon is shown at the bitmap's height, which is the side of each square.
    b->setIconSize(QSize(bitmap.height(), bitmap.height()));
}

QImage DBNavigator::standardGlyph(Button which) {
    // The left square holds the enabled picture and the right square the disabled one.
    QImage bitmap(2 * GlyphSize, GlyphSize, QImage::Format_RGB32);
    bitmap.fill(seeThrough);
    QPainter p(&bitmap);
    drawShape(p, which, Qt::black);
    // The disabled look: grey, with a white shadow that makes it seem pressed into the face.
    p.translate(GlyphSize + 1, 1);
    drawShape(p, which, Qt::white);
    p.translate(-1, -1);
    drawShape(p, which, clGray);
    return bitmap;
}

void deleteWithConfirmation(Query* query) {
    // Nothing to delete, nothing to ask; a closed query says so.
    if (query->isEmpty()) return;
    if (messageDlg(QStringLiteral("Delete record?"), DialogType::Confirmation, Ok | Cancel) == Ok)
        query->deleteRecord();
}

QImage loadBitmapFile(const QString& fileName) {
    const QString path = QFileInfo(QDir::current(), fileName).absoluteFilePath();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Qt's reasons are English; the common ones are said in Turkish.
        const QFileInfo info(path);
        // A missing file is reported before a permission problem; any other failure falls back to
        // Qt's own message.
        const QString reason = !info.exists()       ? QStringLiteral("Dosya bulunamadı")
                               : !info.isReadable() ? QStringLiteral("Dosyayı okuma izni yok")
                                                    : file.errorString();
        throw FileError(
            QStringLiteral("\"%1\" dosyası açılamadı. %2").arg(QDir::toNativeSeparators(path), reason));
    }
    // The format is forced to BMP, so the file's content decides nothing. Non-BMP data reads as a
    // null image and raises FileError, whatever the file's extension.
    QImageReader reader(&file, "bmp");
    reader.setDecideFormatFromContent(false);
    const QImage image = reader.read();
    if (image.isNull()) throw FileError(QStringLiteral("Resim geçerli bir bitmap değil"));
    return image;
}

} // namespace teklifo
