#pragma once
// A small window that asks the user to wait while a recording is read.

#include <QWidget>

class QLabel;

namespace tavoservice {

class CLanguage;

class TfrmWait : public QWidget {
    Q_OBJECT
public:
    explicit TfrmWait(QWidget* owner = nullptr);

    QLabel* txtWait = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    CLanguage* m_language = nullptr;
};

extern TfrmWait* frmWait;

}  // namespace tavoservice
