/*
 * Picks the place a group of screens is loaded from and makes controllers from its scenes. The
 * constructor settles the bundle once and later requests look only there, so a scene registered in
 * another bundle is not found even when this one lacks it. instantiateController() reports a
 * missing scene by throwing, while instantiate(), which serves the typed template, turns a throw
 * or a wrong class into the fatal error alert.
 */
#include "app/shell/storyboards/Storyboard.h"

#include "app/config/clients/MainThread.h"
#include "app/config/logging/FatalError.h"
#include "app/config/logging/LogFunction.h"
#include "app/shell/errors/AppException.h"
#include "app/shell/errors/ExceptionWrapper.h"
#include "app/shell/storyboards/StoryboardScenes.h"

#include <QCoreApplication>

namespace pagemoor {

namespace {

// Storyboard is not a QObject and inherits no tr(), so this one supplies the fixed translation
// context "Storyboard".
QString tr(const char *text)
{
    return QCoreApplication::translate("Storyboard", text);
}

// A trial load: the group is there when the place holds any of its scenes.
bool tryLoad(StoryboardBundle bundle, AppStoryboard storyboard)
{
    ExceptionError ignored;
    bool found = false;
    // A missing group's exception stops at the wrapper, which then returns false; its text is
    // dropped because the constructor logs each failed attempt itself.
    const bool returned = ExceptionWrapper::catchException(
        [&] {
            if (!StoryboardScenes::contains(bundle, storyboard))
                throw AppException(QString::fromLatin1(AppException::invalidArgument),
                                   QStringLiteral("Could not find a storyboard named '%1'")
                                       .arg(storyboardName(storyboard)));
            found = true;
        },
        ignored);
    return returned && found;
}

} // namespace

// The choice depends on what is registered at this moment, so a group's scenes have to be
// registered before it is loaded. A group with scenes only in main fails the framework attempt, is
// logged, and gets m_bundle = main.
Storyboard::Storyboard(AppStoryboard storyboard) : m_storyboard(storyboard)
{
    const QString name = storyboardName(storyboard);
    if (tryLoad(StoryboardBundle::framework, storyboard)) {
        m_bundle = StoryboardBundle::framework;
        return;
    }
    PM_LOG(QStringLiteral("⚠️ Failed to load storyboard '") + name
           + QStringLiteral("' from framework bundle"));
    if (tryLoad(StoryboardBundle::main, storyboard)) {
        m_bundle = StoryboardBundle::main;
        PM_LOG(QStringLiteral("⚠️ Using main bundle as fallback for storyboard '") + name
               + QStringLiteral("'"));
        return;
    }
    PM_LOG(QStringLiteral("⚠️ Failed to load storyboard '") + name
           + QStringLiteral("' from main bundle"));
    if (tryLoad(StoryboardBundle::defaultBundle, storyboard)) {
        m_bundle = StoryboardBundle::defaultBundle;
        PM_LOG(QStringLiteral("⚠️ Using default bundle (nil) as fallback for storyboard '")
               + name + QStringLiteral("'"));
        return;
    }
    PM_LOG(QStringLiteral("⚠️ All storyboard load attempts failed for '") + name
           + QStringLiteral("'. Using framework bundle (may crash)."));
    // An empty group: every controller asked of it takes the fatal-error path.
    m_bundle = StoryboardBundle::framework;
}

QObject *Storyboard::instantiateController(const QString &identifier, QObject *parent) const
{
    const StoryboardScenes::Factory factory
        = StoryboardScenes::scene(m_bundle, m_storyboard, identifier);
    if (!factory) {
        throw AppException(
            QString::fromLatin1(AppException::invalidArgument),
            QStringLiteral("Storyboard (%1) doesn't contain a view controller with identifier '%2'")
                .arg(name(), identifier));
    }
    return factory(parent);
}

QObject *Storyboard::instantiate(const QMetaObject &type, QObject *parent) const
{
    const QString identifier = StoryboardScenes::identifierOf(type);
    QObject *controller = nullptr;
    ExceptionError error;
    const bool returned = ExceptionWrapper::catchException(
        [&] {
            assertMainThread("Storyboard::instantiateViewController");
            QObject *made = instantiateController(identifier, parent);
            // The template casts the result to T with an unchecked static_cast, so the class is
            // verified here; a factory registered by hand under T's identifier could make
            // something else or return null.
            if (made && type.cast(made)) {
                controller = made;
            } else {
                delete made;
            }
        },
        error);
    if (returned && controller)
        return controller;
    // A null or wrong-class result comes here with returned true, and there is no exception text
    // to log.
    if (!returned) {
        PM_LOG(QStringLiteral("⚠️ Failed to instantiate view controller '") + identifier
               + QStringLiteral("': ") + error.localizedDescription());
    }
    // No return statement follows, so this call must not come back; that is why callers need no
    // null check.
    presentFatalError(
        tr("Fatal Error"),
        tr("Couldn't instantiate view controller with identifier %1").arg(identifier));
}

} // namespace pagemoor
