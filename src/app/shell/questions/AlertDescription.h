#pragma once

#include "app/shell/questions/AlertButtonRole.h"

#include <QList>
#include <QString>

#include <optional>

namespace pagemoor {

// One button of an alert: what it says, what it means and the action it
// hands back when chosen (none for a button that only closes).
template<class Action> struct AlertButtonDescription
{
    QString id;
    QString label;
    AlertButtonRole role = AlertButtonRole::none;
    std::optional<Action> action;
};

// An alert a view model wants shown: a title, an optional message and its
// buttons in order. QuestionHandler::alert() shows it.
template<class Action> struct AlertDescription
{
    QString title;
    std::optional<QString> message;
    QList<AlertButtonDescription<Action>> buttons;
};

} // namespace pagemoor
