#pragma once

#include "app/shell/storyboards/AppStoryboard.h"
#include "app/shell/storyboards/StoryboardBundle.h"

#include <QMetaObject>
#include <QObject>
#include <QString>

namespace pagemoor {

// One group of screens, loaded by its case (never by a free-text name), from
// which controllers are made by class name:
//
//   Storyboard common(AppStoryboard::Common);
//   auto *panel = common.instantiateViewController<PopupPanelViewController>();
//
// Loading looks for the group among the scenes the libraries register, then
// among the program's own, then in the default place, and logs each
// fallback. A controller that cannot be made is the "Fatal Error" path: the
// application shows the alert and ends, so callers never get null. Owners
// load each group once and keep it. Main thread.
class Storyboard
{
public:
    explicit Storyboard(AppStoryboard storyboard);

    AppStoryboard storyboard() const { return m_storyboard; }
    QString name() const { return storyboardName(m_storyboard); }
    StoryboardBundle bundle() const { return m_bundle; }

    // A new controller of class `T` (or of a subclass), made from the scene
    // whose identifier is T's class name. Its view is not loaded.
    template<class T> T *instantiateViewController(QObject *parent = nullptr) const
    {
        return static_cast<T *>(instantiate(T::staticMetaObject, parent));
    }

    // The controller of the scene `identifier`; raises AppException
    // (AppException::invalidArgument) when the group has no such scene.
    QObject *instantiateController(const QString &identifier, QObject *parent = nullptr) const;

private:
    QObject *instantiate(const QMetaObject &type, QObject *parent) const;

    AppStoryboard m_storyboard;
    StoryboardBundle m_bundle = StoryboardBundle::framework;
};

} // namespace pagemoor
