#pragma once

#include <QAction>
#include <QVariant>

#include <optional>

namespace pagemoor {

// The read-aloud menu items' tags: each item of the read-aloud commands
// carries one (property "readAloudMenuTag"), and whoever answers the menu
// (the reader in front, the read-aloud bar, the read-aloud settings, the
// settings window) acts and validates by it. Any other value is no
// read-aloud command.
enum class ReadAloudMenuTag {
    openReadAloud = 0,
    playPause = 1,
    close = 2,
    skipForward = 3,
    skipBack = 4,
    recenter = 5,
    increaseSpeed = 6,
    decreaseSpeed = 7,
    settings = 8,
};

inline constexpr const char *readAloudMenuTagProperty = "readAloudMenuTag";

// Whether the item is a read-aloud menu item (its action is the read-aloud
// menu's), and its tag, of any value.
inline std::optional<int> readAloudMenuItemTag(const QAction *item)
{
    if (!item)
        return std::nullopt;
    const QVariant value = item->property(readAloudMenuTagProperty);
    if (!value.isValid())
        return std::nullopt;
    return value.toInt();
}

inline void setReadAloudMenuTag(QAction *item, int tag)
{
    item->setProperty(readAloudMenuTagProperty, tag);
}

// What answers the read-aloud menu while its window is in front.
class ReadAloudMenuTarget
{
public:
    virtual ~ReadAloudMenuTarget() = default;
    virtual void handleReadAloudMenu(QAction *item) = 0;
    // Titles the item where its state says so; true when it is enabled.
    virtual bool validateReadAloudMenu(QAction *item) = 0;
};

} // namespace pagemoor
