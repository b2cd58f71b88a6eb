#pragma once

#include <QObject>
#include <QPointer>

namespace pagemoor {

class ReadAloudMenuTarget;
class ReadAloudPreferencesViewController;
class TTSControlViewController;

// The application's one read-aloud bar window and one read-aloud settings
// window: made on first need, found again, placed over the window they
// serve, floating above the other windows, never tabbed, and forgotten when
// they close. Closing the bar's window turns read aloud off for its book
// and closes the settings; closing the settings gives the bar its controls
// back. The composition root makes one and hands it to the reader windows.
// GUI thread only.
class ReadAloudWindows : public QObject
{
    Q_OBJECT

public:
    explicit ReadAloudWindows(QObject *parent = nullptr);
    ~ReadAloudWindows() override;

    // The open bar, if any; with `bringToFront` its window comes forward and
    // its play/pause button takes the keyboard.
    TTSControlViewController *existingTTSControlViewController(bool bringToFront);
    // The open bar brought forward, or a new one, its top 80 points below the
    // top of `parentWindow` (else of the active window), centred on it.
    TTSControlViewController *openTTSControlWindow(QWidget *parentWindow);
    ReadAloudPreferencesViewController *existingReadAloudPreferencesViewController();
    // The open settings window brought forward, or a new one, its top 24
    // points below the top of `parentWindow`, centred on it, kept on screen.
    ReadAloudPreferencesViewController *openReadAloudPreferencesWindow(QWidget *parentWindow);

    QWidget *ttsControlWindow() const { return m_barWindow; }
    QWidget *preferencesWindow() const { return m_preferencesWindow; }
    // What answers the read-aloud menu while `window` is in front: the bar
    // or the settings window, else none.
    ReadAloudMenuTarget *menuTargetOf(const QWidget *window) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void windowWillClose(QWidget *window);
    static QWidget *referenceWindow(QWidget *parentWindow);

    QPointer<QWidget> m_barWindow;
    QPointer<TTSControlViewController> m_bar;
    QPointer<QWidget> m_preferencesWindow;
    QPointer<ReadAloudPreferencesViewController> m_preferences;
};

} // namespace pagemoor
