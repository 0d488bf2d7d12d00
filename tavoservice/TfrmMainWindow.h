#pragma once
// TavoService's MDI main window: the recorders' frame with at most two data
// windows at a time, the settings file "002.ini", the installation data,
// the title window and the hooks the recordings use at the program's end.

#include "InstallationData.h"
#include "WindowTables.h"

#include "recording/RecorderFrame.h"

#include <QByteArray>
#include <QStringList>
#include <functional>

namespace tavo {
class TfrmTitleLight;
class TfrmWait;
class TitleInterface;
}

namespace tavoservice {

class TfrmMainWindow : public tavo::RecorderFrame {
    Q_OBJECT
public:
    static constexpr const char* kVersion = "V106.12.11.0";

    // Makes the data window with the given number; may throw when the
    // window cannot be built (it has told the user why).
    using DataWindowFactory = std::function<tavo::RecorderWindow*(TfrmMainWindow& main, int number)>;
    // Loads a chosen recording or package into view window n.
    using FileOpener = std::function<void(TfrmMainWindow& main, const QString& path, int n)>;

    // arguments as the program got them: program, word, launcher folder, version text.
    explicit TfrmMainWindow(const QStringList& arguments, QWidget* parent = nullptr);
    ~TfrmMainWindow() override;

    const QString& VersionBuffer() const { return m_versionBuffer; }
    const InstallationData& Installation() const { return m_installation; }

    void SetLanguageTexts(int language) override;

    void SetDataWindowFactory(DataWindowFactory factory) { m_factory = std::move(factory); }
    void SetFileOpener(FileOpener opener) { m_fileOpener = std::move(opener); }
    // Runs when the main window closes for good, after its data windows
    // (the recordings finish their files there).
    void SetClosingHook(std::function<void()> hook) { m_closingHook = std::move(hook); }
    // Runs as the close of the program begins, before its data windows save
    // a last time (what their last saves have to tell waits for one message).
    void SetEndingHook(std::function<void()> hook) { m_endingHook = std::move(hook); }
    // Runs once the user's close has saved every recording: the failures
    // are told in one message, and the saves tell their own again (the user
    // may keep the program).
    void SetSavesTriedHook(std::function<void()> hook) { m_savesTriedHook = std::move(hook); }

    tavo::TitleInterface* Title() const { return m_title; }

    bool SilentSave = false;
    QByteArray PackageStream;

public slots:
    void actFileOpenExecute();

protected:
    tavo::RecorderWindow* MakeWindow(int n) override;
    // Beside the start ranges: a second window must stay reachable, and with
    // two open the command must be there to say that no third one is.
    void PrepareWindow(int n) override;
    void BeforeCommandWord() override { ShowInstallationProblem(); }
    void ViewCommandWord() override { actFileOpenExecute(); }
    void MenusReset(bool noWindowLeft) override;
    void BeforeClosingWindows() override;
    void TellClosingFailures() override;
    void AfterClosingWindows() override;
    void BringUpForClose(QMdiSubWindow* sub) override;

private:
    void ShowInstallationProblem();

    QString m_versionBuffer;
    InstallationData m_installation;
    DataWindowFactory m_factory;
    FileOpener m_fileOpener;
    std::function<void()> m_closingHook;
    std::function<void()> m_endingHook;
    std::function<void()> m_savesTriedHook;
    tavo::TitleInterface* m_title = nullptr;
    bool m_fileOpening = false;  // the open command runs
};

// The wait window, with its text in the language in force when it shows.
tavo::TfrmWait* NewWaitWindow(QWidget* owner);
extern tavo::TfrmWait* frmWait;
// The welcome window, under its caption in the language in force when it shows.
tavo::TfrmTitleLight* NewTitleWindow(QWidget* owner);
extern tavo::TfrmTitleLight* frmTitleLight;

}  // namespace tavoservice
