// Where the margin's buttons and cards stand: each button at the height of
// the text it belongs to, never over another, within its page where the page
// has room, and the margin stretched by what a page could not hold. Geometry
// only: the margin's view controller owns the buttons and cards and applies
// the frames worked out here.
#pragma once

#include <QHash>
#include <QList>
#include <QRectF>

#include <map>
#include <optional>
#include <vector>

namespace pagemoor {

enum class PoiType : quint8 { note = 0, drillwise = 1 };

struct ButtonMapKey
{
    qint32 id = 0;
    PoiType type = PoiType::note;
    friend bool operator==(const ButtonMapKey &, const ButtonMapKey &) = default;
};

inline size_t qHash(const ButtonMapKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.id, quint8(key.type));
}

// The band of the content one page takes, as the reader reports it.
struct GutterPageBoundary
{
    qint32 pageIndex = 0;
    double yLocation = 0;
    double height = 0;
    bool bottomPage = false;
};

class GutterLayout
{
public:
    static constexpr double buttonSize = 36;
    static constexpr double padding = 5;
    static constexpr double buttonLeading = 22;
    static constexpr double noteLeading = 15;

    struct Entry
    {
        PoiType type = PoiType::note;
        // Where the button belongs in the content: a note's line, a practice
        // question's last lines.
        double anchorY = 0;
        // The page whose group the button is in (0 for practice questions).
        qint32 page = 0;
        double pageRelativeY = 0;
        // The card's height at the card width.
        double cardHeight = 0;
        QRectF buttonFrame;
        QRectF cardFrame;
    };
    struct Separator
    {
        GutterPageBoundary poi;
        double gutterTop = 0;
        double gutterHeight = 0;
    };

    // The margin's own width, its direction and whether it shows the cards.
    void setGutterBounds(double minX, double maxX) { m_minX = minX; m_maxX = maxX; }
    void setRightToLeft(bool rightToLeft) { m_rightToLeft = rightToLeft; }
    void setExpanded(bool expanded) { m_expanded = expanded; }
    bool isExpanded() const { return m_expanded; }
    void setNoteWidth(double width) { m_noteWidth = width; }
    // A height that is not a finite number is ignored.
    void setNativeContentHeight(double height);

    // The buttons: from one reload to the next. A new entry starts with its
    // absolute anchor as its page-relative position. A key may be in a page
    // group without an entry (its button could not be made): it is skipped.
    void clearPageGroups() { m_pageGroups.clear(); }
    void addToPage(qint32 page, const ButtonMapKey &key) { m_pageGroups[page].push_back(key); }
    Entry *entry(const ButtonMapKey &key);
    void insert(const ButtonMapKey &key, const Entry &entry) { m_entries.insert(key, entry); }
    void remove(const ButtonMapKey &key) { m_entries.remove(key); }
    const QHash<ButtonMapKey, Entry> &entries() const { return m_entries; }
    const std::map<qint32, Separator> &separators() const { return m_separators; }

    // A 36-point button at the content's y, at the margin's leading edge.
    QRectF buttonOrigin(double y) const;
    bool hasTwoBottomPages() const;
    void updatePageSeparators(const QList<GutterPageBoundary> &boundaries);
    void updatePageRelativePositions();
    // Places every button (and card); the margin's height and the height the
    // reader is told to scroll follow.
    void layoutButtons(const std::optional<QList<GutterPageBoundary>> &boundaries);
    // Places the keys' buttons from `top` on; returns how far they reach past
    // top + height. A page (perPage) first pulls its buttons up into its own
    // free room.
    double placeButtons(const std::vector<ButtonMapKey> &keys, bool perPage, double top, double height);
    // Moves buttons of an overflowing page up into the gaps between them,
    // the lowest gaps first; returns the overflow left.
    double compactButtons(const std::vector<ButtonMapKey> &keys, double overflow, double pageTop);

    // The margin's position of a reader scroll position and back, through
    // the page bands: a page stretched in the margin maps proportionally, a
    // bottom page (or a spread) and a position past the last page as is. A
    // page without height, or a position that is not a number, maps as is.
    double gutterY(double contentScroll) const;
    double contentScroll(double gutterY) const;

    double gutterHeight() const { return m_gutterHeight; }
    double adjustedContentHeight() const { return m_adjustedContentHeight; }

private:
    QRectF occupied(const Entry &entry) const;

    double m_minX = 0;
    double m_maxX = 0;
    bool m_rightToLeft = false;
    bool m_expanded = false;
    double m_noteWidth = 0;
    double m_nativeContentHeight = 0;
    double m_adjustedContentHeight = 0;
    double m_gutterHeight = 0;
    QHash<ButtonMapKey, Entry> m_entries;
    std::map<qint32, std::vector<ButtonMapKey>> m_pageGroups;
    std::map<qint32, Separator> m_separators;
};

} // namespace pagemoor
