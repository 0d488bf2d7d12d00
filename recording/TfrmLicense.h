#pragma once
// The licence notices of the libraries a program ships with, read-only.

#include <QDialog>

class QPlainTextEdit;

namespace tavo {

class TfrmLicense : public QDialog {
    Q_OBJECT
public:
    // noticesFile: the program's list of libraries and their licences.
    explicit TfrmLicense(const QString& noticesFile, QWidget* owner = nullptr);

    // The notices file's text, followed by the full GPL and LGPL texts
    // where the system keeps them.
    static QString NoticeText(const QString& noticesFile);

    QPlainTextEdit* Memo1 = nullptr;
};

// The program's licence window, made on first use.
extern TfrmLicense* frmLicense;

}  // namespace tavo
