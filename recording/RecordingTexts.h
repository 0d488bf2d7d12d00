#pragma once
// The few user texts of the recordings that the language table does not
// hold, German and English, in one place.

#include <QString>

namespace tavo {

enum class RecordingTextId {
    NotANumber,        // %1: the field
    NotADateTime,      // %1: the field
    TooManyColumns,    // %1: columns in the file, %2: series shown
    NotAnInteger,      // %1: the field
    QlmTypeUnknown,    // %1: the type
    PackageRefused,
    PackageCannotOpen, // %1: the reason
    NoRecordingKey,    // %1: which key is missing and where to set it
    PointsNotSaved,    // %1: how many points, %2: since when (date and time)
    PrintToPdf,        // the save dialog's title where the system has no printer
    NameHeldByRecording,  // why a recording's name cannot be taken: another recorder writes it
    CloseAnyway,       // %1: how many points, %2: since when (date and time)
    CloseAnywayWhileWriting,  // the same, while the last save is still being written
};

// language: 0 German, 1 English (the language object's index).
QString RecordingText(RecordingTextId id, int language);

// Why a recording's file cannot be taken, as a message names it after the
// file: the system's reason for error, or that another running recording
// writes it (kNameHeldByRecording).
QString RecordingNameRefusal(int error, int language);

}  // namespace tavo
