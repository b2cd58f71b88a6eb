#include "tessellor/platform/local/DrillwiseQuestionSets.h"

namespace tessellor {

QList<DrillwiseQuestionSet> drillwiseQuestionSets(const QString &bookId)
{
    // The generated sample "A Book of Many Parts": its Part 1 opening and the
    // first section of its Chapter 1.1.
    if (bookId == QLatin1String("sample-many-parts")) {
        return {
            { QStringLiteral("many-parts-reading"), QStringLiteral("assessments"), QStringLiteral("formative"),
              QStringLiteral("Reading and its parts"), QStringLiteral("epubcfi(/6/2!/4/2/4/1:0)"),
              { { QStringLiteral("What does the sample call reading?"),
                  { QStringLiteral("A conversation between the page and the reader"),
                    QStringLiteral("A race against the clock"), QStringLiteral("A list of page numbers") },
                  0 },
                { QStringLiteral("What can a table of contents nest?"),
                  { QStringLiteral("Only chapters"), QStringLiteral("Sections inside chapters inside parts"),
                    QStringLiteral("Nothing at all") },
                  1 } } },
            { QStringLiteral("many-parts-check"), QStringLiteral("assessments"), QStringLiteral("summative"),
              QStringLiteral("Chapter 1.1 check"), QStringLiteral("epubcfi(/6/4!/4/2/4/2/1:0)"),
              { { QStringLiteral("What travels with the text as markers?"),
                  { QStringLiteral("Page numbers of the printed edition"), QStringLiteral("Pictures"),
                    QStringLiteral("Footnotes") },
                  0 } } },
        };
    }
    return {};
}

QString drillwiseQuestionSetsVersion()
{
    return QStringLiteral("1");
}

} // namespace tessellor
