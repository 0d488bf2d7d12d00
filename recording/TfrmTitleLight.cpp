/*
 * Paints a product picture for each TitleLook value and shows it in a title window. pictureLook
 * holds what the looks differ in, and Picture paints from it. The constructor lays the picture out
 * either as a captioned window or as a frameless panel. ShowTitle refreshes the caption on each
 * show and centres only the Light look on its owner.
 */
#include "recording/TfrmTitleLight.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavo {

namespace {

// What the two products' pictures differ in.
struct PictureLook {
    QSize size;
    QColor skyTop;
    QColor skyBottom;
    int thermometerX;
    int stemTop;
    int stemBottom;
    int bulbY;
    int bulbRadius;
    bool trace;  // a recorder's trace under the thermometer
    int nameSize;
    QRect nameRect;
    QRect subtitleRect;
    const char* name;
    const char* subtitle;
};

PictureLook pictureLook(TitleLook look)
{
    // Any look other than Service gets the Light values.
    if (look == TitleLook::Service)
        return {{304, 455}, QColor(0, 70, 140), QColor(170, 210, 240), 152, 110, 280, 305, 28, false, 30,
                QRect(0, 360, 304, 40), QRect(0, 400, 304, 30), "TavoService", "complex analysis"};
    return {{297, 456}, QColor(0, 95, 80), QColor(175, 225, 205), 148, 100, 260, 285, 26, true, 32,
            QRect(0, 360, 297, 44), QRect(0, 404, 297, 28), "TavoLight", "simple analysis"};
}

}  // namespace

TfrmTitleLight::TfrmTitleLight(TitleLook look, QWidget* owner, std::function<QString()> captionOnShow)
    : QWidget(owner, look == TitleLook::Service
                         ? Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                         : Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_look(look), m_captionOnShow(std::move(captionOnShow))
{
    setObjectName(QStringLiteral("frmTitleLight"));
    if (look == TitleLook::Service) {
        setWindowTitle(QStringLiteral("Willkommen zu"));
        QFont f = font();
        f.setPointSize(8);
        setFont(f);
        TitleImage = new QLabel(this);
        TitleImage->setObjectName(QStringLiteral("Image1"));
        TitleImage->setAlignment(Qt::AlignCenter);
        TitleImage->setPixmap(Picture(look));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(1, 1, 1, 1);
        layout->addWidget(TitleImage);
        // Makes the window exactly the picture plus a one-pixel margin on each side, and keeps it
        // from being resized.
        layout->setSizeConstraint(QLayout::SetFixedSize);
        // The Service window returns here without a panel. TitlePanel therefore stays null, so
        // SetPanelBorder does nothing and PanelBorder gives 0 for it.
        return;
    }
    setFixedSize(pictureLook(look).size);
    TitlePanel = new QFrame(this);
    TitlePanel->setObjectName(QStringLiteral("TitlePanel"));
    auto* inner = new QVBoxLayout(TitlePanel);
    inner->setContentsMargins(0, 0, 0, 0);
    TitleImage = new QLabel(TitlePanel);
    TitleImage->setObjectName(QStringLiteral("TitleImage"));
    TitleImage->setAlignment(Qt::AlignCenter);
    TitleImage->setPixmap(Picture(look));
    inner->addWidget(TitleImage);
    // The three text fields are made but hidden, so they exist for the Light look without covering
    // the picture.
    for (QLabel** l : {&txtTitle1, &txtTitle2, &txtTitle3}) {
        *l = new QLabel(TitlePanel);
        (*l)->hide();
    }
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(TitlePanel);
    // The panel starts without a frame; a border appears only after SetPanelBorder is called with
    // a positive width.
    SetPanelBorder(0);
}

void TfrmTitleLight::ShowTitle()
{
    if (m_captionOnShow)
        setWindowTitle(m_captionOnShow());
    if (m_look == TitleLook::Light) {
        if (QWidget* owner = parentWidget())
            move(owner->geometry().center() - rect().center());
    }
    show();
}

void TfrmTitleLight::CloseTitle() { close(); }

void TfrmTitleLight::SetPanelBorder(int width)
{
    if (!TitlePanel)
        return;
    TitlePanel->setFrameShape(width > 0 ? QFrame::Box : QFrame::NoFrame);
    TitlePanel->setLineWidth(width);
}

int TfrmTitleLight::PanelBorder() const
{
    // A width set together with NoFrame, that is 0 or less, reads back as 0.
    return !TitlePanel || TitlePanel->frameShape() == QFrame::NoFrame ? 0 : TitlePanel->lineWidth();
}

QPixmap TfrmTitleLight::Picture(TitleLook look)
{
    const PictureLook l = pictureLook(look);
    QPixmap picture(l.size);
    QPainter p(&picture);
    QLinearGradient sky(0, 0, 0, l.size.height());
    sky.setColorAt(0, l.skyTop);
    sky.setColorAt(1, l.skyBottom);
    // The gradient covers the whole pixmap, whose pixels start undefined, before anything else is
    // drawn.
    p.fillRect(picture.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    // A stylised thermometer, over a recorder's trace in TavoLight's.
    p.setPen(QPen(Qt::white, 6));
    p.drawLine(l.thermometerX, l.stemTop, l.thermometerX, l.stemBottom);
    p.setBrush(QColor(210, 40, 40));
    p.drawEllipse(QPoint(l.thermometerX, l.bulbY), l.bulbRadius, l.bulbRadius);
    if (l.trace) {
        p.setPen(QPen(QColor(255, 230, 120), 3));
        // The brush is cleared so the open trace path is only stroked and not filled with the
        // bulb's red.
        p.setBrush(Qt::NoBrush);
        QPainterPath trace(QPointF(20, 330));
        trace.cubicTo(90, 300, 150, 350, 277, 318);
        p.drawPath(trace);
    }
    p.setPen(Qt::white);
    QFont f(QStringLiteral("Sans Serif"));
    f.setPixelSize(l.nameSize);
    f.setBold(true);
    p.setFont(f);
    p.drawText(l.nameRect, Qt::AlignCenter, QString::fromLatin1(l.name));
    f.setPixelSize(14);
    f.setBold(false);
    p.setFont(f);
    p.drawText(l.subtitleRect, Qt::AlignCenter, QString::fromLatin1(l.subtitle));
    return picture;
}

}  // namespace tavo
