#pragma once

#include "app/views/containers/ViewController.h"
#include "base/Reactive.h"

#include <QImage>
#include <QPointer>

#include <functional>
#include <optional>

class QLabel;

namespace pagemoor {

class BasicImageView;
class BasicView;
class BigButton;
class CloseButton;

// The onboarding card a screen shows on a first visit: a round icon, a
// heading, an explanation, one primary button and a close button in the
// corner, on a rounded white card inside a border of the page's colour. The
// card decides nothing: the host fills it, sizes its container from the
// height it publishes and reacts to its events. Main thread only.
class OnBoardingViewController : public ViewController
{
    Q_OBJECT

public:
    explicit OnBoardingViewController(QObject *parent = nullptr);
    ~OnBoardingViewController() override;

    // Fills the card; the host calls it once after loading the view and
    // before subscribing. `toolTip` is the primary button's tooltip and
    // accessible description. Configuring again replaces everything.
    virtual void configure(const QImage &icon, const QString &welcome, const QString &details,
                           const QString &buttonTitle, qreal borderSize, const QString &toolTip);
    // Measures both texts at the labels' current widths and publishes
    // 2 x border + heading + explanation + 80 in `calculatedHeight`.
    virtual void updateCalculatedHeight();

    // Each press of the close button.
    base::PassthroughSubject<base::Unit> closePressed;
    // Presses of the primary button, at least 0.3 s apart (a quicker one is dropped).
    base::PassthroughSubject<base::Unit> buttonPressed;
    // Keyboard focus entering (true) or leaving (false) either button.
    base::PassthroughSubject<bool> focusChange;
    // The height the card needs; none until first measured.
    base::CurrentValueSubject<std::optional<qreal>> calculatedHeight { std::nullopt };

    // The time in milliseconds the primary button's presses are spaced by
    // (a monotonic clock unless replaced).
    std::function<qint64()> clock;

    qreal borderSize() const { return m_borderSize; }
    QString buttonTitle() const { return m_buttonTitle; }
    BasicView *innerView() const;
    CloseButton *closeButton() const;
    BigButton *faqButton() const;
    BasicImageView *homeIconView() const;
    QLabel *welcomeLabel() const;
    QLabel *detailsLabel() const;

    // The card's own icons by asset name ("home_icon", "book_icon_new",
    // "heart_icon"), one-colour shapes to be tinted; a null image for any other.
    static QImage icon(const QString &assetName);
    // The circle and tint the icon is drawn with in the current appearance.
    static QColor iconCircleColor();
    static QColor iconTintColor();

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    virtual void bindControls();
    // Called each time the card's view is shown.
    virtual void viewDidAppear();

private:
    void drawIconImage();
    void applyColors();
    void styleButtons();
    static qreal textHeight(const QLabel *label);

    QPointer<BasicView> m_view;
    QPointer<BasicView> m_innerView;
    QPointer<CloseButton> m_closeButton;
    QPointer<BasicImageView> m_homeIconView;
    QPointer<BigButton> m_faqButton;
    QPointer<QLabel> m_welcomeLabel;
    QPointer<QLabel> m_detailsLabel;
    QString m_buttonTitle;
    QString m_toolTip;
    qreal m_borderSize = 0;
    QImage m_icon;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
