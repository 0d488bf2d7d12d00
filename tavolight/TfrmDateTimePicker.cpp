/*
 * Builds the calendar start dialog: fixed-size and always on top, with German hint text, a
 * four-column list of data channels, the temperature program's name, start date and time edits and
 * two recording options. ShowList copies the state held by the CalendarStartList into these
 * widgets. The dialog keeps that list by reference, so the list must outlive the dialog. The
 * Beenden button only accepts the dialog.
 */
#include "tavolight/TfrmDateTimePicker.h"

#include "platform/DateTime.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tavolight {

TfrmDateTimePicker::TfrmDateTimePicker(CalendarStartList& list, QWidget* parent) : QDialog(parent), m_list(list)
{
    setObjectName(QStringLiteral("frmDateTimePicker"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setFixedSize(682, 486);
    auto* outer = new QVBoxLayout(this);
    auto* grpNotice = new QGroupBox(QStringLiteral("Parameter"), this);
    grpNotice->setObjectName(QStringLiteral("grpNotice"));
    outer->addWidget(grpNotice);
    auto* grid = new QGridLayout(grpNotice);
    // Seven hint lines fill grid rows 0 to 6, each across all three columns, before the channel
    // list's label and the list itself.
    const char* hints[] = {
        "Für die Verwendung eines Kalenderstarts sind zwei Voraussetzungen notwendig:",
        "1. Ein Programmgeber mit erfolgreicher Geräteerkennung muss verwendet werden.",
        "2. Es darf kein Temperierprogramm aktiv sein.",
        "Konfiguration",
        "Markieren Sie den entsprechenden Eintrag in der Liste und laden Sie ein Temperierprogramm.",
        "Stellen Sie den gewünschten Tag und die Uhrzeit ein.",
        "Wählen Sie eine der beiden Optionen und klicken Sie auf \"Beenden\".",
    };
    int row = 0;
    for (const char* hint : hints)
        grid->addWidget(new QLabel(QString::fromUtf8(hint), grpNotice), row++, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Datenkanäle"), grpNotice), row++, 0, 1, 3);
    lstOverview = new QTreeWidget(grpNotice);
    lstOverview->setObjectName(QStringLiteral("lstOverview"));
    lstOverview->setRootIsDecorated(false);
    // Whole rows are selected and nothing is edited in place; each row's check box in column 0 is
    // set by ShowList.
    lstOverview->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstOverview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstOverview->setHeaderLabels({QStringLiteral("Kalenderstart"), QStringLiteral("Kalenderstart Status"),
                                  QStringLiteral("Temperierprogramm"), QStringLiteral("Temperierprogramm Status")});
    // Stretch shares the list's width evenly among its four columns.
    lstOverview->header()->setSectionResizeMode(QHeaderView::Stretch);
    grid->addWidget(lstOverview, row++, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Temperierprogramm"), grpNotice), row, 0);
    edTProgram = new QLineEdit(grpNotice);
    edTProgram->setObjectName(QStringLiteral("edTProgram"));
    // Read-only: the program name is only set from the list, and the "..." button sits beside it
    // in column 2.
    edTProgram->setReadOnly(true);
    grid->addWidget(edTProgram, row, 1);
    btnDirectory = new QPushButton(QStringLiteral("..."), grpNotice);
    btnDirectory->setObjectName(QStringLiteral("btnDirectory"));
    grid->addWidget(btnDirectory, row++, 2);
    grid->addWidget(new QLabel(QStringLiteral("Startdatum"), grpNotice), row, 0);
    dtpDate = new QDateEdit(grpNotice);
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    dtpDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    grid->addWidget(dtpDate, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Startzeit"), grpNotice), row, 0);
    dtpTime = new QTimeEdit(grpNotice);
    dtpTime->setObjectName(QStringLiteral("dtpTime"));
    dtpTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    grid->addWidget(dtpTime, row++, 1);
    auto* rgpOptions = new QGroupBox(QStringLiteral("Optionen"), grpNotice);
    rgpOptions->setObjectName(QStringLiteral("rgpOptions"));
    auto* options = new QVBoxLayout(rgpOptions);
    optStopRecord = new QRadioButton(QStringLiteral("Datenaufzeichnung bis zum gewählten Zeitpunkt aussetzen"), rgpOptions);
    optStopRecord->setObjectName(QStringLiteral("optStopRecord"));
    optContinueRecord = new QRadioButton(QStringLiteral("Datenaufzeichnung fortsetzen"), rgpOptions);
    optContinueRecord->setObjectName(QStringLiteral("optContinueRecord"));
    // Continue is the default until ShowList applies the list's option; both buttons share one
    // group box, so checking one clears the other.
    optContinueRecord->setChecked(true);
    options->addWidget(optStopRecord);
    options->addWidget(optContinueRecord);
    grid->addWidget(rgpOptions, row++, 0, 1, 3);
    btnExit = new QPushButton(QStringLiteral("Beenden"), grpNotice);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    grid->addWidget(btnExit, row++, 2);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmDateTimePicker::ShowList()
{
    // Cleared first so each call rebuilds the list rather than adding to it.
    lstOverview->clear();
    for (const CalendarStartList::Row& row : m_list.Rows()) {
        // Column 0 holds the caption, the remaining columns the row's Columns in order.
        auto* item = new QTreeWidgetItem(QStringList{row.Caption} + row.Columns);
        item->setCheckState(0, row.Checked ? Qt::Checked : Qt::Unchecked);
        lstOverview->addTopLevelItem(item);
    }
    // A negative CurrentItem leaves no row current.
    if (m_list.CurrentItem >= 0)
        lstOverview->setCurrentItem(lstOverview->topLevelItem(m_list.CurrentItem));
    // All detail inputs follow one flag, so they are enabled or disabled together.
    for (QWidget* w : std::initializer_list<QWidget*>{edTProgram, btnDirectory, dtpTime, dtpDate, optStopRecord,
                                                      optContinueRecord})
        w->setEnabled(m_list.DetailsEnabled);
    edTProgram->setText(m_list.ProgramText);
    // StartDate and StartTime are day counts summed into one date-time, then split back into the
    // date and time edits.
    const QDateTime start = tavo::FromDays(m_list.StartDate + m_list.StartTime);
    dtpDate->setDate(start.date());
    dtpTime->setTime(start.time());
    (m_list.Option == CalendarStartList::StopRecord ? optStopRecord : optContinueRecord)->setChecked(true);
}

}  // namespace tavolight
