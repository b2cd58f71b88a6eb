#pragma once

#include <QObject>
#include <QString>

namespace pagemoor {

// The texts of help and onboarding stored under symbolic keys
// ("sideload_instruction_text", "ai_voice_onboarding_title"): the
// translation when the application has one, else the English wording. QML
// reaches them as HelpTexts.text(key) in Pagemoor.Help.
class HelpTexts : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The text of `key`; a key it does not know is given back as it is.
    Q_INVOKABLE static QString text(const QString &key);
};

} // namespace pagemoor
