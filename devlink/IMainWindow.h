#pragma once
// What TavoService's main window gives the device link: the series set-up
// and signal-list chunks of a data window, the identification window and
// message boxes. All calls come on the GUI thread.

#include <QByteArray>
#include <QString>

namespace tavo {

class IIdentificationWindow;

class IMainWindow {
public:
    virtual ~IMainWindow() = default;

    virtual bool PrepareSeriesGroup(int windowNumber, const QString& serialNumber) = 0;
    virtual void LoadSignalIds(int windowNumber) = 0;
    // Replaces the window's signal list by up to count further ids of its
    // id table; true when at least one id was taken.
    virtual bool NextSignalListChunk(int windowNumber, int count) = 0;
    virtual void SetSignalList(int windowNumber, const QByteArray& list) = 0;
    virtual void SetupSeries(int windowNumber, bool create) = 0;

    // A new identification window owned by the main window, and its end.
    virtual IIdentificationWindow* CreateIdentificationWindow(int windowNumber) = 0;
    virtual void DestroyIdentificationWindow(IIdentificationWindow* window) = 0;

    virtual void ShowMessage(const QString& text, const QString& caption) = 0;
};

}  // namespace tavo
