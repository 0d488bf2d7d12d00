/*
 * Shows a top-level welcome window whose picture is painted in code. It has a vertical blue
 * gradient, a thermometer with a white stem and a red bulb, and two centred lines of text. The
 * window keeps a fixed size: the picture plus a 1-pixel margin. ShowTitle replaces the design
 * caption with the caption in the current language each time before showing.
 */
#include "TfrmTitleLight.h"

#include "CLanguage.h"

#include <QFont>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace tavoservice {

TfrmTitleLight* frmTitleLight = nullptr;

namespace {
constexpr int kPictureWidth = 304;
constexpr int kPictureHeight = 455;
}  // namespace

TfrmTitleLight::TfrmTitleLight(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_language(CLanguage::Instance())
{
    setObjectName(QStringLiteral("frmTitleLight"));
    setWindowTitle(QStringLiteral("Willkommen zu"));
    QFont f = font();
    f.setPointSize(8);
    setFont(f);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(WelcomePicture());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(Image1);
    // Fixes the window to the layout's size hint, 306 by 457 (the picture plus the margins), so
    // the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QPixmap TfrmTitleLight::WelcomePicture()
{
    // The new pixmap's contents are undefined; the gradient fill below covers every pixel.
    QPixmap picture(kPictureWidth, kPictureHeight);
    QPainter p(&picture);
    QLinearGradient sky(0, 0, 0, kPictureHeight);
    sky.setColorAt(0, QColor(0, 70, 140));
    sky.setColorAt(1, QColor(170, 210, 240));
    p.fillRect(picture.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    // A stylised thermometer.
    p.setPen(QPen(Qt::white, 6));
    p.drawLine(152, 110, 152, 280);
    p.setBrush(QColor(210, 40, 40));
    // The bulb is centred at y 305 with radius 28, so its top at y 277 overlaps the stem's lower
    // end at y 280 and the two join.
    p.drawEllipse(QPoint(152, 305), 28, 28);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("Sans Serif"));
    f.setPixelSize(30);
    f.setBold(true);
    p.setFont(f);
    // The two text boxes span the full width and are stacked: 360 to 400, then 400 to 430. Both
    // lie inside the 455-pixel height.
    p.drawText(QRect(0, 360, kPictureWidth, 40), Qt::AlignCenter, QStringLiteral("TavoService"));
    f.setPixelSize(14);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(0, 400, kPictureWidth, 30), Qt::AlignCenter, QStringLiteral("complex analysis"));
    return picture;
}

void TfrmTitleLight::ShowTitle()
{
    setWindowTitle(m_language->GetCurrentText(TextId::CaptionWelcome));
    show();
}

void TfrmTitleLight::CloseTitle() { close(); }

}  // namespace tavoservice
