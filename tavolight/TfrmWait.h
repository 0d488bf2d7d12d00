#pragma once
// A small window that asks the user to wait while a recording is read. Its
// text is set by whoever shows it.

#include <QWidget>

class QLabel;

namespace tavolight {

class TfrmWait : public QWidget {
    Q_OBJECT
public:
    explicit TfrmWait(QWidget* owner = nullptr);

    // Centred on the owner, then shown.
    void ShowCentred();

    QLabel* txtWait = nullptr;
};

extern TfrmWait* frmWait;

}  // namespace tavolight
