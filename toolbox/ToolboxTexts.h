/*
 * Keeps the launcher's fixed texts together: the window and group titles, the choice labels with
 * the notes placed beside or under them, the button caption, and the error texts and captions used
 * by the window and by main.
 */
#pragma once
// The launcher's fixed texts, in one place.

#include <QString>

namespace toolbox::texts {

// Shown only until the constructor replaces the title with the version text.
inline const QString WindowTitle = QStringLiteral("TavoService Toolbox");
inline const QString RadioGroupTitle = QStringLiteral("Please make a selection");
inline const QString SimpleAnalysis = QStringLiteral("simple analysis");
// Placed beside the simple analysis choice, as ComplexAnalysisNote is beside its own.
inline const QString SimpleAnalysisNote = QStringLiteral("(devices with firmware version < 2012)");
inline const QString ComplexAnalysis = QStringLiteral("complex analysis");
inline const QString ComplexAnalysisNote = QStringLiteral("(devices with firmware version >= 2012)");
inline const QString LoadData = QStringLiteral("load TavoService data file from");
// This and LoadDataQlm are listed under the LoadData choice.
inline const QString LoadDataCsv = QStringLiteral("simple analysis (.csv)");
inline const QString LoadDataQlm = QStringLiteral("service package, service data (.qlm)");
inline const QString ServiceTools = QStringLiteral("TavoService Tools");
inline const QString UploadPackage = QStringLiteral("upload service package (.qlm)");
inline const QString DownloadCreateFile = QStringLiteral("download create file (.qlm)");
inline const QString Go = QStringLiteral("GO!");

inline const QString ErrorCaption = QStringLiteral("error");
inline const QString Ok = QStringLiteral("OK");
inline const QString BadInstallation = QStringLiteral("bad installation!");
// The window adds the temporary folder's reason on a second line when one is given.
inline const QString TempUnreadable = QStringLiteral("error reading temp directory!");
inline const QString TempMissing = QStringLiteral("temp directory does not exist!");

// Used as the application's name and as the caption of main's error dialogs.
inline const QString ApplicationTitle = QStringLiteral("TavoService");

}  // namespace toolbox::texts
