/*
 * Builds the fixed-size launcher window, draws its side picture and checks the installation while
 * it is constructed. The constructor builds the controls, sizes the font to fit and then runs the
 * check, which fills m_versionText and sets m_terminated on failure. A click on GO finds the
 * temporary folder, starts the program for the checked choice and then starts tmrShut. The timer
 * ends the application about a second later, whether the start succeeded or not.
 */
#include "TfrmTavo.h"

#include "Installation.h"
#include "ProgramStart.h"
#include "ToolboxTexts.h"

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/TempDir.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <iterator>

namespace {

// The window's fixed client size in pixels; the controls' places below are measured within it.
constexpr int ClientWidth = 513;
constexpr int ClientHeight = 253;
// Nominal interval before tavo::ScaledMs is applied to it.
constexpr int ShutIntervalMs = 1000;

QFont windowFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    return font;
}

// The picture on the left: a thermometer over a cold-to-warm gradient and
// the product's name.
QPixmap sidePicture()
{
    // Same size as Image1's place: the left 168 pixels of the window's full height.
    QPixmap pixmap(168, 253);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    // A vertical gradient from the top edge (y 0) to the bottom edge (y 253).
    QLinearGradient sky(0, 0, 0, 253);
    sky.setColorAt(0.0, QColor(0x12, 0x3a, 0x66));
    sky.setColorAt(0.6, QColor(0x1f, 0x6f, 0x8b));
    sky.setColorAt(1.0, QColor(0xb8, 0x4a, 0x2e));
    p.fillRect(pixmap.rect(), sky);

    // Thermometer: glass tube, scale marks, mercury column and bulb.
    const QRectF tube(70, 28, 28, 150);
    p.setPen(QPen(QColor(230, 236, 242), 2));
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawRoundedRect(tube, 14, 14);
    p.setPen(QPen(QColor(230, 236, 242), 1.5));
    // Nine marks 14 px apart from y 48 to 160; even i reach x 112 and odd i x 106, so long and
    // short marks alternate.
    for (int i = 0; i < 9; ++i) {
        const qreal y = 48 + i * 14;
        p.drawLine(QPointF(100, y), QPointF(i % 2 ? 106 : 112, y));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xe0, 0x3b, 0x2b));
    // The column runs from y 84 to 194 and ends inside the bulb centred at y 190, so column and
    // bulb join.
    p.drawRoundedRect(QRectF(78, 84, 12, 110), 6, 6);
    p.setPen(QPen(QColor(230, 236, 242), 2));
    p.drawEllipse(QPointF(84, 190), 20, 20);

    QFont title(QStringLiteral("DejaVu Sans"));
    title.setBold(true);
    title.setPixelSize(22);
    p.setFont(title);
    p.setPen(Qt::white);
    // Two lines of text fill the bottom 39 pixels under the bulb.
    p.drawText(QRectF(0, 214, 168, 24), Qt::AlignCenter, QStringLiteral("Tavo"));
    QFont sub(QStringLiteral("DejaVu Sans"));
    sub.setPixelSize(11);
    p.setFont(sub);
    p.drawText(QRectF(0, 234, 168, 16), Qt::AlignCenter, QStringLiteral("Toolbox"));
    return pixmap;
}

}  // namespace

TfrmTavo::TfrmTavo(const QString& launcherFolder, QWidget* parent)
    : QWidget(parent), m_launcherFolder(launcherFolder)
{
    // The controls exist before the check, so the error dialog has this window as its parent.
    buildControls();
    if (!CheckInstallation()) {
        tavo::Dialogs().Message(this, toolbox::texts::ErrorCaption, toolbox::texts::BadInstallation,
                                tavo::MsgIcon::Error, {toolbox::texts::Ok});
        // main reads this flag and ends the process without showing the window.
        m_terminated = true;
    }
    // Replaces the fixed title set in buildControls with the version text from the check, whatever
    // its outcome.
    setWindowTitle(m_versionText);
}

void TfrmTavo::buildControls()
{
    setWindowTitle(toolbox::texts::WindowTitle);
    setFont(windowFont());
    QPalette pal = palette();
    // Filled with setAutoFillBackground, so the grey shows behind every control.
    pal.setColor(QPalette::Window, QColor(0xa0, 0xa0, 0xa4));
    setPalette(pal);
    setAutoFillBackground(true);
    setFixedSize(ClientWidth, ClientHeight);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(sidePicture());
    Image1->setGeometry(0, 0, 168, 253);

    // The frame lies below the choices: they are the form's own children,
    // so all four are one exclusive group.
    RadioGroup1 = new QGroupBox(toolbox::texts::RadioGroupTitle, this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    QFont bold = font();
    bold.setBold(true);
    RadioGroup1->setFont(bold);
    RadioGroup1->setGeometry(168, 0, 345, 224);

    auto radio = [this](QRadioButton*& button, const char* name, const QString& text, QRect place) {
        button = new QRadioButton(text, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setGeometry(place);
    };
    auto label = [this](QLabel*& lbl, const char* name, const QString& text, QRect place) {
        lbl = new QLabel(text, this);
        lbl->setObjectName(QString::fromLatin1(name));
        lbl->setGeometry(place);
    };
    using namespace toolbox::texts;
    // Rows start at y 24 and mostly step by 23 px; notes share a row with their choice or are
    // indented under it at x 208.
    radio(rdbSAnalysis, "rdbSAnalysis", SimpleAnalysis, {192, 24, 113, 17});
    label(StaticText1, "StaticText1", SimpleAnalysisNote, {288, 24, 192, 17});
    radio(rdbCAnalysis, "rdbCAnalysis", ComplexAnalysis, {192, 47, 113, 17});
    label(StaticText2, "StaticText2", ComplexAnalysisNote, {296, 47, 200, 17});
    radio(rdbLoadData, "rdbLoadData", LoadData, {192, 70, 177, 17});
    label(StaticText3, "StaticText3", LoadDataCsv, {208, 93, 105, 17});
    label(StaticText4, "StaticText4", LoadDataQlm, {208, 116, 180, 17});
    radio(rdbUploadServicePackage, "rdbUploadServicePackage", ServiceTools, {192, 139, 208, 17});
    label(StaticText5, "StaticText5", UploadPackage, {208, 162, 149, 17});
    label(StaticText6, "StaticText6", DownloadCreateFile, {208, 183, 134, 17});
    // One choice is checked from the start, so btnGOClick always finds a checked button.
    rdbCAnalysis->setChecked(true);
    // Runs after every text is set, because it measures those texts against the places given
    // above.
    fitFont();

    btnGO = new QPushButton(Go, this);
    btnGO->setObjectName(QStringLiteral("btnGO"));
    btnGO->setGeometry(438, 227, 75, 25);
    // As the default button it is pressed by Enter.
    btnGO->setDefault(true);
    connect(btnGO, &QPushButton::clicked, this, &TfrmTavo::btnGOClick);

    tmrShut = new QTimer(this);
    tmrShut->setObjectName(QStringLiteral("tmrShut"));
    tmrShut->setInterval(tavo::ScaledMs(ShutIntervalMs));
    connect(tmrShut, &QTimer::timeout, this, &TfrmTavo::tmrShutTimer);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        // The window is centred on the primary screen's free area; without a screen it keeps its
        // default position.
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

// The places are measured for Tahoma 8 pt. Where the system has no Tahoma
// its stand-in usually runs wider and would push the notes into the
// choices beside them, so the stand-in is narrowed until every text fits.
void TfrmTavo::fitFont()
{
    // An exact match means Tahoma itself is in use, and the places were measured for it.
    if (QFontInfo(font()).exactMatch())
        return;
    // A radio's text starts after its indicator and the spacing, so both are taken off its room.
    const int indicator = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, rdbSAnalysis)
                          + style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, rdbSAnalysis);
    constexpr int gap = 4;
    struct Text {
        QString text;
        int room;  // pixels the text may take
    };
    // For the first two choices the room ends 4 px before the note beside them. Example: 288 - 192
    // = 96 px, less the indicator and the gap.
    const Text texts[] = {
        {rdbSAnalysis->text(), StaticText1->x() - rdbSAnalysis->x() - indicator - gap},
        {rdbCAnalysis->text(), StaticText2->x() - rdbCAnalysis->x() - indicator - gap},
        {rdbLoadData->text(), rdbLoadData->width() - indicator},
        {rdbUploadServicePackage->text(), rdbUploadServicePackage->width() - indicator},
        {StaticText1->text(), StaticText1->width()},
        {StaticText2->text(), StaticText2->width()},
        {StaticText3->text(), StaticText3->width()},
        {StaticText4->text(), StaticText4->width()},
        {StaticText5->text(), StaticText5->width()},
        {StaticText6->text(), StaticText6->width()},
    };
    QFont narrowed = font();
    // Tries stretches 100, 98, down to 70 and keeps the first one at which every text fits. If
    // none fits, the font stays at 70.
    for (int stretch = 100; stretch >= 70; stretch -= 2) {
        narrowed.setStretch(stretch);
        const QFontMetrics metrics(narrowed);
        const bool fits = std::all_of(std::begin(texts), std::end(texts), [&](const Text& t) {
            return metrics.horizontalAdvance(t.text) <= t.room;
        });
        if (fits)
            break;
    }
    setFont(narrowed);
    QFont bold = narrowed;
    bold.setBold(true);
    // The group was given its own bold font, so it is set again here to take the same stretch.
    RadioGroup1->setFont(bold);
}

bool TfrmTavo::CheckInstallation()
{
    try {
        return toolbox::Installation::Check(m_launcherFolder, &m_versionText);
    } catch (const std::exception&) {
        return false;
    }
}

void TfrmTavo::showError(const QString& text)
{
    tavo::Dialogs().Message(this, toolbox::texts::ErrorCaption, text, tavo::MsgIcon::Error,
                            {toolbox::texts::Ok});
}

void TfrmTavo::btnGOClick()
{
    try {
        QString reason;
        const QString tempFolder = tavo::PrivateTempDir(&reason);
        if (tempFolder.isEmpty()) {
            // When a reason is given, it goes on a second line under the fixed text.
            showError(reason.isEmpty() ? toolbox::texts::TempUnreadable
                                       : toolbox::texts::TempUnreadable + QLatin1Char('\n') + reason);
        } else if (!QFileInfo(tempFolder).isDir()) {
            showError(toolbox::texts::TempMissing);
        } else {
            const std::pair<QRadioButton*, toolbox::Choice> choices[] = {
                {rdbSAnalysis, toolbox::Choice::SAnalysis},
                {rdbCAnalysis, toolbox::Choice::CAnalysis},
                {rdbLoadData, toolbox::Choice::LoadData},
                {rdbUploadServicePackage, toolbox::Choice::UploadServicePackage},
            };
            // The buttons form one exclusive group, so the first checked one is the only one; the
            // loop ends after it whether or not the start succeeds.
            for (const auto& [button, choice] : choices) {
                if (!button->isChecked())
                    continue;
                QString error;
                if (!toolbox::ProgramStart::Start(choice, m_launcherFolder, tempFolder, m_versionText, &error))
                    showError(error);
                break;
            }
        }
    } catch (const std::exception& e) {
        showError(QString::fromLocal8Bit(e.what()));
    }
    // Runs on every path, errors included, so each click ends the application one interval later.
    tmrShut->start();
    // Disabled so that a second click cannot start another program before the end.
    btnGO->setEnabled(false);
}

void TfrmTavo::tmrShutTimer()
{
    // Stopped before quit so the timeout does not fire again.
    tmrShut->stop();
    QCoreApplication::quit();
}
