#pragma once
// A plain data window that holds the connection page only, for the main
// window's tests of what needs no device link or graph: the settings file
// and the connection lists, the window layout and the language switch. The
// connection page is the real one; the commands' states and the closing
// are the real data window's (tested with the program's composition).

#include "recording/RecorderWindow.h"

class QLabel;

namespace tavoservice {

class TfrmMainWindow;

class TDataWindowStandIn : public tavo::RecorderWindow {
    Q_OBJECT
public:
    TDataWindowStandIn(TfrmMainWindow& main, int number);

    tavo::IRecorderHost& Host() const override;
    bool WindowActive() const override;
    void SetUpNewWindow(bool gradient) override;
    void SetLanguageTexts(int language) override;
    void SetUpRecordLayout() override { m_viewMode = false; }
    void SetUpViewLayout(const QString& caption) override;
    void FinishViewLayout() override {}
    bool IsViewWindow() const override { return m_viewMode; }
    void SetStartRanges(const tavo::AxisRanges& ranges) override { m_ranges = ranges; }
    void RefreshActivation(bool activate) override;
    bool PortListEnabled() const override { return m_portListEnabled; }
    void SetPortListEnabled(bool enabled) override { m_portListEnabled = enabled; }
    void cmbInterfaceChange() override;

    const tavo::AxisRanges& StartRanges() const { return m_ranges; }
    // Writes the settings file as the real window's connect does.
    void cmdEstablishConnectionClick() override;

    QWidget* tabDataGraph = nullptr;

protected:
    QString Text(int key) const override;
    bool RecordingRuns() const override { return false; }
    void CloseChannel() override {}
    // Closes at once: the close question and the closing are the real window's.
    void closeEvent(QCloseEvent* event) override { QWidget::closeEvent(event); }

private:
    void FillPortList();

    TfrmMainWindow& m_main;
    bool m_viewMode = false;
    bool m_portListEnabled = true;
    tavo::AxisRanges m_ranges;
    QLabel* m_viewText = nullptr;
};

}  // namespace tavoservice
