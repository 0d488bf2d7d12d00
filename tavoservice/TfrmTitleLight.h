#pragma once
// The welcome window: one picture under the caption "Welcome to".

#include "TitleInterface.h"

#include <QWidget>

class QLabel;

namespace tavoservice {

class CLanguage;

class TfrmTitleLight : public QWidget, public TitleInterface {
    Q_OBJECT
public:
    explicit TfrmTitleLight(QWidget* owner = nullptr);

    void ShowTitle() override;
    void CloseTitle() override;

    static QPixmap WelcomePicture();

private:
    QLabel* Image1 = nullptr;
    CLanguage* m_language = nullptr;
};

extern TfrmTitleLight* frmTitleLight;

}  // namespace tavoservice
