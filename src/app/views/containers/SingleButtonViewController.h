#pragma once

#include "app/views/containers/ViewController.h"

#include "base/CancellableSet.h"

#include <QImage>
#include <QVariant>

#include <functional>
#include <optional>

namespace pagemoor {

class BasicView;
class ButtonWithImageSpace;

// One row of a popup menu: a button whose action runs on the next turn of
// the event loop with the row's context; Up and Down move to the
// neighbouring rows; gaining the focus calls the focus callback.
class SingleButtonViewController : public ViewController
{
    Q_OBJECT
public:
    explicit SingleButtonViewController(QObject *parent = nullptr);

    BasicView *theView();
    ButtonWithImageSpace *theButton();

    std::function<void(const QVariant &context)> actionMethod;
    std::function<void()> focusMethod;
    QVariant actionContext;

    // Wires the button and the row, replacing earlier wiring; called once the
    // callbacks and the button's look are set.
    virtual void setupSubscriptions();

    // The look every row of a small text menu shares: `width` by `height`,
    // the palette's rest and hover colours, the system font of 13 points on
    // one line, borders of 16 and an optional leading icon. `name` names the
    // row and its button; the tooltip is shown as given.
    void styleAsMenuRow(const char *name, const QString &title, const QString &tooltip,
                        const std::optional<QImage> &icon, int width, int height);

protected:
    QWidget *loadView() override;

private:
    ButtonWithImageSpace *m_button = nullptr;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
