#pragma once
// One seam for message boxes and file dialogs. The programs call Dialogs();
// tests install a ScriptedDialogs that answers from a script and records
// what was asked, so no test blocks on a modal window.

#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <vector>

class QWidget;

namespace tavo {

enum class MsgIcon { None, Information, Warning, Error, Question };

class DialogSeam {
public:
    virtual ~DialogSeam() = default;
    // Returns the index of the chosen button (buttons carry our own
    // captions); -1 when the box was closed without a choice.
    virtual int Message(QWidget* parent, const QString& caption, const QString& text,
                        MsgIcon icon, const QStringList& buttons) = 0;
    // Open and save dialogs. filter is "Text (*.csv);;All (*)"; filterIndex
    // is 1-based in and out, as the programs count filters. Empty when cancelled.
    // The save dialog asks itself before a name typed for an existing file
    // is taken.
    virtual QString OpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter, int* filterIndex = nullptr) = 0;
    virtual QString SaveFileName(QWidget* parent, const QString& caption, const QString& fileName,
                                 const QString& filter, int* filterIndex = nullptr) = 0;
    // The save dialog for a caller that writes another name than the one
    // typed and asks about that one itself: it takes a name typed for an
    // existing file without a question of its own.
    QString SaveFileNameWithoutOverwriteQuestion(QWidget* parent, const QString& caption, const QString& fileName,
                                                 const QString& filter, int* filterIndex = nullptr);
    virtual QString FolderName(QWidget* parent, const QString& caption, const QString& dir) = 0;
    // A message shown beside the work, which goes on at once: a box that
    // nobody waits for (a failed automatic save must not stop a recording).
    // A seam without its own form shows it as a message.
    virtual void Notice(QWidget* parent, const QString& caption, const QString& text, MsgIcon icon)
    {
        Message(parent, caption, text, icon, {QStringLiteral("OK")});
    }

    // Conveniences over Message.
    void Info(QWidget* parent, const QString& caption, const QString& text);
    void Warning(QWidget* parent, const QString& caption, const QString& text);
    void Error(QWidget* parent, const QString& caption, const QString& text);
    // defaultNo: No is the default answer (Return, and a script's answer
    // where none is left); Escape answers No in every yes/no box.
    bool AskYesNo(QWidget* parent, const QString& caption, const QString& text,
                  const QString& yes, const QString& no, bool defaultNo = false);
    // Message with button defaultButton as the default answer.
    int MessageDefaulting(QWidget* parent, const QString& caption, const QString& text, MsgIcon icon,
                          const QStringList& buttons, int defaultButton);
    // The program ends from outside: the boxes waiting for an answer are
    // closed, each answering -1 (closed without a choice).
    virtual void CloseWaitingBoxes() {}

protected:
    // Within SaveFileName: whether the dialog asks itself before a name
    // typed for an existing file is taken.
    bool ConfirmOverwrite() const { return m_confirmOverwrite; }
    // Within Message: the button that Return (or a script without an
    // answer left) chooses.
    int DefaultButton() const { return m_defaultButton; }

private:
    bool m_confirmOverwrite = true;
    int m_defaultButton = 0;
};

// The seam in use (the real Qt dialogs unless replaced).
DialogSeam& Dialogs();
// Replaces the seam; nullptr restores the real one. Not owned.
void SetDialogs(DialogSeam* seam);

class QtDialogs : public DialogSeam {
public:
    int Message(QWidget*, const QString&, const QString&, MsgIcon, const QStringList&) override;
    QString OpenFileName(QWidget*, const QString&, const QString&, const QString&, int*) override;
    QString SaveFileName(QWidget*, const QString&, const QString&, const QString&, int*) override;
    QString FolderName(QWidget*, const QString&, const QString&) override;
    void Notice(QWidget*, const QString&, const QString&, MsgIcon) override;
    void CloseWaitingBoxes() override;
};

class ScriptedDialogs : public DialogSeam {
public:
    struct Asked {
        QString kind;  // "message", "notice", "open", "save", "folder"
        QString caption;
        QString text;  // message text, or the dialog's dir / file name
        QStringList buttons;
        MsgIcon icon = MsgIcon::None;
        bool confirmOverwrite = true;  // a save dialog: it asks itself about an existing file
        int defaultButton = 0;         // a message: the button Return chooses
    };
    // Answers are taken in order; when none is left, a message gets its
    // default button and a file dialog is cancelled.
    void AnswerButton(int index) { m_buttons.push_back(index); }
    void AnswerFile(const QString& path, int filterIndex = 1) { m_files.push_back({path, filterIndex}); }

    std::vector<Asked> asked;
    // The texts of the message boxes asked, in order ("caption|text" each
    // withCaption).
    QStringList Messages(bool withCaption = false) const
    {
        QStringList texts;
        for (const Asked& a : asked)
            if (a.kind == QLatin1String("message"))
                texts << (withCaption ? a.caption + QLatin1Char('|') + a.text : a.text);
        return texts;
    }

    int Message(QWidget*, const QString&, const QString&, MsgIcon, const QStringList&) override;
    QString OpenFileName(QWidget*, const QString&, const QString&, const QString&, int*) override;
    QString SaveFileName(QWidget*, const QString&, const QString&, const QString&, int*) override;
    QString FolderName(QWidget*, const QString&, const QString&) override;
    void Notice(QWidget*, const QString&, const QString&, MsgIcon) override;

    // Installs itself for its lifetime.
    ScriptedDialogs() { SetDialogs(this); }
    ~ScriptedDialogs() override { SetDialogs(nullptr); }

private:
    struct FileAnswer { QString path; int filterIndex; };
    QString nextFile(int* filterIndex);
    std::deque<int> m_buttons;
    std::deque<FileAnswer> m_files;
};

}  // namespace tavo
