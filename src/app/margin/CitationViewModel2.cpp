/*
 * Turns a rendered citation and its pattern into a finished HTML page, built once in the
 * constructor and held in const members. The page keeps its light and dark colours as CSS
 * variables. To show it, a second step rewrites a copy of the text, finding its places by exact
 * wording, so the stylesheet and that step must change together.
 */
#include "app/margin/CitationViewModel2.h"

#include <QCoreApplication>

namespace pagemoor {

namespace {

// The class is no QObject and has no tr() of its own, so translations must be filed under this
// context name.
QString tr(const char *text)
{
    return QCoreApplication::translate("CitationViewModel2", text);
}

// Must match the stylesheet in page() character for character, spaces included. Otherwise the
// replacement in displayedPage() finds nothing, and the dark colours follow the web view's own
// scheme.
constexpr const char *darkQuery = "@media (prefers-color-scheme: dark) {";

} // namespace

// Members initialise in the order the header declares them, html before title, so the page calls
// titleOf() itself; the title member is not yet constructed at that point.
CitationViewModel2::CitationViewModel2(const tessellor::Citation &citation, const tessellor::Citation &description,
                                       QString appTitleAndVersion)
    : format(citation.format)
    , html(page(citation.html, description.html, titleOf(citation.format)))
    , title(titleOf(citation.format))
    , rawString(citation.text)
    , appTitleAndVersion(std::move(appTitleAndVersion))
{
}

QString CitationViewModel2::titleOf(tessellor::CitationFormat format)
{
    switch (format) {
    case tessellor::CitationFormat::mla: return tr("MLA Citation");
    case tessellor::CitationFormat::apa: return tr("APA Citation");
    case tessellor::CitationFormat::harvard: return tr("Harvard Citation");
    case tessellor::CitationFormat::vancouver: return tr("Vancouver Citation");
    case tessellor::CitationFormat::abnt: return tr("ABNT Citation");
    }
    return QString();
}

// A field without a text is absent from the hash, not mapped to an empty string: MLA has no
// website, and page, number and access date appear for ABNT alone.
QHash<tessellor::CitationField, QString> CitationViewModel2::fieldDescriptions(tessellor::CitationFormat format)
{
    using F = tessellor::CitationField;
    using S = tessellor::CitationFormat;
    if (format == S::abnt) {
        // Not localised: the style's own language.
        return { { F::title, QStringLiteral("Título do livro digital") },
                 { F::edition, QStringLiteral("Edição do livro se for posterior à 1.ª ed.") },
                 { F::publisher, QStringLiteral("nome da editora") },
                 { F::year, QStringLiteral("ano de publicação") },
                 { F::place, QStringLiteral("Local da editora") },
                 { F::page, QStringLiteral("p.[Número da páginal]") },
                 { F::number, QStringLiteral("[número]") },
                 { F::accessDate, QStringLiteral("[data de acesso]") },
                 { F::url, QStringLiteral("[URL]") },
                 { F::author, QStringLiteral("SOBRENOME, Nome, inicial do segundo nome (se houver).") } };
    }
    const bool harvard = format == S::harvard;
    QHash<F, QString> out { { F::title, tr("Title of Book") },
                            { F::year, tr("Year of publication") },
                            { F::place, tr("Publication location") } };
    switch (format) {
    case S::mla:
        out.insert(F::edition, tr("Edition of book if later than 1st ed"));
        out.insert(F::publisher, tr("Publisher name"));
        out.insert(F::url, tr("URL"));
        out.insert(F::author, tr("Last name, First name."));
        break;
    case S::apa:
        out.insert(F::edition, tr("Edition of book if later than 1st ed"));
        out.insert(F::website, tr("Website name"));
        out.insert(F::publisher, tr("Publisher name"));
        out.insert(F::url, tr("eBook URL"));
        out.insert(F::author, tr("Last name, First initial. Second initial."));
        break;
    case S::harvard:
    case S::vancouver:
        out.insert(F::edition, tr("Edition"));
        out.insert(F::website, tr("Website name"));
        out.insert(F::publisher, harvard ? tr("Publisher") : tr("Publisher name"));
        out.insert(F::url, tr("URL"));
        out.insert(F::author, harvard ? tr("Last name, Initial(s).") : tr("Last name and initials"));
        break;
    case S::abnt:
        break;
    }
    return out;
}

// Both citation texts go in as markup and must already be HTML; the title and the note are escaped
// here. An empty description leaves out its paragraph.
QString CitationViewModel2::page(const QString &citationHtml, const QString &descriptionHtml, const QString &title)
{
    // The two-argument arg() fills both places in one pass, so a percent sign in a citation, such
    // as %20 in a link, stays as it is.
    const QString paragraph = QStringLiteral("<p class=\"%1\">%2</p>");
    // The hanging indent comes from two values that cancel on the first line: 0.5in of margin less
    // 0.5in of indent starts it at 0, and later lines start at 0.5in.
    return QStringLiteral("<!doctype html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<head>\n<meta charset=\"utf-8\"/>\n"
                          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n"
                          "<meta name=\"color-scheme\" content=\"light dark\"/>\n<title>")
        + title.toHtmlEscaped()
        + QStringLiteral(
            "</title>\n<style type=\"text/css\">\n"
            ":root { color-scheme: light dark; --bg: #F6F6F6; --fg: #000000; --link: #0b5fff; --muted: #555555; }\n"
            "@media (prefers-color-scheme: dark) {\n"
            "  :root { --bg: #222222; --fg: #ffffff; --link: #6aa0ff; --muted: #a1a1a6; }\n"
            "}\n"
            "body { margin: 24px; font-family: -apple-system, system-ui, Helvetica, Arial, sans-serif; font-size: 14px; "
            "line-height: 1.5; background: var(--bg); color: var(--fg); }\n"
            "h1 { font-size: 18px; margin: 0 0 12px 0; }\n"
            "p.qnt-citation, p.qnt-citation-description { margin-left: 0.5in; text-indent: -0.5in; }\n"
            "p.note { font-style: italic; color: var(--muted); margin-top: 16px; }\n"
            "code, pre { font-family: ui-monospace, Menlo, Monaco, \"Courier New\", monospace; }\n"
            "a { color: var(--link); text-decoration: none; }\n"
            "a:focus, a:hover { text-decoration: underline; }\n"
            "</style>\n</head>\n<body>\n")
        + paragraph.arg(QStringLiteral("qnt-citation"), citationHtml) + QLatin1Char('\n')
        + (descriptionHtml.isEmpty() ? QString() : paragraph.arg(QStringLiteral("qnt-citation-description"), descriptionHtml))
        + QStringLiteral("\n<p class=\"note\"><em>") + tr("Check for accuracy before use").toHtmlEscaped()
        + QStringLiteral("</em></p>\n</body>\n</html>");
}

QString CitationViewModel2::displayedPage(const QString &page, bool dark, const QString &linkColor)
{
    // The web view tells the page the colour scheme of the desktop it was
    // started on, not the application's own, which the person may switch:
    // the dark block is made to apply, or not, by that appearance.
    QString shown = page;
    // "all" matches every medium and "not all" matches none, so the block applies or not whatever
    // scheme the page is told.
    shown.replace(QLatin1String(darkQuery), dark ? QStringLiteral("@media all {") : QStringLiteral("@media not all {"));
    // Replaces the uses of the variable, not its definitions, so this one colour holds in both
    // appearances. It enters the stylesheet unchanged and must be a valid CSS colour.
    shown.replace(QStringLiteral("var(--link)"), linkColor);
    return shown;
}

} // namespace pagemoor
