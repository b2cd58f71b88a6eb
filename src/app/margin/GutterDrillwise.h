// What the margin asks of a window's practice questions: whether their
// buttons show, the sets it shows and has in view, opening a set, and the
// card it shows beside a set's button when expanded.
#pragma once

#include "app/views/containers/ViewController.h"

#include "tessellor/bookview/QNContentPointOfInterestSet.h"

#include <functional>

namespace pagemoor {

// A set's card in the expanded margin.
class GutterDrillwiseItem : public ViewController
{
    Q_OBJECT
public:
    using ViewController::ViewController;
    // Shows the set; `action` opens it, `focus` runs as the keyboard moves onto the card.
    virtual void configure(tessellor::QNDrillwiseEnrichmentToken token,
                           std::function<void(tessellor::QNDrillwiseEnrichmentToken)> action,
                           std::function<void()> focus) = 0;
    // Shows the set's status again; the button's title.
    virtual QString updateStatus(tessellor::QNDrillwiseEnrichmentToken token) = 0;
    virtual double cardHeight(double width) = 0;
    virtual QWidget *focusView() = 0;
    bool inUse = false;
};

// A card of the margin's card area (the practice questions' help card).
class GutterCard : public ViewController
{
    Q_OBJECT
public:
    using ViewController::ViewController;
    // Sizes the card's content for a card area of `width`.
    virtual void fitContent(double width) = 0;
    // Where the keyboard's ring stands while the card area has the keyboard.
    virtual QWidget *focusRingView() = 0;
    // The card area's key was pressed in the expanded margin: the card closes.
    virtual void pressClose() = 0;
};

class GutterDrillwise
{
public:
    virtual ~GutterDrillwise() = default;
    // The sets' buttons show (the book has questions and they are switched on).
    virtual bool drillwiseShown() const = 0;
    // The sets the margin has buttons for, top to bottom.
    virtual void updateGutterTokens(const QList<tessellor::QNDrillwiseEnrichmentToken> &tokens) = 0;
    // The sets whose buttons are in view, top to bottom.
    virtual void showNudgeIfNeeded(const QList<tessellor::QNContentPoiDrillwise> &points) = 0;
    virtual void openQuestion(tessellor::QNDrillwiseEnrichmentToken token) = 0;
    virtual GutterDrillwiseItem *makeItem(QWidget *parent) = 0;
    // The spoken label and the status of a set, for its button.
    virtual QString accessibilityLabel(tessellor::QNDrillwiseEnrichmentToken token) const = 0;
};

} // namespace pagemoor
