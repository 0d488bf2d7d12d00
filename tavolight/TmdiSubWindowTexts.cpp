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

void TmdiSubWindow::SetLanguageTexts(int language, int)
{
    // Each text is looked up in the current language, so the language argument is used only for
    // the panel buttons' Tag below.
    auto text = [this](int key) { return m_language->GetCurrentText(key); };
    auto tab = [this](QWidget* page, const QString& caption) {
        tabDataControl->setTabText(tabDataControl->indexOf(page), caption);
    };

    SetConnectionCaptions(text);
    SetTimeAxisTexts(text);
    SetGraphTexts(text);
    // Only modes 2 and 3 rename the tabVentrix page; in other modes its caption stays.
    if (WindowMode == 2)
        tab(tabVentrix, text(TextId::MenuProgrammer));
    else if (WindowMode == 3)
        tab(tabVentrix, text(TextId::TabVentrixEditor));
    tab(tabProgrammerGraph, text(TextId::TabGraphProtocol));
    // The window's own title follows the language; a recording's or a
    // file's title stays, whatever words it holds.
    const QStringList title = graDataGraph->TitleLines();
    // The title is replaced only when it is the form's default lines or the data-recording title
    // of language 0 or 1. A title with a device line or file name stays unchanged.
    if (title == FormTitleLines() || title == QStringList{CLanguage::GetText(0, TextId::TitleDataRecording)}
        || title == QStringList{CLanguage::GetText(1, TextId::TitleDataRecording)})
        graDataGraph->SetTitleLines({text(TextId::TitleDataRecording)});

    // The program editor, its buttons, menu and graph page.
    SetProgramLanguageTexts();
    TranslateCaption(text);

    SetPanelTexts();
    if (m_panel)
        for (QToolButton* b : {m_panel->cmdKryostelStart, m_panel->cmdKryostelStop, m_panel->cmdDataToKryostel})
            b->setProperty("Tag", language);

    treeTProgram->setToolTip(text(TextId::HintRightClick));
    ProgramOpenTitle = text(TextId::CaptionOpenProgram);
    ProgramOpenFilter = tavo::DialogFilterFromTable(text(TextId::FilterPrograms));
    ProgramSaveTitle = text(TextId::MenuSaveProgram);
    // Program files are opened and saved with the same filter.
    ProgramSaveFilter = ProgramOpenFilter;
    PictureDialogTitle = text(TextId::CaptionSaveAs);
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
            // The default captions lie in consecutive texts, so button 3 uses ChannelButton1 + 2.
            b->setText(text(TextId::ChannelButton1 - 1 + i));
        } else if (b->Tag == 1 && m_host.IsWindowOpen(i)) {
            const TmdiSubWindow* w = m_host.ChannelWindow(i);
            const int mode = w ? w->WindowMode : -1;
            // Modes 0 to 2 use consecutive menu texts starting at MenuRecordData; mode 3 has a
            // fixed name, and any other mode leaves the button as it is.
            if (mode == 0 || mode == 1 || mode == 2)
                b->setText(text(TextId::MenuRecordData + mode));
            else if (mode == 3)
                b->setText(QStringLiteral("TPVentrix"));
        }
    }
    m_panel->grpChannels->setTitle(text(TextId::PanelDevice));
    m_panel->grpFunctions->setTitle(text(TextId::PanelFunctions));
    m_panel->txtSetPointEnter->setText(text(TextId::PanelSetpoint));
    m_panel->txtTempMethod->setText(text(TextId::PanelTemperatureControlMode));
    m_panel->txtChanneltLabel->setText(text(TextId::PanelChannelLabel));
    m_panel->cmbTempMethod->setItemText(0, text(TextId::PanelInternal));
    m_panel->cmbTempMethod->setItemText(1, text(TextId::PanelProcess));
    // Setting the mode texts also resets the combo to the internal mode.
    m_panel->cmbTempMethod->setCurrentIndex(0);
    m_panel->setWindowTitle(text(TextId::MenuControlPanel));
    for (QToolButton* b : {m_panel->cmdKryostelStart, m_panel->cmdKryostelStop, m_panel->cmdDataToKryostel})
        b->setToolTip(text(TextId::HintNotInThisProduct));
}

}  // namespace tavolight
