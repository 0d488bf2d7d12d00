#pragma once
// The licence notices of the libraries this program ships with, read-only.

#include <QDialog>

class QPlainTextEdit;

namespace tavolight {

class TfrmLicense : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLicense(QWidget* owner = nullptr);

    // The libraries and their licences, followed by the GPL and LGPL texts
    // where the system keeps them.
    static QString NoticeText();

    QPlainTextEdit* Memo1 = nullptr;
};

extern TfrmLicense* frmLicense;

}  // namespace tavolight
