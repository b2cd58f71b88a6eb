#pragma once

#include "app/views/containers/ViewController.h"

#include "base/CancellableSet.h"

#include <QPointer>

class QLabel;

namespace pagemoor {

class BasicBox;
class ReadAloudReader;
class ReadAloudSlider;

// The Speed tab of the read-aloud settings: a title, the reading-speed
// slider (0.5 to 4 times, its track a little longer) with five tick marks,
// "Slower" and "Faster" at its ends, a line and a study tip. The slider sets
// the book's reading speed, and a speed changed elsewhere (the menu) moves
// it. GUI thread only.
class SpeedViewController : public ViewController
{
    Q_OBJECT

public:
    explicit SpeedViewController(QObject *parent = nullptr);
    ~SpeedViewController() override;

    // The served book's reader (weakly): the slider is set up and bound to
    // its read-aloud model; nothing more without one.
    void configure(ReadAloudReader *reader);
    void bindReadingSpeed();
    void sliderChanged();
    // The height the tab needs at `width`; sets the tip's height too.
    int requiredHeight(int width);
    void viewDidDisappear();

    ReadAloudSlider *readingSpeedSlider() const { return m_slider; }
    QLabel *tipTextField() const { return m_tipTextField; }
    int tipTextFieldHeight() const { return m_tipHeight; }
    QPointer<ReadAloudReader> reader;

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    void applyLook();
    double sliderSpace(double speed) const;
    void layOut(int width);

    QPointer<QWidget> m_theView;
    QLabel *m_speedTitleLabel = nullptr;
    ReadAloudSlider *m_slider = nullptr;
    QList<BasicBox *> m_tickLines;
    QList<QLabel *> m_tickLabels;
    QLabel *m_slowerLabel = nullptr;
    QLabel *m_fasterLabel = nullptr;
    BasicBox *m_dividingLine = nullptr;
    QLabel *m_tipImageView = nullptr;
    QLabel *m_tipTextField = nullptr;
    int m_tipHeight = 38;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
