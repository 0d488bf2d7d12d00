#pragma once
// A plain data window that holds the connection page only, for the main
// window's tests of what needs no device link or graph: the settings file
// and the connection lists, the window layout and the language switch. The
// commands' states and the closing are the real data window's (tested
// with the program's composition).

#include "tavoservice/DataWindowInterface.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tavoservice {

class TfrmMainWindow;

class TDataWindowStandIn : public QWidget, public DataWindowInterface {
    Q_OBJECT
public:
    TDataWindowStandIn(TfrmMainWindow& main, int number);

    QWidget* Widget() override { return this; }
    int Tag() const override { return m_number; }
    void SetUpNewWindow(bool gradient) override;
    void SetLanguageTexts(int language) override;
    void SetUpRecordLayout() override;
    void SetUpViewLayout(const QString& caption) override;
    void FinishViewLayout() override {}
    void SetStartRanges(const AxisRanges& ranges) override { m_ranges = ranges; }
    void RefreshActivation(bool activate) override;
    void FocusConnectButton() override;
    int ListCount(ConnectionList list) const override;
    int SelectedIndex(ConnectionList list) const override;
    void SelectIndex(ConnectionList list, int index) override;
    QString IPAddress() const override;
    void SetIPAddress(const QString& text) override;
    QString IPPort() const override;
    void SetIPPort(const QString& text) override;
    bool PortListEnabled() const override { return m_portListEnabled; }
    void SetPortListEnabled(bool enabled) override { m_portListEnabled = enabled; }
    void cmbInterfaceChange() override;
    void SetCloseWithoutQuery(bool) override {}

    const AxisRanges& StartRanges() const { return m_ranges; }
    bool IsViewWindow() const override { return m_viewMode; }

    QTabWidget* tabDataControl = nullptr;
    QWidget* tabDataConnection = nullptr;
    QWidget* tabDataGraph = nullptr;
    QComboBox* cmbInterface = nullptr;
    QComboBox* cmbPort = nullptr;
    QComboBox* cmbBaudrate = nullptr;
    QComboBox* cmbDataBits = nullptr;
    QComboBox* cmbStopBits = nullptr;
    QComboBox* cmbParity = nullptr;
    QComboBox* cmbActual = nullptr;
    QComboBox* cmbTimeAxisStyle = nullptr;
    QComboBox* cmbSlave = nullptr;
    QLineEdit* edIPAddress = nullptr;
    QLineEdit* edPort = nullptr;
    QPushButton* cmdEstablishConnection = nullptr;

public slots:
    void cmdEstablishConnectionClick();

private:
    QComboBox* combo(ConnectionList list) const;
    void FillPortList();

    TfrmMainWindow& m_main;
    int m_number;
    bool m_viewMode = false;
    bool m_portListEnabled = true;
    AxisRanges m_ranges;
    QList<QLabel*> m_labels;
    QLabel* m_viewText = nullptr;
};

}  // namespace tavoservice
