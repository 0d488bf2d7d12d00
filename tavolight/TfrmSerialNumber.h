#pragma once
// The dialog in which the user types a unit's serial number when the unit
// does not report it: five digits at most, OK or Enter takes the number.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tavolight {

class TfrmSerialNumber : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSerialNumber(QWidget* owner = nullptr);

    // The number entered; 0 when the entry was not a number.
    int GetSerialNumber() const { return SerialNumber; }

    void bitSerialNumberClick();

    QLabel* txtSerialNumber = nullptr;
    QLineEdit* edSerialNumber = nullptr;
    QPushButton* bitSerialNumber = nullptr;
    int SerialNumber = 0;
};

extern TfrmSerialNumber* frmSerialNumber;

}  // namespace tavolight
