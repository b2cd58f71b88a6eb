#pragma once

#include "app/shell/questions/AlertDescription.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace pagemoor {

// Shows a view model's alert description as a question sheet on the key
// window and hands the chosen button's action back. Descriptions with up to
// two buttons are shown: the first button is the confirming answer, the
// second the cancelling one, whatever their roles say. A sheet ended from
// outside hands back the action of the button with the cancel role, or none:
// never an action the user did not choose. Without buttons the text is shown
// with "OK" and the handler hears at once, with no action. A description
// with three or more buttons is refused (logged); its handler never runs.
class QuestionHandler
{
public:
    template<class Action>
    static void alert(const AlertDescription<Action> &alert,
                      std::function<void(std::optional<Action>)> handler)
    {
        QList<Choice> choices;
        for (const AlertButtonDescription<Action> &button : alert.buttons)
            choices.append(Choice { button.label, button.role });
        showAlert(alert.title, alert.message, choices,
                  [buttons = alert.buttons, handler](std::optional<int> chosen) {
                      if (!handler)
                          return;
                      handler(chosen ? buttons.at(*chosen).action : std::nullopt);
                  });
    }

private:
    struct Choice
    {
        QString label;
        AlertButtonRole role;
    };

    // `chosen` gets the index of the button whose action goes back, or none.
    static void showAlert(const QString &title, const std::optional<QString> &message,
                          const QList<Choice> &choices,
                          std::function<void(std::optional<int>)> chosen);
};

} // namespace pagemoor
