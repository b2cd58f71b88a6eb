#pragma once

#include "app/shell/storyboards/AppStoryboard.h"
#include "app/shell/storyboards/StoryboardBundle.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace pagemoor {

// The registry of the application's screens: for each place (bundle) and
// group (storyboard), the factories of its scenes keyed by the identifier
// under which they are asked for, which is the controller's class name.
// Each subsystem registers its scenes once at start-up; the shell's own and
// the views kit's are registered on the registry's first use. Main thread.
class StoryboardScenes
{
public:
    using Factory = std::function<QObject *(QObject *parent)>;

    // Adds (or replaces) a scene.
    static void registerScene(AppStoryboard storyboard, const QString &identifier, Factory factory,
                              StoryboardBundle bundle = StoryboardBundle::framework);

    // A class's scene identifier: its class name without the namespace.
    static QString identifierOf(const QMetaObject &type);

    // Adds the scene of `T`, made with `new T(parent)`, under T's class name.
    template<class T>
    static void registerScene(AppStoryboard storyboard,
                              StoryboardBundle bundle = StoryboardBundle::framework)
    {
        registerScene(
            storyboard, identifierOf(T::staticMetaObject),
            [](QObject *parent) -> QObject * { return new T(parent); }, bundle);
    }

    static void removeScene(AppStoryboard storyboard, const QString &identifier,
                            StoryboardBundle bundle = StoryboardBundle::framework);

    // Whether the place holds the group (any scene of it).
    static bool contains(StoryboardBundle bundle, AppStoryboard storyboard);
    // The factory of a scene, or an empty function.
    static Factory scene(StoryboardBundle bundle, AppStoryboard storyboard,
                         const QString &identifier);
    // The identifiers of a group's scenes in one place, sorted.
    static QStringList identifiers(StoryboardBundle bundle, AppStoryboard storyboard);
};

} // namespace pagemoor
