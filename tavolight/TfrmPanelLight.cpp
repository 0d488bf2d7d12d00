/*
 * Builds the frame's floating control panel: a column of channel buttons over a group of device
 * functions. A channel button switches the frame's active channel window. The start, stop and
 * setpoint buttons, Enter in the method list and Enter in the setpoint field are accepted only
 * when the active window is open, recording and not view-only, and only after the user confirms.
 * Each then turns into a pair of frames, the command followed by a read frame, that is queued on
 * that window's channel. The panel fits its fixed size to its texts on each layout or title change
 * and, once it has been moved, keeps its nearer frame edges as it grows or shrinks; closing only
 * hides it.
 */
#include "tavolight/TfrmPanelLight.h"

#include "tavolight/CLanguage.h"
#include "tavolight/PanelFrames.h"
#include "tavolight/TfrmMainWindow.h"
#include "tavolight/TmdiSubWindow.h"

#include "devlink/CChannel.h"
#include "platform/Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tavolight {

TfrmPanelLight* frmPanelLight = nullptr;

namespace {

// The reset colour of a channel button, given to QColor::fromRgb as a 0xRRGGBB value.
constexpr int kGreyButton = 0xC0C0C0;

QIcon buttonIcon(const QColor& colour, const QString& glyph)
{
    // A 20 × 20 transparent icon: a rounded square in the colour with a darker outline, and the
    // glyph centred in bold white 11-pixel text.
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(colour.darker(160));
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(1.5, 1.5, 17, 17), 3, 3);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.drawText(pixmap.rect(), Qt::AlignCenter, glyph);
    return QIcon(pixmap);
}

}  // namespace

// ---------------------------------------------------------------- channel button

TChannelButton::TChannelButton(const QString& caption, QWidget* parent) : QLabel(caption, parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
    setMinimumHeight(22);
    SetColour(QColor(Qt::lightGray));
}

void TChannelButton::SetColour(const QColor& colour)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    // Light text on the dark colours of an open channel.
    p.setColor(QPalette::WindowText, colour.lightness() < 110 ? QColor(Qt::white) : QColor(Qt::black));
    setPalette(p);
}

QColor TChannelButton::Colour() const { return palette().color(QPalette::Window); }

void TChannelButton::mousePressEvent(QMouseEvent* event)
{
    // The base handling runs first; pressed is emitted on every mouse press, not on release.
    QLabel::mousePressEvent(event);
    emit pressed();
}

// ---------------------------------------------------------------- panel

TfrmPanelLight::TfrmPanelLight(TfrmMainWindow& frame)
    : QWidget(&frame, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::CustomizeWindowHint),
      m_frame(frame)
{
    setObjectName(QStringLiteral("frmPanelLight"));
    setWindowTitle(QStringLiteral("Steuerelemente"));
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);

    grpChannels = new QGroupBox(QStringLiteral("Gerät"), this);
    grpChannels->setObjectName(QStringLiteral("grpChannels"));
    auto* channels = new QVBoxLayout(grpChannels);
    channels->setContentsMargins(6, 4, 6, 6);
    // Buttons are stored at indices 1 to kChannelButtons, matching the range that ChannelButton
    // checks.
    for (int i = 1; i <= kChannelButtons; ++i) {
        const QString caption = i == 1 ? QStringLiteral("Kanal 1") : QStringLiteral("Channel %1").arg(i);
        auto* button = new TChannelButton(caption, grpChannels);
        button->setObjectName(QStringLiteral("pnlChannel%1").arg(i));
        button->SetColour(QColor(Qt::lightGray));
        if (i > 1) {
            // This program offers channel 1 only.
            button->setEnabled(false);
            button->hide();
        }
        channels->addWidget(button);
        // Each lambda captures its own number i, so a press selects that button's channel.
        connect(button, &TChannelButton::pressed, this, [this, i] { SelectChannel(i); });
        pnlChannel[i] = button;
    }
    layout->addWidget(grpChannels);

    grpFunctions = new QGroupBox(QStringLiteral("Funktionen"), this);
    grpFunctions->setObjectName(QStringLiteral("grpFunctions"));
    auto* g = new QGridLayout(grpFunctions);
    g->setContentsMargins(6, 4, 6, 6);
    g->setVerticalSpacing(3);
    // Makes one tool button in the function group, with its object name, tip and icon.
    auto speedButton = [this](const char* name, const QString& hint, const QIcon& icon) {
        auto* b = new QToolButton(grpFunctions);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(hint);
        b->setIcon(icon);
        b->setAutoRaise(false);
        return b;
    };
    cmdKryostelStart = speedButton("cmdKryostelStart", QStringLiteral("Temperierung einschalten"),
                                   buttonIcon(QColor(40, 150, 60), QStringLiteral("I")));
    cmdKryostelStop = speedButton("cmdKryostelStop", QStringLiteral("Temperierung ausschalten"),
                                  buttonIcon(QColor(190, 40, 40), QStringLiteral("O")));
    cmdDataToKryostel = speedButton("cmdDataToKryostel", QStringLiteral("Sollwert setzen"),
                                    buttonIcon(QColor(40, 90, 170), QStringLiteral("→")));
    cmdChangeChannelLabel = speedButton("cmdChangeChannelLabel", QStringLiteral("Kanalbezeichnung ändern"),
                                        buttonIcon(QColor(120, 120, 120), QStringLiteral("A")));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdKryostelStart);
    buttons->addWidget(cmdKryostelStop);
    buttons->addStretch();
    g->addLayout(buttons, 0, 0, 1, 2);

    txtTempMethod = new QLabel(QStringLiteral("Temperierung"), grpFunctions);
    txtTempMethod->setObjectName(QStringLiteral("txtTempMethod"));
    cmbTempMethod = new QComboBox(grpFunctions);
    cmbTempMethod->setObjectName(QStringLiteral("cmbTempMethod"));
    cmbTempMethod->addItems({QStringLiteral("Intern"), QStringLiteral("Extern")});
    cmbTempMethod->setCurrentIndex(0);
    g->addWidget(txtTempMethod, 1, 0, 1, 2);
    g->addWidget(cmbTempMethod, 2, 0, 1, 2);

    txtSetPointEnter = new QLabel(QStringLiteral("Sollwert [°C]"), grpFunctions);
    txtSetPointEnter->setObjectName(QStringLiteral("txtSetPointEnter"));
    edSetPoint = new QLineEdit(QStringLiteral("+20,00"), grpFunctions);
    edSetPoint->setObjectName(QStringLiteral("edSetPoint"));
    g->addWidget(txtSetPointEnter, 3, 0, 1, 2);
    g->addWidget(edSetPoint, 4, 0);
    g->addWidget(cmdDataToKryostel, 4, 1);

    txtChanneltLabel = new QLabel(QStringLiteral("Kanalbezeichnung"), grpFunctions);
    txtChanneltLabel->setObjectName(QStringLiteral("txtChanneltLabel"));
    edChannelLabel = new QLineEdit(QStringLiteral("Kanal 1"), grpFunctions);
    edChannelLabel->setObjectName(QStringLiteral("edChannelLabel"));
    // A channel label is limited to 30 characters.
    edChannelLabel->setMaxLength(30);
    g->addWidget(txtChanneltLabel, 5, 0, 1, 2);
    g->addWidget(edChannelLabel, 6, 0);
    g->addWidget(cmdChangeChannelLabel, 6, 1);
    layout->addWidget(grpFunctions);
    layout->addStretch();

    // The device controls are off in this edition.
    for (QWidget* w : std::initializer_list<QWidget*>{cmdKryostelStart, cmdKryostelStop, cmdDataToKryostel,
                                                      cmbTempMethod, edSetPoint})
        w->setEnabled(false);

    // Each source passes its own sender, and each command accepts only some senders.
    connect(cmdKryostelStart, &QToolButton::clicked, this, [this] { cmdKryostelStartClick(PanelSender::SpeedButton); });
    connect(cmdKryostelStop, &QToolButton::clicked, this, [this] { cmdKryostelStopClick(PanelSender::SpeedButton); });
    connect(cmdDataToKryostel, &QToolButton::clicked, this,
            [this] { cmdDataToKryostelClick(PanelSender::SpeedButton); });
    connect(cmdChangeChannelLabel, &QToolButton::clicked, this, &TfrmPanelLight::cmdChangeChannelLabelClick);
    connect(edSetPoint, &QLineEdit::returnPressed, this, [this] { cmdDataToKryostelClick(PanelSender::Edit); });
    connect(edChannelLabel, &QLineEdit::returnPressed, this, &TfrmPanelLight::cmdChangeChannelLabelClick);
    // The filter catches Enter in the method list; see eventFilter.
    cmbTempMethod->installEventFilter(this);

    // The first sizing happens here; later text changes reach FitToTexts through event().
    FitToTexts();
    // The frame learns of the panel only after it is fully built.
    frame.SetPanelWindow(this);
}

int TfrmPanelLight::CaptionWidth() const
{
    // The window manager draws the caption in its own font, mostly the
    // desktop's in bold, beside the icon and three buttons.
    QFont caption = QApplication::font();
    caption.setBold(true);
    const int bar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    // Width is the caption text's width, plus four title-bar heights of at least 20 pixels each,
    // plus 16; for example, 100 pixels of text with an 18-pixel bar give 100 + 80 + 16 = 196.
    return QFontMetrics(caption).horizontalAdvance(windowTitle()) + 4 * std::max(bar, 20) + 16;
}

void TfrmPanelLight::FitToTexts()
{
    // event() can call this while the constructor runs, before the layout exists.
    if (!layout())
        return;  // not built yet
    const QSize content = layout()->totalSizeHint();
    // The width is the largest of kFormWidth, the layout's hint and the caption width; the height
    // is at least kFormHeight.
    const QSize size(std::max({kFormWidth, content.width(), CaptionWidth()}), std::max(kFormHeight, content.height()));
    // When the panel is already fixed at this size, it is neither resized nor moved.
    if (size == minimumSize() && size == maximumSize())
        return;
    const QRect before = frameGeometry();
    // growth is negative when texts get shorter, and KeepWithinFrame uses it to shrink the placed
    // rectangle.
    const QSize growth = size - this->size();
    setFixedSize(size);
    // Once placed, the panel keeps its place as its texts change.
    if (testAttribute(Qt::WA_Moved))
        KeepWithinFrame(before, growth);
}

void TfrmPanelLight::KeepWithinFrame(const QRect& before, const QSize& growth)
{
    // It grows and shrinks away from the frame's nearer edges, so that a
    // panel put in the lower right corner keeps its right and lower edges
    // and comes back to its place when its texts get shorter again.
    const QRect frame = m_frame.geometry();
    QRect placed(before.topLeft(), before.size() + growth);
    // Centres are compared: with the frame from 0 to 1000 (centre 500), a panel from 800 to 900
    // that widens by 50 keeps its right edge at 900 and starts at 750.
    if (before.center().x() > frame.center().x())
        placed.moveRight(before.right());
    if (before.center().y() > frame.center().y())
        placed.moveBottom(before.bottom());
    // A panel inside the frame stays inside; one the user put beside it
    // (on another screen, say) is left there. Where it cannot be inside,
    // its caption with the close button stays in reach.
    if (frame.contains(before)) {
        // Left and top are set after right and bottom, so a panel larger than the frame keeps its
        // top-left corner, where the caption is, inside the frame.
        if (placed.right() > frame.right())
            placed.moveRight(frame.right());
        if (placed.left() < frame.left())
            placed.moveLeft(frame.left());
        if (placed.bottom() > frame.bottom())
            placed.moveBottom(frame.bottom());
        if (placed.top() < frame.top())
            placed.moveTop(frame.top());
    }
    // It is moved only when its corner really changes.
    if (placed.topLeft() != before.topLeft())
        move(placed.topLeft());
}

bool TfrmPanelLight::event(QEvent* event)
{
    // The base handling runs first, so the layout is current before the size is fitted.
    const bool done = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::WindowTitleChange)
        FitToTexts();
    return done;
}

bool TfrmPanelLight::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the method list starts temperature control.
    if (watched == cmbTempMethod && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdKryostelStartClick(PanelSender::ComboBox);
            // Returning true consumes the key, so the list does not handle Enter itself.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmPanelLight::closeEvent(QCloseEvent* event)
{
    // Closing only hides the panel; the Window menu shows it again.
    event->ignore();
    hide();
    // Image index 40 puts the panel symbol on the frame's Control-panel entry.
    m_frame.SetCommandImageIndex(tavo::MainCommand::mnuControlPanel, 40);
}

QString TfrmPanelLight::Text(int key) const { return CLanguage::GetText(m_frame.Language(), key); }

TChannelButton* TfrmPanelLight::ChannelButton(int channel) const
{
    // A channel outside the range gives nullptr, which every caller here treats as nothing to do.
    return channel >= 1 && channel <= kChannelButtons ? pnlChannel[channel] : nullptr;
}

void TfrmPanelLight::SetChannelCaption(int channel, const QString& caption, int tag)
{
    if (TChannelButton* b = ChannelButton(channel)) {
        b->setText(caption);
        // The tags set in this document are 1 for a program window's caption, 2 for a user label
        // and 0 on reset.
        b->Tag = tag;
    }
}

void TfrmPanelLight::ResetChannelButton(int channel)
{
    if (TChannelButton* b = ChannelButton(channel)) {
        // The button text ids are consecutive: channel 1 takes ChannelButton1 and channel 2 the
        // next id.
        b->setText(Text(TextId::ChannelButton1 - 1 + channel));
        b->SetColour(QColor::fromRgb(kGreyButton));
        b->Tag = 0;
    }
}

int TfrmPanelLight::ActiveChannelNumber() const { return m_frame.ActiveChannelNumber(); }

void TfrmPanelLight::ShowLiteral(const char* german, const char* english) const
{
    const int language = m_frame.Language();
    // Only German and English are handled; any other language shows no message.
    if (language == CLanguage::kGerman)
        tavo::Dialogs().Message(const_cast<TfrmPanelLight*>(this),
                                CLanguage::GetText(CLanguage::kGerman, TextId::CaptionError), QString::fromUtf8(german),
                                tavo::MsgIcon::Error, {QStringLiteral("OK")});
    else if (language == CLanguage::kEnglish)
        tavo::Dialogs().Message(const_cast<TfrmPanelLight*>(this),
                                CLanguage::GetText(CLanguage::kEnglish, TextId::CaptionError),
                                QString::fromUtf8(english), tavo::MsgIcon::Error, {QStringLiteral("OK")});
}

bool TfrmPanelLight::DeviceCommandAllowed(int n, bool senderAccepted) const
{
    const TmdiSubWindow* window = m_frame.ChannelWindow(n);
    // The command is allowed only when the window is open and exists, is recording, is not
    // view-only, and the sender is one this command accepts.
    return m_frame.IsWindowOpen(n) && window && window->Recording && !window->ViewOnly && senderAccepted;
}

void TfrmPanelLight::cmdKryostelStartClick(PanelSender sender)
{
    const int n = ActiveChannelNumber();
    // Start accepts the button, Enter in the method list and the menu entry, but not Enter in the
    // setpoint field.
    const bool accepted = sender == PanelSender::SpeedButton || sender == PanelSender::ComboBox
                          || sender == PanelSender::MenuItem;
    if (!DeviceCommandAllowed(n, accepted)) {
        tavo::Dialogs().Message(this, Text(TextId::CaptionWarning), Text(TextId::MsgNoActiveConnection),
                                tavo::MsgIcon::Warning, {QStringLiteral("OK")});
        return;
    }
    if (!m_frame.AskYesNo(Text(TextId::AskActivateTemperatureControl)))
        return;
    const TmdiSubWindow* window = m_frame.ChannelWindow(n);
    const tavo::CChannel* channel = window ? window->GetChannel(n) : nullptr;
    // Without a channel the frames go to slave address 1.
    const int slave = channel ? channel->GetSlaveAddress() : 1;
    const QByteArray frame1 =
        StartFrame(slave, cmbTempMethod->currentIndex() == 1 ? TempMethod::External : TempMethod::Internal);
    const QByteArray frame2 = ReadCFrame(slave);
    // The reply length applies to the first frame; SendCommand checks the window state again and
    // also requires a channel.
    SendCommand(frame1, int(frame1.size()), kGReplyLength, n, int(frame2.size()), frame2);
}

void TfrmPanelLight::cmdKryostelStopClick(PanelSender sender)
{
    const int n = ActiveChannelNumber();
    // Stop accepts only the button and the menu entry.
    const bool accepted = sender == PanelSender::SpeedButton || sender == PanelSender::MenuItem;
    if (!DeviceCommandAllowed(n, accepted)) {
        tavo::Dialogs().Message(this, Text(TextId::CaptionWarning), Text(TextId::MsgNoActiveConnection),
                                tavo::MsgIcon::Warning, {QStringLiteral("OK")});
        return;
    }
    if (!m_frame.AskYesNo(Text(TextId::AskDeactivateTemperatureControl)))
        return;
    const TmdiSubWindow* window = m_frame.ChannelWindow(n);
    const tavo::CChannel* channel = window ? window->GetChannel(n) : nullptr;
    const int slave = channel ? channel->GetSlaveAddress() : 1;
    const QByteArray frame1 = StopFrame(slave);
    const QByteArray frame2 = ReadCFrame(slave);
    SendCommand(frame1, int(frame1.size()), kGReplyLength, n, int(frame2.size()), frame2);
}

void TfrmPanelLight::cmdDataToKryostelClick(PanelSender sender)
{
    const int n = ActiveChannelNumber();
    const bool accepted = sender == PanelSender::SpeedButton || sender == PanelSender::Edit
                          || sender == PanelSender::MenuItem;
    if (!DeviceCommandAllowed(n, accepted)) {
        tavo::Dialogs().Message(this, Text(TextId::CaptionWarning), Text(TextId::MsgNoActiveConnection),
                                tavo::MsgIcon::Warning, {QStringLiteral("OK")});
        return;
    }
    if (!m_frame.AskYesNo(Text(TextId::AskSetSetpoint)))
        return;
    QByteArray digits;
    // digits is filled by ParseSetpoint and used only when the entry is Accepted.
    switch (ParseSetpoint(edSetPoint->text(), &digits)) {
    case SetpointEntry::NotANumber:
        ShowLiteral("Fehlerhafte Sollwertvorgabe!", "Faulty Setpoint!");
        return;
    case SetpointEntry::OutOfRange: {
        // Each language's message is its heading followed by the range text in that language.
        const QByteArray german = "Ungültiger Wertebereich!\n" + SetpointRangeText(CLanguage::kGerman).toUtf8();
        const QByteArray english = "Illegal range of values!\n" + SetpointRangeText(CLanguage::kEnglish).toUtf8();
        ShowLiteral(german.constData(), english.constData());
        return;
    }
    case SetpointEntry::Accepted:
        break;
    }
    const TmdiSubWindow* window = m_frame.ChannelWindow(n);
    const tavo::CChannel* channel = window ? window->GetChannel(n) : nullptr;
    const int slave = channel ? channel->GetSlaveAddress() : 1;
    const QByteArray frame1 = SetpointFrame(slave, digits);
    const QByteArray frame2 = ReadCFrame(slave);
    SendCommand(frame1, int(frame1.size()), kGReplyLength, n, int(frame2.size()), frame2);
}

void TfrmPanelLight::SendCommand(const QByteArray& frame1, int length1, int replyLength1, int n, int length2,
                                 const QByteArray& frame2)
{
    TmdiSubWindow* window = m_frame.ChannelWindow(n);
    tavo::CChannel* channel = window ? window->GetChannel(n) : nullptr;
    // The state is checked again here, because the confirmation came between the first check and
    // now; a missing channel also stops the command.
    if (!m_frame.IsWindowOpen(n) || !window || !window->Recording || !channel) {
        ShowLiteral("Keine Datenverbindung vorhanden!", "No data connection available!");
        return;
    }
    // A zero result means the pending command was not taken; the transceiver is held for channel n
    // even then, and the error is shown afterwards.
    const int ok = channel->SetPendingCommand(frame1, length1, frame2, length2, n, replyLength1);
    channel->HoldTransceiver(n);
    if (!ok)
        ShowLiteral("Befehl konnte nicht übertragen werden!", "Transmission error!");
}

void TfrmPanelLight::cmdChangeChannelLabelClick()
{
    if (edChannelLabel->text().isEmpty()) {
        tavo::Dialogs().Message(this, Text(TextId::CaptionAttention), Text(TextId::MsgNoChannelLabel),
                                tavo::MsgIcon::Warning, {QStringLiteral("OK")});
        return;
    }
    if (!m_frame.AskYesNo(Text(TextId::AskChangeChannelLabel)))
        return;
    if (edChannelLabel->text().isEmpty())
        return;
    const int n = ActiveChannelNumber();
    if (TChannelButton* b = ChannelButton(n)) {
        b->setText(edChannelLabel->text());
        // Tag 2 marks a label the user typed; the field is then cleared for the next one.
        b->Tag = 2;
    }
    edChannelLabel->clear();
}

void TfrmPanelLight::SelectChannel(int channel)
{
    const int active = ActiveChannelNumber();
    TmdiSubWindow* window = m_frame.ChannelWindow(channel);
    // A press does nothing when there is no data window, when the channel's window is not open or
    // missing, or when that channel is already active.
    if (m_frame.DataWindowCount() == 0 || !m_frame.IsWindowOpen(channel) || !window || channel == active)
        return;
    // Covers the switch of a large window.
    if (QMdiSubWindow* current = m_frame.SubWindow(active);
        current && current->height() > 555 && current->width() > 900) {
        QPalette p = m_frame.CoverPanel()->palette();
        p.setColor(QPalette::Window, palette().color(QPalette::Button));
        m_frame.CoverPanel()->setPalette(p);
        m_frame.CoverPanel()->setGeometry(m_frame.MdiArea()->rect());
        m_frame.CoverPanel()->raise();
        m_frame.CoverPanel()->show();
    }
    // The window's read-out colour is set to the panel's button colour during the switch and
    // restored at the end.
    const QColor kept = window->ReadOutColour();
    window->SetReadOutColour(palette().color(QPalette::Button));
    window->UpdateChannelFlag(channel, true);
    show();
    if (QMdiSubWindow* sub = m_frame.SubWindow(channel))
        sub->show();
    // The cover is hidden and set back to grey, the colour it has outside a switch.
    m_frame.CoverPanel()->hide();
    QPalette p = m_frame.CoverPanel()->palette();
    p.setColor(QPalette::Window, QColor(Qt::gray));
    m_frame.CoverPanel()->setPalette(p);
    window->SetReadOutColour(kept);
}

void TfrmPanelLight::DisableDeviceControls()
{
    for (QWidget* w : std::initializer_list<QWidget*>{cmdKryostelStart, cmdKryostelStop, cmdDataToKryostel,
                                                      cmbTempMethod, edSetPoint})
        w->setEnabled(false);
    // The frame's three device menu commands are disabled along with the panel's controls.
    for (tavo::MainCommand c : {tavo::MainCommand::mnuDeviceON, tavo::MainCommand::mnuDeviceOFF,
                                tavo::MainCommand::mnuSetSetpoint})
        m_frame.EnableCommand(c, false);
}

}  // namespace tavolight
