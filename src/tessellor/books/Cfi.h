// EPUB Canonical Fragment Identifiers (EPUB CFI 1.1): parsing, generating,
// comparing and normalising. A CFI names a place (or a simple range) in an EPUB
// publication, e.g. epubcfi(/6/4[chap01]!/4[body01]/10[para05]/3:10).
//
// Parsing is strict about the grammar and never throws: malformed text gives an
// empty optional. Comparison needs no access to the book: document order is the
// order of the step indices (even = element, odd = text between elements),
// then of the offsets. Assertions (ids, text, side bias) are kept and written
// back, but never change the order.
#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace tessellor {

class Cfi
{
public:
    enum class SideBias { none, before, after };

    // One step of a path: a child index, optionally an id assertion; `indirect`
    // when the step follows a "!" (it enters the document the previous step names).
    struct Step
    {
        int index = 0;
        QString id;
        bool indirect = false;

        bool operator==(const Step &) const = default;
    };

    // The terminus of a path: a character offset into a text node, or a
    // temporal and/or spatial offset into media, with its assertions.
    struct Offset
    {
        int character = -1;         // ":n"; -1 when absent
        double temporal = -1;       // "~s"; -1 when absent
        double x = -1, y = -1;      // "@x:y" in 0..100; -1 when absent
        QString textBefore;         // text location assertion "[before,after]"
        QString textAfter;
        bool hasTextAssertion = false;
        SideBias side = SideBias::none;   // ";s=b" / ";s=a"
        bool indirect = false;      // offset directly after "!"

        bool isEmpty() const { return character < 0 && temporal < 0 && x < 0; }
        bool operator==(const Offset &) const = default;
    };

    struct Path
    {
        QList<Step> steps;
        Offset offset;

        bool isEmpty() const { return steps.isEmpty() && offset.isEmpty(); }
        bool operator==(const Path &) const = default;
    };

    Cfi() = default;
    explicit Cfi(Path path);
    Cfi(Path parent, Path start, Path end);     // a range

    // Accepts "epubcfi(...)", "#epubcfi(...)", "book.epub#epubcfi(...)" and the bare inner
    // text "/6/4!/4". Percent-encoded text is decoded first. Empty on malformed input.
    static std::optional<Cfi> parse(QStringView text);
    static bool isCfi(QStringView text) { return parse(text).has_value(); }

    bool isValid() const { return !m_parent.steps.isEmpty(); }
    bool isRange() const { return m_range; }
    const Path &parent() const { return m_parent; }
    const Path &start() const { return m_start; }
    const Path &end() const { return m_end; }

    // The range's ends as points (parent joined with each subpath); a point gives itself.
    Cfi rangeStart() const;
    Cfi rangeEnd() const;
    // The whole point path (parent, for a point).
    Path fullPath() const { return m_range ? join(m_parent, m_start) : m_parent; }

    // "epubcfi(...)" with all assertion text escaped.
    QString toString() const;
    // The inner text without "epubcfi(" and ")".
    QString toInnerString() const;

    // Document order: negative when this lies before `other`, 0 at the same place,
    // positive after. Ranges compare by their start, then by their end.
    int compare(const Cfi &other) const;
    bool operator==(const Cfi &other) const { return compare(other) == 0; }
    bool operator<(const Cfi &other) const { return compare(other) < 0; }

    // A range whose ends share more steps than its parent is rewritten with the
    // longest common parent; a range whose ends coincide becomes a point; offsets
    // keep only what is present. Two CFIs for the same place normalise to one text.
    Cfi normalised() const;

    // Builders. `spineIndex` is zero-based; `spineStep` is the index step of the
    // spine element in the package document (6 when metadata and manifest come first).
    static Cfi forSpineItem(int spineIndex, const QString &itemrefId = {}, int spineStep = 6);
    // Points into the content document of a spine item: `domSteps` are zero-based
    // element positions from the document element down (html's children first),
    // each with its id (may be empty).
    static Cfi fromDomPath(const Cfi &spineItem, const QList<QPair<int, QString>> &domSteps,
                           int textNode = -1, int characterOffset = -1);
    // Same steps and terminus, with a character offset (text node `node`, odd).
    Cfi withCharacterOffset(int textNodeIndex, int characterOffset) const;
    // The same place under another spine item (its zero-based index and
    // itemref id): the parent's second step replaced. A CFI whose parent has
    // no such step is given back as it is.
    Cfi withSpineItem(int spineIndex, const QString &itemrefId = {}) const;

    // Text escaping for assertion values (the characters ^ [ ] ( ) , ; = and # get a "^").
    static QString escape(QStringView text);

    // Longest paths and assertions accepted; longer input is refused rather than slow.
    static constexpr int maxSteps = 512;
    static constexpr int maxLength = 64 * 1024;

private:
    static std::optional<Cfi> parseUnescaped(QStringView text);
    static Path join(const Path &parent, const Path &child);
    static int comparePaths(const Path &a, const Path &b);
    static QString pathToString(const Path &path);

    Path m_parent;
    Path m_start;
    Path m_end;
    bool m_range = false;
};

} // namespace tessellor

Q_DECLARE_TYPEINFO(tessellor::Cfi::Step, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(tessellor::Cfi, Q_RELOCATABLE_TYPE);
