#pragma once
// A small window that asks the user to wait while a recording is read or a
// program is sent.

#include <QWidget>

#include <functional>

class QLabel;

namespace tavo {

// The two recorders lay the window out apart: TavoService's label sits at
// its place in a 212 x 46 window, TavoLight's is centred in a fixed 220 x 80.
enum class WaitLook { Service, Light };

class TfrmWait : public QWidget {
    Q_OBJECT
public:
    // textOnShow, when given, sets the text each time the window is shown
    // (the language in force then); else whoever shows it sets the text.
    explicit TfrmWait(WaitLook look, QWidget* owner = nullptr, std::function<QString()> textOnShow = {});

    QLabel* txtWait = nullptr;

protected:
    // Centred on the owner each time it shows.
    void showEvent(QShowEvent* event) override;

private:
    std::function<QString()> m_textOnShow;
};

}  // namespace tavo
