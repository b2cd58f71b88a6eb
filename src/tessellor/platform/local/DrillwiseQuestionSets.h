#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tessellor {

// The practice-question sets the local platform keeps for its catalogue
// books: each placed at a location of its book (an EPUB CFI) and made of
// multiple-choice questions.
struct DrillwiseQuestion
{
    QString prompt;
    QStringList choices;
    int answer = 0; // index into choices
};

struct DrillwiseQuestionSet
{
    QString id;
    QString type = QStringLiteral("assessments");
    QString subType; // "formative": practice questions; "summative": a knowledge check
    QString title;
    QString cfi;
    QList<DrillwiseQuestion> questions;
};

// The sets of a catalogue book, in their order in the book (none for a
// book without questions).
QList<DrillwiseQuestionSet> drillwiseQuestionSets(const QString &bookId);
// The version of the sets' list.
QString drillwiseQuestionSetsVersion();

} // namespace tessellor
