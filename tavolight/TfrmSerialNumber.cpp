/*
 * A modal-looking, always-on-top dialog that asks for a unit's serial number. It offers a label, a
 * five-digit masked field and an OK button. OK or Enter in the field both run
 * bitSerialNumberClick, which stores the number in SerialNumber and accepts the dialog.
 */
#include "tavolight/TfrmSerialNumber.h"

#include "tavolight/CLanguage.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace tavolight {

TfrmSerialNumber* frmSerialNumber = nullptr;

TfrmSerialNumber::TfrmSerialNumber(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmSerialNumber"));
    setWindowTitle(CLanguage::GetText(CLanguage::kGerman, TextId::CaptionNotice));
    // The prompt is always German here, whatever language the frame uses.
    txtSerialNumber = new QLabel(QStringLiteral("Bitte geben Sie die Seriennummer des Geräts ein"), this);
    txtSerialNumber->setObjectName(QStringLiteral("txtSerialNumber"));
    edSerialNumber = new QLineEdit(this);
    edSerialNumber->setObjectName(QStringLiteral("edSerialNumber"));
    // Up to five digits, a blank where none is typed.
    edSerialNumber->setInputMask(QStringLiteral("00000; "));
    // The field starts at "00000", so pressing OK without typing stores 0.
    edSerialNumber->setText(QStringLiteral("00000"));
    bitSerialNumber = new QPushButton(QStringLiteral("OK"), this);
    bitSerialNumber->setObjectName(QStringLiteral("bitSerialNumber"));
    // As the default button, OK also answers Enter when focus is on the button itself.
    bitSerialNumber->setDefault(true);
    connect(bitSerialNumber, &QPushButton::clicked, this, &TfrmSerialNumber::bitSerialNumberClick);
    // Enter in the field acts like OK.
    connect(edSerialNumber, &QLineEdit::returnPressed, this, &TfrmSerialNumber::bitSerialNumberClick);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(txtSerialNumber);
    layout->addWidget(edSerialNumber);
    layout->addWidget(bitSerialNumber, 0, Qt::AlignRight);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Places the dialog's centre on the centre of the primary screen's free area, using the size
    // the dialog has at this point; without a primary screen the dialog stays where Qt puts it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmSerialNumber::bitSerialNumberClick()
{
    bool ok = false;
    // Base 10 keeps leading zeros harmless: "00123" gives 123. An all-blank entry trims to "",
    // toInt fails, and the stored number is 0.
    const int number = edSerialNumber->text().trimmed().toInt(&ok, 10);
    SerialNumber = ok ? number : 0;
    // Ends the dialog with the Accepted result on every path, so a caller cannot tell a bad entry
    // from a typed 0.
    accept();
}

}  // namespace tavolight
