/*
 * Keeps a stack of view groups and answers which registered view comes next or previous in a
 * navigation list. Views are added to the top layer, and searches read that layer alone, so a
 * pushed layer hides those below until it is popped. Both items() and rotorResult() go through
 * search(), which picks the list for the rotor, determines what its items have in common and
 * applies the filter. rotorResult() then finds the current item in the filtered list and steps one
 * place from it.
 */
#include "app/views/accessibility/RotorHandler.h"

#include "app/style/RotorItemProtocol.h"
#include "app/views/accessibility/RotorPopup.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

namespace pagemoor {

namespace {

// How a list is searched: by the most specific kind all its items share.
enum class ListKind { headingFields, textFields, searchFields, buttons, imageViews, plainTextFields, views };

bool isPlainTextField(const QObject *object)
{
    return qobject_cast<const QLineEdit *>(object) || qobject_cast<const QLabel *>(object);
}

// The tests run in order and the first one that every item passes decides, so a single item of
// another class moves the whole list to a later kind: one BasicButton among BasicTextField items
// gives views. An empty list would pass the first test, because std::all_of is true for it;
// search() returns before that can happen.
ListKind listKindOf(const QList<QWidget *> &items)
{
    auto all = [&](auto predicate) { return std::all_of(items.cbegin(), items.cend(), predicate); };
    if (all([](QWidget *w) { return isKindOfClassNamed(w, "HeaderTextField"); }))
        return ListKind::headingFields;
    if (all([](QWidget *w) { return isKindOfClassNamed(w, "BasicTextField"); }))
        return ListKind::textFields;
    if (all([](QWidget *w) { return isKindOfClassNamed(w, "BasicSearchField"); }))
        return ListKind::searchFields;
    if (all([](QWidget *w) { return isKindOfClassNamed(w, "BasicButton"); }))
        return ListKind::buttons;
    if (all([](QWidget *w) { return isKindOfClassNamed(w, "BasicImageView"); }))
        return ListKind::imageViews;
    if (all([](QWidget *w) { return isPlainTextField(w); }))
        return ListKind::plainTextFields;
    return ListKind::views;
}

bool isControlKind(ListKind kind)
{
    return kind == ListKind::textFields || kind == ListKind::searchFields || kind == ListKind::buttons
           || kind == ListKind::imageViews;
}

// Views that stand for themselves when a list of plain views is searched.
bool isLandmarkLike(const QObject *object)
{
    return object
           && (isKindOfClassNamed(object, "BasicScrollView") || isKindOfClassNamed(object, "BasicBox")
               || isKindOfClassNamed(object, "BasicTableView")
               || isKindOfClassNamed(object, "QNCollectionView") || isPlainTextField(object));
}

// The element focus moves to for controls and heading fields.
QObject *cellOf(QWidget *item)
{
    if (auto *adopter = dynamic_cast<RotorItemProtocol *>(item))
        return adopter->rotorTargetElement();
    return item;
}

std::optional<int> headingLevelFilter(const QString &filter)
{
    // The whole filter must be an integer: "2" and "+2" give 2, while "2a" gives no level. A
    // number too large for int fails in toInt and gives none either.
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    if (!integer.match(filter).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int value = filter.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

QString RotorHandler::buttonsLabel()
{
    return QCoreApplication::translate("RotorHandler", "Buttons");
}

RotorHandler::RotorHandler(QObject *parent)
    : QObject(parent)
{
}

RotorHandler::~RotorHandler() = default;

void RotorHandler::popRotorItemsToRoot()
{
    while (m_stack.size() > 1)
        m_stack.pop_back();
}

void RotorHandler::setupRotors(QWidget *window)
{
    popRotorItemsToRoot();
    if (m_stack.size() == 1)
        m_stack.back()->removeAllItems();
    else
        pushRotorItemGroup();
    // Without a window the layers have already been reset, but the rotors and window of an earlier
    // call stay in place.
    if (!window)
        return;
    m_window = window;
    // RotorPopup builds its tabs in this order and uses the tab index to look up the rotor here.
    m_rotors = {{Kind::heading, {}}, {Kind::textField, {}}, {Kind::link, {}}, {Kind::custom, buttonsLabel()},
                {Kind::landmark, {}}};
    // The window presents its lists to a person through the popup.
    RotorPopup::install(this, window);
}

void RotorHandler::pushRotorItemGroup()
{
    m_stack.push_back(std::make_unique<RotorItemGroup>());
}

void RotorHandler::removeAllItems()
{
    // With no layer on the stack this and the add methods do nothing, so views registered before
    // the first setupRotors() or pushRotorItemGroup() are not kept.
    if (RotorItemGroup *top = topLayer())
        top->removeAllItems();
}

void RotorHandler::addHeadingItem(QWidget *view)
{
    if (RotorItemGroup *top = topLayer())
        top->addHeadingItem(view);
}

void RotorHandler::addItem(QWidget *view)
{
    if (RotorItemGroup *top = topLayer())
        top->addItem(view);
}

QString RotorHandler::labelOf(QWidget *view)
{
    if (!view)
        return {};
    // A label the view supplies itself takes precedence over its text, and the accessible name is
    // the last resort.
    if (auto *adopter = dynamic_cast<RotorItemProtocol *>(view))
        return adopter->rotorLabel();
    if (isKindOfClassNamed(view, "HeaderTextField") || isPlainTextField(view))
        return view->property("text").toString();
    return view->accessibleName();
}

QList<QWidget *> RotorHandler::items(const Rotor &rotor, const QString &filter) const
{
    return search(rotor, filter, nullptr);
}

QList<QWidget *> RotorHandler::search(const Rotor &rotor, const QString &filter, int *listKind) const
{
    const RotorItemGroup *top = topLayer();
    if (!top)
        return {};
    QList<QWidget *> list;
    switch (rotor.kind) {
    case Kind::heading: list = top->headingItems(); break;
    case Kind::textField: list = top->textFieldItems(); break;
    case Kind::link: list = top->linkItems(); break;
    case Kind::landmark: list = top->groupItems(); break;
    case Kind::custom:
        // The custom rotor is recognised by its translated label, so callers must take that label
        // from buttonsLabel(); any other text finds nothing.
        if (rotor.label != buttonsLabel())
            return {};
        list = top->buttonItems();
        break;
    }
    if (list.isEmpty())
        return {};
    // The kind comes from the unfiltered list, so typing a filter doesn't change how the current
    // item is recognised in rotorResult().
    const ListKind kind = listKindOf(list);
    if (listKind)
        *listKind = int(kind);
    const QString needle = filter.toLower();
    const std::optional<int> level = kind == ListKind::headingFields ? headingLevelFilter(filter) : std::nullopt;
    QList<QWidget *> kept;
    for (QWidget *item : list) {
        QString label;
        if (kind == ListKind::headingFields) {
            label = item->property("text").toString();
        } else if (auto *adopter = dynamic_cast<RotorItemProtocol *>(item)) {
            label = adopter->rotorLabel();
        } else {
            continue; // not listable without a label of its own
        }
        // A plain substring test: the filter is the person's text, never a pattern.
        bool matches = needle.isEmpty() || label.toLower().contains(needle);
        // A number also selects headings by level. The filter "2" keeps "Chapter 2" whatever its
        // level, and "Introduction" if its level is 2.
        if (!matches && level && item->property("headingLevel").toInt() == *level)
            matches = true;
        if (matches)
            kept.append(item);
    }
    return kept;
}

std::optional<RotorHandler::ItemResult> RotorHandler::rotorResult(const Rotor &rotor,
                                                                 const SearchParameters &parameters) const
{
    int listKind = 0;
    const QList<QWidget *> filtered = search(rotor, parameters.filterString, &listKind);
    if (filtered.isEmpty())
        return std::nullopt;
    const auto kind = ListKind(listKind);
    const bool forward = parameters.direction == Direction::next;
    // Without a known current item the search starts just outside the list, so the step below
    // lands on an end. With 4 items, next goes from -1 to 0 and previous from 4 to 3.
    int position = forward ? -1 : int(filtered.size());

    if (QObject *target = parameters.currentItemTarget) {
        for (int i = 0; i < filtered.size(); ++i) {
            QWidget *item = filtered.at(i);
            // Must mirror how targetElement is chosen at the end, because callers pass that
            // element back as currentItemTarget. If nothing matches, for instance because the
            // filter dropped the current item, the search starts from the end again.
            const bool same = (kind == ListKind::headingFields || isControlKind(kind))
                                  ? cellOf(item) == target
                                  : (isLandmarkLike(target) && item == target);
            if (same) {
                position = i;
                break;
            }
        }
    }
    position += forward ? 1 : -1;
    // There is no wrapping: stepping past the first or last item gives no result.
    if (position < 0 || position >= filtered.size())
        return std::nullopt;
    QWidget *found = filtered.at(position);
    ItemResult result;
    result.item = found;
    // In the remaining kinds a view that can't stand for itself is still reported as item, but
    // with a null targetElement.
    if (kind == ListKind::headingFields || isControlKind(kind))
        result.targetElement = cellOf(found);
    else
        result.targetElement = isLandmarkLike(found) ? found : nullptr;
    return result;
}

} // namespace pagemoor
