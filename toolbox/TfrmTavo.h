#pragma once
// The launcher window: checks the installation, offers the four choices
// and starts the program that serves the chosen one.

#include <QString>
#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;

class TfrmTavo : public QWidget {
    Q_OBJECT
public:
    // launcherFolder: the folder that holds version.ini and the programs
    // (the launcher's own folder). The installation check runs here; when
    // it fails the user is told and Terminated() is true.
    explicit TfrmTavo(const QString& launcherFolder, QWidget* parent = nullptr);

    const QString& versionText() const { return m_versionText; }
    // True once the window has told the application to end without a choice.
    bool Terminated() const { return m_terminated; }

    QLabel* Image1 = nullptr;
    QGroupBox* RadioGroup1 = nullptr;
    QRadioButton* rdbSAnalysis = nullptr;
    QLabel* StaticText1 = nullptr;
    QRadioButton* rdbCAnalysis = nullptr;
    QLabel* StaticText2 = nullptr;
    QRadioButton* rdbLoadData = nullptr;
    QLabel* StaticText3 = nullptr;
    QLabel* StaticText4 = nullptr;
    QRadioButton* rdbUploadServicePackage = nullptr;
    QLabel* StaticText5 = nullptr;
    QLabel* StaticText6 = nullptr;
    QPushButton* btnGO = nullptr;
    QTimer* tmrShut = nullptr;

public slots:
    void btnGOClick();
    void tmrShutTimer();

private:
    bool CheckInstallation();
    void buildControls();
    void fitFont();
    void showError(const QString& text);

    QString m_launcherFolder;
    QString m_versionText;
    bool m_terminated = false;
};
