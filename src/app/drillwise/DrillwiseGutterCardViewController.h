// The one-time help card of practice questions in the card area of the
// margin: the "POWER FEATURE" badge, a heading and three hints. Closing it
// while the questions are shown records that it was seen for the book.
#pragma once

#include "app/margin/GutterDrillwise.h"

#include "base/CancellableSet.h"

#include <QLabel>
#include <QPointer>

namespace pagemoor {

class CloseButton;
class DrillwiseCoordinator;

// GUI thread only.
class DrillwiseGutterCardViewController : public GutterCard
{
    Q_OBJECT
public:
    using GutterCard::GutterCard;

    QPointer<DrillwiseCoordinator> drillwiseCoordinator;

    void bindUI();
    // Sizes the texts for a card of `width`: each wraps at its own width.
    void fitContent(double width) override;
    QWidget *focusRingView() override;
    void pressClose() override;

    CloseButton *closeButton() const { return m_closeButton; }
    QLabel *headerTextField() const { return m_header; }
    QLabel *descriptionTextField() const { return m_description; }
    QList<QLabel *> hintTextFields() const { return { m_hint1, m_hint2, m_hint3 }; }

    // The widths a card of `width` gives its header, heading and each hint.
    static constexpr double headerInset = 77;
    static constexpr double headingInset = 106;
    static constexpr double hintInset = 68;

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    QPointer<QWidget> m_innerBox;
    QPointer<QLabel> m_header;
    QPointer<CloseButton> m_closeButton;
    QPointer<QLabel> m_description;
    QPointer<QLabel> m_hint1;
    QPointer<QLabel> m_hint2;
    QPointer<QLabel> m_hint3;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
