#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace pagemoor {

// Telling the user something in a one-button sheet ("OK") on `parentWindow`
// (else the key document window), through the question sheet; neither gives
// an answer back, and both return at once (except on the question sheet's
// alert road, which waits for "OK").

// An error. An error without a description is logged and shown with a
// generic text, so that no failure goes unseen; an empty description is
// shown as it is.
void presentError(QWidget *parentWindow, const QString &title,
                  const std::optional<QString> &description);

// An informational alert. Without a text nothing is shown.
void presentAlert(QWidget *parentWindow, const QString &title,
                  const std::optional<QString> &description);

} // namespace pagemoor
