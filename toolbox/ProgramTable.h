#pragma once
// Which program serves which choice of the launcher, and the words it is
// started with.

#include <QString>
#include <QStringList>

namespace toolbox {

// The launcher's four choices, in the order the window tests them.
enum class Choice { SAnalysis, CAnalysis, LoadData, UploadServicePackage };

struct ProgramRow {
    QString source;     // file in the launcher's folder
    QString copy;       // file name of the copy in the temporary folder
    QString firstWord;  // empty: the program gets no words at all
};

class ProgramTable {
public:
    static const ProgramRow& Row(Choice choice);

    // The words a program is started with: the row's first word, the
    // launcher's folder with its trailing separator and the version text,
    // each one argument whatever blanks it holds. No words for a row
    // without a first word.
    static QStringList Arguments(const ProgramRow& row, const QString& launcherFolder,
                                 const QString& versionText);
};

}  // namespace toolbox
