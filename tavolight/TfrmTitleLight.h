#pragma once
// The title window: the product picture on a panel, borderless, centred on
// the frame. Only the about command (hidden in this program) shows it.

#include <QWidget>

class QFrame;
class QLabel;

namespace tavolight {

class TfrmMainWindow;

class TfrmTitleLight : public QWidget {
    Q_OBJECT
public:
    // Registers itself with the frame.
    explicit TfrmTitleLight(TfrmMainWindow& frame);

    // The panel's single border (0: none).
    void SetPanelBorder(int width);
    int PanelBorder() const;

    static QPixmap TitlePicture();

    QFrame* TitlePanel = nullptr;
    QLabel* TitleImage = nullptr;
    QLabel* txtTitle1 = nullptr;
    QLabel* txtTitle2 = nullptr;
    QLabel* txtTitle3 = nullptr;
};

extern TfrmTitleLight* frmTitleLight;

}  // namespace tavolight
