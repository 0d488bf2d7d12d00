#pragma once
// The reader window of recorded text files (.xlu): it reports what the
// file's header says, lets the user move series between the temperature
// axis and the increment axis, and fills the active view window's graph.

#include "tavolight/XluFile.h"

#include <QWidget>
#include <array>
#include <memory>

class QIODevice;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace tavolight {

class TfrmMainWindow;
class TmdiSubWindow;

class TfrmFileReader : public QWidget {
    Q_OBJECT
public:
    explicit TfrmFileReader(TfrmMainWindow& frame);
    ~TfrmFileReader() override;

    // The two header lines; 1 when the file can be read, 0 when refused.
    // The window argument is not used: the reader works on the active view
    // window.
    int AnalyseXluFile(QIODevice& file, const QString& name, int window);
    // The data rows of the analysed file into the active view window.
    void ReadXluData(QIODevice& file);
    void ApplyColumnAxes();
    void ShowAxisLists();
    void PrepareXluGraph(int window);
    int ActiveChannelNumber() const;
    void SetLanguageTexts(int language);

    void cmdRightClick();
    void cmdLeftClick();
    void cmdFileReaderOKClick();

    // Per series: its title and whether it is drawn on the left
    // (temperature) axis.
    std::array<QString, kXluMaxSeries> ColumnNames;
    std::array<bool, kXluMaxSeries> LeftAxis;
    bool ReadOk = true;

    QLabel* txtAnalysis = nullptr;
    QPlainTextEdit* memFileInfo = nullptr;
    QLabel* txtProgress = nullptr;
    QProgressBar* proProgress = nullptr;
    QLabel* txtLeftAxis = nullptr;
    QListWidget* lstLeftAxis = nullptr;
    QLabel* txtRightAxis = nullptr;
    QListWidget* lstRightAxis = nullptr;
    QPushButton* cmdRight = nullptr;
    QPushButton* cmdLeft = nullptr;
    QPushButton* cmdFileReaderOK = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TmdiSubWindow* ActiveWindow() const;
    void MoveSelected(QListWidget* from, bool toLeft);
    void StepProgress();

    TfrmMainWindow& m_frame;
    std::unique_ptr<XluReader> m_reader;
    QIODevice* m_readerFile = nullptr;
};

extern TfrmFileReader* frmFileReader;

}  // namespace tavolight
