#pragma once
// The small interface behind which the title window is kept.

namespace tavoservice {

class TitleInterface {
public:
    virtual ~TitleInterface() = default;
    // Caption text CaptionWelcome in the current language, then shown (not modal).
    virtual void ShowTitle() = 0;
    virtual void CloseTitle() = 0;
};

}  // namespace tavoservice
