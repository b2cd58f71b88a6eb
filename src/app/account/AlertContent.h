#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace pagemoor {

namespace account {
// What an alert's button means beside its label.
enum class AlertButtonRole { cancel = 0, destructive = 1 };
} // namespace account

// One button of an alert: its label, its role (none for a plain button) and
// the action it hands back when chosen (none only dismisses).
template<class Action> struct AlertButton
{
    QString label;
    std::optional<account::AlertButtonRole> role;
    std::optional<Action> action;
};

// One alert a view model wants shown: a title, an optional message and its
// buttons in order. No buttons leaves the dismiss button to the presenter.
template<class Action> struct AlertContent
{
    QString title;
    std::optional<QString> message;
    QList<AlertButton<Action>> buttons;
};

} // namespace pagemoor
