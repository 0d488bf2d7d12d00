/*
 * Gives the recordings' own user messages in German or English, and the message for a recording
 * name that cannot be taken. Callers fill the %1 and %2 places that the enum's comments list, and
 * pick the language by its index.
 */
#include "recording/RecordingTexts.h"

#include "recording/RecordingFileName.h"

namespace tavo {

QString RecordingText(RecordingTextId id, int language)
{
    // Only index 0 gives German; every other index, not just 1, gives English.
    const bool de = language == 0;
    // Each id returns from its own case, so an enumerator added without a case falls through to
    // the empty text at the end.
    switch (id) {
    case RecordingTextId::NotANumber:
        return de ? QStringLiteral("'%1' ist kein gültiger Gleitkommawert.")
                  : QStringLiteral("'%1' is not a valid floating point value.");
    case RecordingTextId::NotADateTime:
        return de ? QStringLiteral("'%1' ist kein gültiges Datum mit Uhrzeit.")
                  : QStringLiteral("'%1' is not a valid date and time.");
    case RecordingTextId::TooManyColumns:
        // For example, arg(12).arg(10) gives "The file holds 12 data columns; the first 10 are
        // shown."
        return de ? QStringLiteral("Die Datei enthält %1 Datenspalten; angezeigt werden die ersten %2.")
                  : QStringLiteral("The file holds %1 data columns; the first %2 are shown.");
    case RecordingTextId::NotAnInteger:
        return de ? QStringLiteral("'%1' ist kein gültiger ganzzahliger Wert.")
                  : QStringLiteral("'%1' is not a valid integer value.");
    case RecordingTextId::QlmTypeUnknown:
        return de ? QStringLiteral("Die Datei hat den unbekannten Typ \"%1\" und wird nicht angezeigt.")
                  : QStringLiteral("The file has the unknown type \"%1\" and is not shown.");
    case RecordingTextId::PackageRefused:
        return de ? QStringLiteral("Das Servicepaket enthält Dateien, die seine Dateiliste nicht nennt; es wird nicht angezeigt.")
                  : QStringLiteral("The service package holds files that its file list does not name; it is not shown.");
    case RecordingTextId::PackageCannotOpen:
        return de ? QStringLiteral("Die Datei kann nicht geöffnet werden: %1")
                  : QStringLiteral("The file cannot be opened: %1");
    case RecordingTextId::NoRecordingKey:
        // The %1 text follows a line break, so the reason stands on a line of its own below the
        // sentence.
        return de ? QStringLiteral("Die verschlüsselte Aufzeichnung (.qlm) wurde nicht gespeichert.\n%1")
                  : QStringLiteral("The encrypted recording (.qlm) was not saved.\n%1");
    case RecordingTextId::PointsNotSaved:
        return de ? QStringLiteral("Die %1 Messpunkte seit %2 sind nicht gespeichert. Sie bleiben im Fenster "
                                   "und werden mit der nächsten Speicherung geschrieben.")
                  : QStringLiteral("The %1 points since %2 are not saved. They stay in the window and are "
                                   "written with the next save.");
    case RecordingTextId::PrintToPdf:
        return de ? QStringLiteral("Kein Drucker eingerichtet: als PDF-Datei speichern")
                  : QStringLiteral("No printer set up: save as a PDF file");
    case RecordingTextId::NameHeldByRecording:
        return de ? QStringLiteral("Eine andere laufende Aufzeichnung schreibt diese Datei.")
                  : QStringLiteral("Another running recording is writing this file.");
    case RecordingTextId::CloseAnyway:
        return de ? QStringLiteral("Die %1 Messpunkte seit %2 sind nicht gespeichert und gehen beim Schließen "
                                   "verloren.\nTrotzdem schließen?")
                  : QStringLiteral("The %1 points since %2 are not saved and are lost when the recording "
                                   "closes.\nClose anyway?");
    case RecordingTextId::CloseAnywayWhileWriting:
        return de ? QStringLiteral("Die letzte Speicherung wird noch geschrieben. Schlägt sie fehl, gehen die %1 "
                                   "Messpunkte seit %2 beim Schließen verloren.\nTrotzdem schließen?")
                  : QStringLiteral("The last save is still being written. If it fails, the %1 points since %2 "
                                   "are lost when the recording closes.\nClose anyway?");
    }
    // Reached only for a value outside the enumerators, such as one cast from an int, and the
    // caller then gets an empty text.
    return QString();
}

QString RecordingNameRefusal(int error, int language)
{
    // The program's own code is tested first. Any other value is taken as a system error number
    // and turned into its text by Qt's qt_error_string, so the language only matters for that one
    // code.
    return error == kNameHeldByRecording ? RecordingText(RecordingTextId::NameHeldByRecording, language)
                                         : qt_error_string(error);
}

}  // namespace tavo
