#pragma once

#include "app/views/accessibility/RotorItemGroup.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

namespace pagemoor {

// The library window's screen-reader navigation lists ("rotors"): headings,
// text fields, links, buttons and landmarks. Screens register their views in
// layers; a panel opening over the window pushes a layer so that, while it
// is open, the lists walk only its views. Searches answer the next or
// previous matching item. A person opens the lists with RotorPopup.
class RotorHandler : public QObject
{
    Q_OBJECT

public:
    enum class Kind { heading, textField, link, custom, landmark };
    enum class Direction { next, previous };

    struct Rotor {
        Kind kind = Kind::heading;
        QString label; // the custom rotor's label; empty for the others
    };
    struct SearchParameters {
        Direction direction = Direction::next;
        QString filterString;
        // The target element of the current item, if any.
        QObject *currentItemTarget = nullptr;
    };
    struct ItemResult {
        QObject *targetElement = nullptr; // what focus moves to (may be null)
        QWidget *item = nullptr; // the registered view found
    };

    // The custom rotor's label.
    static QString buttonsLabel();

    explicit RotorHandler(QObject *parent = nullptr);
    ~RotorHandler() override;

    // Drops layers down to one (emptied) or pushes a first one; with a
    // window, installs the five rotors for it and the popup that presents
    // them (RotorPopup, Ctrl+Alt+U).
    void setupRotors(QWidget *window);
    void pushRotorItemGroup();
    // Drops layers from the top until at most one is left.
    void popRotorItemsToRoot();

    void removeAllItems();
    void addHeadingItem(QWidget *view);
    void addItem(QWidget *view);

    std::optional<ItemResult> rotorResult(const Rotor &rotor, const SearchParameters &parameters) const;

    const std::vector<Rotor> &customRotors() const { return m_rotors; }
    QWidget *window() const { return m_window; }
    int layerCount() const { return int(m_stack.size()); }
    RotorItemGroup *topLayer() const { return m_stack.empty() ? nullptr : m_stack.back().get(); }
    // The registered views a rotor lists, filtered, in order.
    QList<QWidget *> items(const Rotor &rotor, const QString &filter) const;
    static QString labelOf(QWidget *view);

private:
    QList<QWidget *> search(const Rotor &rotor, const QString &filter, int *listKind) const;

    std::vector<std::unique_ptr<RotorItemGroup>> m_stack;
    std::vector<Rotor> m_rotors;
    QPointer<QWidget> m_window;
};

} // namespace pagemoor
