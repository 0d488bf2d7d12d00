/*
 * Builds the title window: a frameless, always-on-top child window of the frame, sized exactly to
 * a picture painted in code. The picture sits in a bordered or plain frame panel. Three unused
 * text labels are created hidden. The constructor registers the window with the frame through
 * SetTitleWindow.
 */
#include "tavolight/TfrmTitleLight.h"

#include "tavolight/TfrmMainWindow.h"

#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavolight {

TfrmTitleLight* frmTitleLight = nullptr;

namespace {
// The window's fixed size and the picture's size are the same, so the image fills the panel edge
// to edge with zero margins.
constexpr int kWidth = 297;
constexpr int kHeight = 456;
}  // namespace

TfrmTitleLight::TfrmTitleLight(TfrmMainWindow& frame)
    : QWidget(&frame, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmTitleLight"));
    // Fixing the size here keeps the outer layout from growing the window around the label.
    setFixedSize(kWidth, kHeight);
    TitlePanel = new QFrame(this);
    TitlePanel->setObjectName(QStringLiteral("TitlePanel"));
    auto* inner = new QVBoxLayout(TitlePanel);
    inner->setContentsMargins(0, 0, 0, 0);
    TitleImage = new QLabel(TitlePanel);
    TitleImage->setObjectName(QStringLiteral("TitleImage"));
    TitleImage->setAlignment(Qt::AlignCenter);
    TitleImage->setPixmap(TitlePicture());
    inner->addWidget(TitleImage);
    // The panel's text fields belong to other editions' titles.
    for (QLabel** l : {&txtTitle1, &txtTitle2, &txtTitle3}) {
        *l = new QLabel(TitlePanel);
        (*l)->hide();
    }
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(TitlePanel);
    // Starts without a border; SetPanelBorder can add one later.
    SetPanelBorder(0);
    // Registration comes last, so the frame only ever sees a fully built window.
    frame.SetTitleWindow(this);
}

void TfrmTitleLight::SetPanelBorder(int width)
{
    // A positive width draws a box of that thickness; zero or less shows no frame.
    TitlePanel->setFrameShape(width > 0 ? QFrame::Box : QFrame::NoFrame);
    TitlePanel->setLineWidth(width);
}

int TfrmTitleLight::PanelBorder() const
{
    // Reports 0 whenever no frame is shown, whatever line width is stored. For example,
    // SetPanelBorder(2) reads back 2, and SetPanelBorder(0) reads back 0.
    return TitlePanel->frameShape() == QFrame::NoFrame ? 0 : TitlePanel->lineWidth();
}

QPixmap TfrmTitleLight::TitlePicture()
{
    // Painted fresh on each call; it touches no member, which is why it can be static.
    QPixmap picture(kWidth, kHeight);
    QPainter p(&picture);
    // A vertical gradient from the top edge (y 0) to the bottom (y 456), filling the whole
    // picture.
    QLinearGradient sky(0, 0, 0, kHeight);
    sky.setColorAt(0, QColor(0, 95, 80));
    sky.setColorAt(1, QColor(175, 225, 205));
    p.fillRect(picture.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    // A stylised thermometer over a recorder's trace.
    p.setPen(QPen(Qt::white, 6));
    // The stem runs down x 148 from y 100 to y 260. The bulb below is centred at y 285 with radius
    // 26, so its top at y 259 meets the stem's end.
    p.drawLine(148, 100, 148, 260);
    p.setBrush(QColor(210, 40, 40));
    p.drawEllipse(QPoint(148, 285), 26, 26);
    p.setPen(QPen(QColor(255, 230, 120), 3));
    p.setBrush(Qt::NoBrush);
    QPainterPath trace(QPointF(20, 330));
    // The curve runs from x 20 to x 277, leaving 20 pixels free on each side of the 297-pixel
    // width.
    trace.cubicTo(90, 300, 150, 350, 277, 318);
    p.drawPath(trace);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("Sans Serif"));
    f.setPixelSize(32);
    f.setBold(true);
    p.setFont(f);
    // The name and the subtitle take the bands y 360–404 and y 404–432, below the curve and above
    // the 456-pixel bottom.
    p.drawText(QRect(0, 360, kWidth, 44), Qt::AlignCenter, QStringLiteral("TavoLight"));
    f.setPixelSize(14);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(0, 404, kWidth, 28), Qt::AlignCenter, QStringLiteral("simple analysis"));
    return picture;
}

}  // namespace tavolight
