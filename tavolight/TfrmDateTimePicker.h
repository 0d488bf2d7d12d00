#pragma once
// The calendar-start window: the list of channels 1-10 with their calendar
// start and program, and the details of the selected channel. Only the
// list's filling works; arming a calendar start is not part of TavoLight.

#include "tavolight/program/CalendarStartList.h"

#include <QDialog>

class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;
class QTreeWidget;

namespace tavolight {

class TfrmDateTimePicker : public QDialog {
    Q_OBJECT
public:
    TfrmDateTimePicker(CalendarStartList& list, QWidget* parent = nullptr);

    // Shows the list's rows and details.
    void ShowList();

    QTreeWidget* lstOverview = nullptr;
    QLineEdit* edTProgram = nullptr;
    QPushButton* btnDirectory = nullptr;
    QDateEdit* dtpDate = nullptr;
    QTimeEdit* dtpTime = nullptr;
    QRadioButton* optStopRecord = nullptr;
    QRadioButton* optContinueRecord = nullptr;
    QPushButton* btnExit = nullptr;

private:
    CalendarStartList& m_list;
};

}  // namespace tavolight
