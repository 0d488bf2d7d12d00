// The channel window's texts in the current language, and those of the
// control panel that belongs to the channel windows.

#include "tavolight/TmdiSubWindow.h"

#include "tavolight/CLanguage.h"
#include "tavolight/TfrmPanelLight.h"
#include "tavolight/WindowTables.h"

#include "platform/FileFilter.h"
#include "platform/chart/Chart.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTreeWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace tavolight {

void TmdiSubWindow::SetLanguageTexts(int language, int windowNumber)
{
    auto text = [this](int key) { return m_language->GetCurrentText(key); };
    auto tab = [this](QWidget* page, const QString& caption) {
        tabDataControl->setTabText(tabDataControl->indexOf(page), caption);
    };

    // Pages.
    tab(tabDataConnection, text(65));
    tab(tabDataGraph, text(66));
    tab(tabDataOptions, text(67));
    tab(tabDataInfo, text(68));
    tab(tabDataStatus, text(69));
    if (WindowMode == 2)
        tab(tabVentrix, text(9));
    else if (WindowMode == 3)
        tab(tabVentrix, text(207));
    tab(tabProgrammerGraph, text(208));

    // Connection page.
    SetConnectionCaptions(text);
    SetTimeAxisTexts(text);

    // Graph page: the axis titles go back to their defaults.
    txtSeries->setText(text(86));
    txtSelection->setText(text(87));
    graDataGraph->LeftAxis().SetTitle(text(88));
    edTempAxisLabel->setText(text(88));
    graDataGraph->RightAxis().SetTitle(text(121));
    edPowerAxisLabel->setText(text(121));
    const QString timeTitle = text(NumericTimeAxis ? 174 : 89);
    graDataGraph->BottomAxis().SetTitle(timeTitle);
    edTimeAxisLabel->setText(timeTitle);
    for (QPushButton* b : {btnBackTempAxis, btnBackPowerAxis, btnBackTimeAxis})
        b->setToolTip(text(370));
    // The window's own title follows the language; a recording's or a
    // file's title stays, whatever words it holds.
    const QStringList title = graDataGraph->TitleLines();
    if (title == FormTitleLines() || title == QStringList{CLanguage::GetText(0, 90)}
        || title == QStringList{CLanguage::GetText(1, 90)})
        graDataGraph->SetTitleLines({text(90)});
    graDataGraph->SetLegendTitle(text(328));

    // Options page.
    const struct { QLabel* label; int key; } optionLabels[] = {
        {txtMin, 98},           {txtMax, 99},           {txtTempAxis, 100},      {txtPowerAxis, 101},
        {txtTimeAxis, 102},     {txtTempAxisLabel, 429}, {txtTimeAxisLabel, 429}, {txtPowerAxisLabel, 429},
        {txtZoomWarning, 105},  {txtTimeWindow, 334},
    };
    for (const auto& l : optionLabels)
        l.label->setText(text(l.key));
    const struct { QCheckBox* box; int key; } boxes[] = {
        {chkAutomaticScale, 103}, {chkAutomaticScaleY, 358}, {chkAutomaticScaleY2, 428}, {chkTimeWindow, 104},
        {chkError, 108},          {chkLabel, 205},           {chkGradient, 316},
    };
    for (const auto& b : boxes)
        b.box->setText(text(b.key));
    cmdGraphRefresh->setText(text(109));
    cmdRename->setText(text(427));
    grpVariables->setTitle(text(91));
    grpScale->setTitle(text(97));
    grpGraph->setTitle(text(106));

    // The program editor, its buttons, menu and graph page.
    SetProgramLanguageTexts();

    // Caption: the window's role, told by how the caption begins.
    const QString caption = windowTitle().toUpper();
    int captionKey = -1;
    if (caption.startsWith(QStringLiteral("DATEN")) || caption.startsWith(QStringLiteral("DATA")))
        captionKey = 135;
    else if (caption.startsWith(QStringLiteral("VISUAL")) || caption.startsWith(QStringLiteral("VIEW")))
        captionKey = 136;
    else if (caption.startsWith(QStringLiteral("PROGRAM")))
        captionKey = 203;
    else if (caption.startsWith(text(206).left(5).toUpper()))
        captionKey = 206;
    if (captionKey >= 0)
        setWindowTitle(text(captionKey) + QString::number(windowNumber));

    SetPanelTexts();
    if (m_panel)
        for (QToolButton* b : {m_panel->cmdKryostelStart, m_panel->cmdKryostelStop, m_panel->cmdDataToKryostel})
            b->setProperty("Tag", language);

    treeTProgram->setToolTip(text(313));
    ProgramOpenTitle = text(348);
    ProgramOpenFilter = tavo::DialogFilterFromTable(text(359));
    ProgramSaveTitle = text(246);
    ProgramSaveFilter = ProgramOpenFilter;
    PictureDialogTitle = text(360);
}

void TmdiSubWindow::SetPanelTexts()
{
    if (!m_panel)
        return;
    auto text = [this](int key) { return m_language->GetCurrentText(key); };
    // Channel buttons: a free channel's default caption, the mode of a
    // channel in use; a user's own label stays.
    for (int i = 1; i <= TfrmPanelLight::kChannelButtons; ++i) {
        TChannelButton* b = m_panel->ChannelButton(i);
        if (b->Tag == 0) {
            b->setText(text(138 + i));
        } else if (b->Tag == 1 && m_host.IsWindowOpen(i)) {
            const TmdiSubWindow* w = m_host.ChannelWindow(i);
            const int mode = w ? w->WindowMode : -1;
            if (mode == 0 || mode == 1 || mode == 2)
                b->setText(text(7 + mode));
            else if (mode == 3)
                b->setText(QStringLiteral("TPVentrix"));
        }
    }
    m_panel->grpChannels->setTitle(text(180));
    m_panel->grpFunctions->setTitle(text(181));
    m_panel->txtSetPointEnter->setText(text(182));
    m_panel->txtTempMethod->setText(text(183));
    m_panel->txtChanneltLabel->setText(text(319));
    m_panel->cmbTempMethod->setItemText(0, text(184));
    m_panel->cmbTempMethod->setItemText(1, text(185));
    m_panel->cmbTempMethod->setCurrentIndex(0);
    m_panel->setWindowTitle(text(186));
    for (QToolButton* b : {m_panel->cmdKryostelStart, m_panel->cmdKryostelStop, m_panel->cmdDataToKryostel})
        b->setToolTip(text(335));
}

}  // namespace tavolight
