/*
 * Keeps the scene factories in one process-wide map from (bundle, storyboard) to a hash of
 * identifiers. Every access goes through registry(), which adds the shell's scenes first, and
 * lookups use find() so that asking for an absent group does not create it.
 */
#include "app/shell/storyboards/StoryboardScenes.h"

#include "app/config/clients/MainThread.h"
#include "app/shell/storyboards/ShellScenes.h"

#include <QHash>

#include <map>
#include <tuple>

namespace pagemoor {

namespace {

using Key = std::tuple<int, int>; // bundle, storyboard
using Registry = std::map<Key, QHash<QString, StoryboardScenes::Factory>>;

Registry &registry()
{
    static Registry scenes;
    static bool seeded = false;
    if (!seeded) {
        // Set before the call, because registerScenes() comes back into this function through
        // registerScene(); with the flag still false it would recurse without end.
        seeded = true;
        ShellScenes::registerScenes();
    }
    return scenes;
}

Key keyOf(StoryboardBundle bundle, AppStoryboard storyboard)
{
    return { int(bundle), int(storyboard) };
}

} // namespace

void StoryboardScenes::registerScene(AppStoryboard storyboard, const QString &identifier,
                                     Factory factory, StoryboardBundle bundle)
{
    assertMainThread("StoryboardScenes::registerScene");
    if (!factory || identifier.isEmpty())
        return;
    // The shell's scenes are seeded before this insert, so a subsystem that reuses one of their
    // identifiers in the same group and bundle replaces that factory.
    registry()[keyOf(bundle, storyboard)].insert(identifier, std::move(factory));
}

void StoryboardScenes::removeScene(AppStoryboard storyboard, const QString &identifier,
                                   StoryboardBundle bundle)
{
    assertMainThread("StoryboardScenes::removeScene");
    auto &scenes = registry();
    const auto it = scenes.find(keyOf(bundle, storyboard));
    if (it == scenes.end())
        return;
    it->second.remove(identifier);
    // Dropping an emptied group keeps the map free of groups without scenes.
    if (it->second.isEmpty())
        scenes.erase(it);
}

bool StoryboardScenes::contains(StoryboardBundle bundle, AppStoryboard storyboard)
{
    const auto &scenes = registry();
    const auto it = scenes.find(keyOf(bundle, storyboard));
    return it != scenes.end() && !it->second.isEmpty();
}

StoryboardScenes::Factory StoryboardScenes::scene(StoryboardBundle bundle, AppStoryboard storyboard,
                                                  const QString &identifier)
{
    const auto &scenes = registry();
    const auto it = scenes.find(keyOf(bundle, storyboard));
    // An unknown identifier gives an empty Factory too, so callers test one result for both
    // misses.
    return it == scenes.end() ? Factory() : it->second.value(identifier);
}

QStringList StoryboardScenes::identifiers(StoryboardBundle bundle, AppStoryboard storyboard)
{
    const auto &scenes = registry();
    const auto it = scenes.find(keyOf(bundle, storyboard));
    QStringList names = it == scenes.end() ? QStringList() : QStringList(it->second.keys());
    names.sort();
    return names;
}

QString StoryboardScenes::identifierOf(const QMetaObject &type)
{
    const QString name = QString::fromLatin1(type.className());
    // "pagemoor::StackViewController" has its last colon at 9, so the name starts at 10; without a
    // colon, -1 + 1 = 0 keeps it whole.
    return name.mid(name.lastIndexOf(u':') + 1);
}

} // namespace pagemoor
