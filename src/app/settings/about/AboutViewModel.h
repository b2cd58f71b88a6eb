#pragma once

#include "app/settings/about/AboutItem.h"
#include "app/views/support/CombineViewModel.h"
#include "app/views/support/IndexPath.h"
#include "base/Reactive.h"

#include <QList>

#include <optional>

namespace pagemoor {

// The About window's model: its four links, and which one the person chose.
// A press sets `tableItemSelected` (section 1, the link's position); the
// model turns it into the option to open in `aboutItemSelected`, published
// on every press, also of the same link again. GUI thread only.
class AboutViewModel : public CombineViewModel
{
    Q_OBJECT

public:
    explicit AboutViewModel(QObject *parent = nullptr);
    ~AboutViewModel() override;

    const QList<AboutItem> &aboutItems() const { return m_aboutItems; }

    base::Published<std::optional<AboutOptions>> aboutItemSelected { std::nullopt };
    base::Published<std::optional<IndexPath>> tableItemSelected { std::nullopt };

    // Positions 0 to 3 choose their option; any other is ignored.
    virtual void selectItem(int item);

private:
    QList<AboutItem> m_aboutItems;
};

} // namespace pagemoor
