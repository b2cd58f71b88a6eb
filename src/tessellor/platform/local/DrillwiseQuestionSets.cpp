/*
 * Holds practice questions built into the program and hands out a fresh copy of a book's sets on
 * each call, chosen by exact book id. LocalDrillwiseService builds its manifest and pages from
 * these lists.
 */
#include "tessellor/platform/local/DrillwiseQuestionSets.h"

namespace tessellor {

QList<DrillwiseQuestionSet> drillwiseQuestionSets(const QString &bookId)
{
    // The generated sample "Figures and Formulas": the first paragraphs of
    // its Chapters 1 and 2.
    if (bookId == QLatin1String("sample-figures-and-formulas")) {
        // A set's id is stored with its results, so a renamed set reads as unanswered. The number
        // after the choices is the index of the right one: in the second question, 1 means
        // "Sections inside chapters inside parts".
        return {
            { QStringLiteral("figures-reading"), QStringLiteral("assessments"), QStringLiteral("formative"),
              QStringLiteral("Reading the samples"), QStringLiteral("epubcfi(/6/2!/4/2/4/1:0)"),
              { { QStringLiteral("What does the sample call reading?"),
                  { QStringLiteral("A conversation between the page and the reader"),
                    QStringLiteral("A race against the clock"), QStringLiteral("A list of page numbers") },
                  0 },
                { QStringLiteral("What can a table of contents nest?"),
                  { QStringLiteral("Only chapters"), QStringLiteral("Sections inside chapters inside parts"),
                    QStringLiteral("Nothing at all") },
                  1 } } },
            { QStringLiteral("figures-check"), QStringLiteral("assessments"), QStringLiteral("summative"),
              QStringLiteral("Chapter 2 check"), QStringLiteral("epubcfi(/6/4!/4/2/4/1:0)"),
              { { QStringLiteral("What travels with the text as markers?"),
                  { QStringLiteral("Page numbers of the printed edition"), QStringLiteral("Pictures"),
                    QStringLiteral("Footnotes") },
                  0 } } },
        };
    }
    // An empty list is how callers recognise a book without questions.
    return {};
}

QString drillwiseQuestionSetsVersion()
{
    // getManifest puts this text into the manifest.
    return QStringLiteral("1");
}

} // namespace tessellor
