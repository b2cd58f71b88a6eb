/*
 * Maps a kind of feature block to what it shows, and decides which blocks a row of Home holds. The
 * lookups switch on block.kind; the row builders choose kinds and headings by the state of the
 * library. Nothing is stored here, so a row can be built again whenever the books or the catalogue
 * change. The row controllers take the blocks from here and hand them to BlockViewController,
 * which looks up their title, text and picture.
 */
#include "app/home/FeatureBlockCatalogue.h"

#include "app/home/HomeIcons.h"

#include <QCoreApplication>

namespace pagemoor::featureblocks {

namespace {

// A free function has no class to give it a translation context, so the context is named here.
QString tr(const char *text, const char *disambiguation = nullptr)
{
    return QCoreApplication::translate("Home", text, disambiguation);
}

using Kind = FeatureBlocks::Kind;

} // namespace

QString storeSiteName()
{
    return QStringLiteral("Quenlow.example");
}

QString title(const FeatureBlocks &block)
{
    switch (block.kind) {
    case Kind::explore:
        // This title comes from the block's own data: an empty exploreText gives an empty title,
        // tooltip and accessible name.
        return block.exploreText;
    case Kind::search:
        return Tab::search().title();
    case Kind::myLibraryQuenlow:
    case Kind::myLibraryBranded:
        return tr("My Library");
    case Kind::favorites:
        return tr("Favorites");
    case Kind::learnWhileYouListen:
        return tr("Learn While You Listen");
    case Kind::studyYourWay:
        return tr("Study Your Way");
    case Kind::customizeExperience:
        return tr("Customize Your Reader Experience");
    }
    return QString();
}

QString text(const FeatureBlocks &block)
{
    switch (block.kind) {
    case Kind::explore:
        return tr("Discover collections of books available now, with personalized recommendations for you!");
    case Kind::search:
        return tr("Find the title you\u2019re looking for or search inside of your books by keyword.");
    case Kind::myLibraryQuenlow:
        // The pieces join into one sentence, "purchased from Quenlow.example or redeemed from", so
        // translations must keep the space at the end of the first part and at the start of the
        // last.
        return tr("Access content you've purchased from ") + storeSiteName()
            + tr(" or redeemed from your instructor or bookstore");
    case Kind::myLibraryBranded:
        return tr("Access all your content in one place.");
    case Kind::favorites:
        return tr("Add any title to the Favorites folder for quick access for later.");
    case Kind::learnWhileYouListen:
        return tr("Listen to your book on the go with our Read Aloud feature.");
    case Kind::studyYourWay:
        return tr("Customize your experience with notes, highlights, and bookmarks.");
    case Kind::customizeExperience:
        return tr("Customize your font size, display colors, reading view, and more.");
    }
    return QString();
}

QString iconName(const FeatureBlocks &block)
{
    switch (block.kind) {
    case Kind::explore:
    case Kind::myLibraryQuenlow:
    case Kind::myLibraryBranded:
        return QStringLiteral("book_icon_new");
    case Kind::search:
        return QStringLiteral("search_icon");
    case Kind::favorites:
        return QStringLiteral("heart_icon");
    case Kind::learnWhileYouListen:
        return QStringLiteral("read aloud");
    case Kind::studyYourWay:
        return QStringLiteral("highlighter");
    case Kind::customizeExperience:
        return QStringLiteral("iconAA");
    }
    return QString();
}

QImage icon(const FeatureBlocks &block)
{
    return homeicons::image(iconName(block));
}

bool drawsCircle(const FeatureBlocks &block)
{
    switch (block.kind) {
    case Kind::learnWhileYouListen:
    case Kind::studyYourWay:
    case Kind::customizeExperience:
        return false;
    // A kind added later gets a circle unless it is listed above, while title, text and iconName
    // give it an empty string.
    default:
        return true;
    }
}

Row libraryRow(bool haveBooks, bool hasExplore, bool shopNowEnabled, const QString &exploreName)
{
    Row row;
    row.heading = haveBooks ? tr("Enhance Your Experience") : tr("Get Started");
    row.description = haveBooks ? tr("Make the most of your study session.")
                                : tr("Start building out your library with these helpful tools.");
    // The two My Library kinds share a title and a picture; they differ in the sentence.
    const FeatureBlocks myLibrary{shopNowEnabled ? Kind::myLibraryQuenlow : Kind::myLibraryBranded, {}};
    const FeatureBlocks explore{Kind::explore, exploreName};
    const FeatureBlocks search{Kind::search, {}};
    const FeatureBlocks favorites{Kind::favorites, {}};
    // With a catalogue and books the row is My Library, explore, Favorites; without books Search
    // takes the last place. With neither, Favorites leads, then My Library and Search.
    if (hasExplore)
        row.blocks = {myLibrary, explore, haveBooks ? favorites : search};
    else if (haveBooks)
        row.blocks = {myLibrary, search, favorites};
    else
        row.blocks = {favorites, myLibrary, search};
    return row;
}

Row twoBlockLibraryRow(bool haveBooks, bool hasExplore, bool shopNowEnabled, const QString &exploreName)
{
    // Taken for its heading and description. Each branch below replaces the blocks, so the false
    // passed for shopNowEnabled has no effect on the result.
    Row row = libraryRow(haveBooks, hasExplore, false, exploreName);
    const FeatureBlocks explore{Kind::explore, exploreName};
    const FeatureBlocks search{Kind::search, {}};
    const FeatureBlocks favorites{Kind::favorites, {}};
    if (hasExplore)
        row.blocks = {explore, haveBooks ? favorites : search};
    else if (haveBooks)
        row.blocks = {search, favorites};
    else
        row.blocks = {FeatureBlocks{shopNowEnabled ? Kind::myLibraryQuenlow : Kind::myLibraryBranded, {}}, search};
    return row;
}

Row readAndStudyRow()
{
    Row row{tr("Read & Study"), tr("Learn how to use your reader to its full potential."), {}};
    // The side block controller opens articles by its own switch over these three kinds, so a kind
    // added here needs a case there too.
    row.blocks = {FeatureBlocks{Kind::learnWhileYouListen, {}}, FeatureBlocks{Kind::studyYourWay, {}},
                  FeatureBlocks{Kind::customizeExperience, {}}};
    return row;
}

} // namespace pagemoor::featureblocks
