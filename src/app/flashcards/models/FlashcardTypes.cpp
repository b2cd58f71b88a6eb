/*
 * Maps stored integers to the enums of the flashcards panel. The two raw value converters return
 * none for a number that no enumerator has, while a card's own mark falls back to unknown.
 */
#include "app/flashcards/models/FlashcardTypes.h"

namespace pagemoor {

std::optional<ProficiencyType> proficiencyTypeFromRawValue(int level)
{
    switch (level) {
    case -1:
        return ProficiencyType::unknown;
    case 100:
        return ProficiencyType::iKnowIt;
    case 0:
        return ProficiencyType::iDontKnowIt;
    default:
        return std::nullopt;
    }
}

std::optional<ViewByConfidenceOptions> viewByConfidenceOptionsFromRawValue(int raw)
{
    // Checked before the cast: 3 would otherwise become a value that no enumerator names.
    if (raw < 0 || raw > 2)
        return std::nullopt;
    return ViewByConfidenceOptions(raw);
}

ProficiencyType flashcardProficiency(const tessellor::QNFlashcardCardRecord &card)
{
    // first() needs a record, so a card without one is answered here.
    if (card.proficiencies.isEmpty())
        return ProficiencyType::unknown;
    const qint32 level = card.proficiencies.first().level;
    if (level == tessellor::QNFlashcardProficiencyRecord::known)
        return ProficiencyType::iKnowIt;
    if (level == tessellor::QNFlashcardProficiencyRecord::notKnown)
        return ProficiencyType::iDontKnowIt;
    return ProficiencyType::unknown;
}

} // namespace pagemoor
