#pragma once

class QQmlEngine;

namespace pagemoor {

// Makes the QML forms of help and onboarding (OnBoardingView) available in
// the module Pagemoor.Help, with the controls kit they are built from.
// Safe to call repeatedly.
void installHelpQml(QQmlEngine *engine);

} // namespace pagemoor
