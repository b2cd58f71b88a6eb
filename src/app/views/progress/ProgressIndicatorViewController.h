#pragma once

#include "app/views/containers/ViewController.h"
#include "app/views/progress/ProgressType.h"

#include <QPointer>
#include <QTimer>

#include <optional>

namespace pagemoor {

class ProgressIndicatorView;

// The application's one busy indicator. A waiting screen gives it an empty
// container, which it fills and sizes for the chosen kind, and switches it
// on and off with animate(). Also a screen-reader progress element labelled
// "Please Wait..." (or the owner's text) while shown.
class ProgressIndicatorViewController : public ViewController
{
    Q_OBJECT

public:
    // Which of the container's sides the indicator may size.
    struct SizeConstraints
    {
        bool width = false;
        bool height = false;
    };

    explicit ProgressIndicatorViewController(QObject *parent = nullptr);

    ProgressIndicatorView *theView();
    QWidget *parentView() const { return m_parentView; }
    ProgressType progressType() const { return m_type; }
    QString toolTip() const { return m_toolTip; }

    // Installs the indicator in `parentView`, configured and hidden. No type
    // means five dots, no maximum means 1.0.
    virtual void setup(QWidget *parentView, std::optional<ProgressType> type = std::nullopt,
                       SizeConstraints constraints = { true, true },
                       std::optional<double> maxValue = std::nullopt);
    // The accessible label; none restores "Please Wait...".
    virtual void setToolTip(const std::optional<QString> &text);
    // true shows and starts the animation unless already showing; false
    // hides and stops everything. Nothing happens before setup().
    virtual void animate(bool on);
    virtual void setVisible(bool visible);
    virtual void startAnimation();

    // The repeating cycle timer (five dots: 2.25 s, three dots: 1 s).
    const QTimer &progressTimer() const { return m_progressTimer; }
    bool isAccessibleProgress() const { return m_accessible; }

signals:
    // A click on the three-dot background.
    void pressed();

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    void configureForProgressType(SizeConstraints constraints);
    void doAnimate();

    QPointer<QWidget> m_parentView;
    ProgressType m_type = ProgressType::FiveDots;
    QTimer m_progressTimer;
    QString m_toolTip;
    bool m_accessible = false;
};

} // namespace pagemoor
