#pragma once
// The title window: the product picture. TavoService shows it as a window
// under the caption "Welcome to"; TavoLight's is a borderless panel centred
// on the frame, whose border the about command draws.

#include "recording/TitleInterface.h"

#include <QWidget>

#include <functional>

class QFrame;
class QLabel;

namespace tavo {

enum class TitleLook { Service, Light };

class TfrmTitleLight : public QWidget, public TitleInterface {
    Q_OBJECT
public:
    // captionOnShow, when given, sets the caption each time the window is
    // shown (the language in force then).
    explicit TfrmTitleLight(TitleLook look, QWidget* owner = nullptr, std::function<QString()> captionOnShow = {});

    // TavoLight's title is centred on its owner.
    void ShowTitle() override;
    void CloseTitle() override;

    // The panel's single border (0: none).
    void SetPanelBorder(int width);
    int PanelBorder() const;

    // The product picture of each look.
    static QPixmap Picture(TitleLook look);

    QFrame* TitlePanel = nullptr;
    QLabel* TitleImage = nullptr;
    // The panel's text fields belong to other editions' titles (TavoLight).
    QLabel* txtTitle1 = nullptr;
    QLabel* txtTitle2 = nullptr;
    QLabel* txtTitle3 = nullptr;

private:
    const TitleLook m_look;
    std::function<QString()> m_captionOnShow;
};

}  // namespace tavo
