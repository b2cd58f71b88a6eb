// The texts of one style's citation as the citation sheet shows and copies
// them: the page (the citation, the style's pattern with each field's
// description below it, and a note to check both), the page's title and the
// citation as plain text. The page has a light and a dark set of colours,
// chosen by the colour-scheme media query. One model serves one style.
#pragma once

#include "tessellor/citations/BookCitation.h"

#include <QHash>
#include <QString>

namespace pagemoor {

class CitationViewModel2
{
public:
    CitationViewModel2(const tessellor::Citation &citation, const tessellor::Citation &description,
                       QString appTitleAndVersion = QString());

    const tessellor::CitationFormat format;
    // The citation page.
    const QString html;
    // "MLA Citation", "APA Citation", …
    const QString title;
    const QString rawString;
    const QString appTitleAndVersion;

    static QString titleOf(tessellor::CitationFormat format);
    // What each field of a style asks for, as the style's pattern shows it:
    // in Portuguese for ABNT, in English (localised) for the others.
    static QHash<tessellor::CitationField, QString> fieldDescriptions(tessellor::CitationFormat format);
    static QString page(const QString &citationHtml, const QString &descriptionHtml, const QString &title);
    // The page as the sheet shows it in the application's appearance: the
    // dark colours apply exactly when `dark`, and links take `linkColor`.
    // The page kept for copying is the one above.
    static QString displayedPage(const QString &page, bool dark, const QString &linkColor);
};

} // namespace pagemoor
