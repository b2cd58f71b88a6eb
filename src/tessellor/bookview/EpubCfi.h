#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tessellor {

// The parts of an EPUB CFI that the book view needs: the spine step into the
// package, the steps inside a content document and the final character
// offset. Parsing goes through the books layer's Cfi; generation always gives
// the canonical text, so the start of a page always reads the same.
class EpubCfi
{
public:
    struct Step {
        int index = 0;      // even: element, odd: text chunk between elements
        QString assertion;  // id assertion "[...]", may be empty
        friend bool operator==(const Step &, const Step &) = default;
    };

    static std::optional<EpubCfi> parse(const QString &text);
    static EpubCfi forSpineItem(int spineIndex, const QString &idref);

    QString toString() const;

    int spineIndex() const { return m_spineIndex; }
    QString spineIdref() const { return m_spineIdref; }
    const QList<Step> &steps() const { return m_steps; }
    int offset() const { return m_offset; } // -1 when none

    void setSteps(QList<Step> steps) { m_steps = std::move(steps); }
    void setOffset(int offset) { m_offset = offset; }

    // -1, 0 or 1 as this lies before, at or after `other` in reading order.
    int compare(const EpubCfi &other) const;

private:
    int m_spineIndex = 0; // 0-based spine item
    QString m_spineIdref;
    QList<Step> m_steps;
    int m_offset = -1;
};

} // namespace tessellor
