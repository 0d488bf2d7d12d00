#pragma once
// The small interface behind which the title window is kept.

namespace tavo {

class TitleInterface {
public:
    virtual ~TitleInterface() = default;
    // Shown (not modal), under its caption in the current language where
    // it has one.
    virtual void ShowTitle() = 0;
    virtual void CloseTitle() = 0;
};

}  // namespace tavo
