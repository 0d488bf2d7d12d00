#pragma once
// A table of saves through the dialog seam, for the commands that write a
// file under a name the user types: the names typed into the save dialog
// one showing after another, the answers to the question whether an
// existing file may be overwritten, and what the folder holds afterwards.

#include "platform/Dialogs.h"
#include "recording/tests/TestFiles.h"

#include <QDir>
#include <QList>
#include <QStringList>
#include <QTest>

namespace tavo::testing {

// The columns of a save case (a test may put its own before them):
//   typed      the names typed into the save dialog, one a showing (in the
//              case's folder); an empty one cancels
//   filter     the file type chosen in the dialog (1-based)
//   existing   the files in the folder before the save, comma-separated
//              ("" none)
//   answers    the answers to the overwrite question, in order (0 Yes, 1 No)
//   written    the file the save writes ("" none)
//   starts     what the written file starts with
//   questions  the files the overwrite question names, in order (the save
//              dialog never asks one of its own)
inline void SaveCaseColumns()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("starts");
    QTest::addColumn<QStringList>("questions");
}

// The case of the current row: made (the existing file, the seam's
// answers) before the command runs, checked after it. question is the
// overwrite question's text in the program's language, which the file's
// name follows on a line of its own.
class SaveCase {
public:
    SaveCase(ScriptedDialogs& dialogs, const QString& folder, const QString& question)
        : m_dialogs(dialogs), m_folder(folder), m_question(question)
    {
        QFETCH(QStringList, typed);
        QFETCH(int, filter);
        QFETCH(QString, existing);
        QFETCH(QList<int>, answers);
        m_typed = typed;
        m_existing = existing.split(u',', Qt::SkipEmptyParts);
        for (const QString& name : m_existing)
            QVERIFY(test::WriteBytes(path(name), kOld));
        m_dialogs.asked.clear();
        for (const QString& name : typed)
            m_dialogs.AnswerFile(name.isEmpty() ? QString() : path(name), filter);
        for (int answer : answers)
            m_dialogs.AnswerButton(answer);
    }

    // Every name typed was asked for and nothing more, each time by a
    // dialog without a question of its own; the question asked about the
    // files the row says, and no other message; No showed the dialog again
    // with the name typed; the folder holds the file written beside the
    // earlier ones, which are untouched unless one was the file written.
    void Verify() const
    {
        QFETCH(QString, written);
        QFETCH(QByteArray, starts);
        QFETCH(QStringList, questions);
        QStringList shown;
        QStringList asked;
        for (const ScriptedDialogs::Asked& a : m_dialogs.asked) {
            if (a.kind == u"save") {
                shown << a.text;
                QVERIFY2(!a.confirmOverwrite, qPrintable(a.text));
            } else if (a.kind == u"message" && a.text.startsWith(m_question + u'\n')) {
                asked << a.text.mid(m_question.size() + 1);
            } else {
                QFAIL(qPrintable(QStringLiteral("unexpected %1: %2").arg(a.kind, a.text)));
            }
        }
        QCOMPARE(asked, questions);
        QCOMPARE(shown.size(), m_typed.size());
        for (qsizetype i = 1; i < shown.size(); ++i)
            QCOMPARE(shown[i], path(m_typed[i - 1]));

        QStringList files;
        for (const QString& name : m_existing) {
            if (name == written)
                continue;
            QCOMPARE(test::ReadBytes(path(name)), kOld);
            files << name;
        }
        if (!written.isEmpty()) {
            const QByteArray bytes = test::ReadBytes(path(written));
            QVERIFY2(bytes.startsWith(starts), bytes.left(16).toHex(' ').constData());
            files << written;
        }
        files.sort();
        QCOMPARE(QDir(m_folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), files);
    }

private:
    static inline const QByteArray kOld = QByteArrayLiteral("the earlier file\n");

    QString path(const QString& name) const { return QDir(m_folder).filePath(name); }

    ScriptedDialogs& m_dialogs;
    QString m_folder;
    QString m_question;
    QStringList m_typed;
    QStringList m_existing;
};

}  // namespace tavo::testing
