#include "app/reader/BookReaderDelegate.h"

#include "app/bookmodel/BookViewModel.h"
#include "app/reader/ReaderViewModel.h"
#include "app/style/AppearanceService.h"

#include "tessellor/books/Book.h"
#include "tessellor/bookview/QNBookContentControls.h"
#include "tessellor/bookview/ViewerBookViewController.h"

namespace pagemoor {

BookReaderDelegate::BookReaderDelegate(ReaderViewModel *readerViewModel,
                                       tessellor::ViewerBookViewController *pagingBookVC, QObject *parent)
    : QObject(parent)
    , m_readerViewModel(readerViewModel)
    , m_pagingBookVC(pagingBookVC)
{
}

BookReaderDelegate::~BookReaderDelegate() = default;

ReaderViewModel *BookReaderDelegate::readerViewModel() const
{
    return m_readerViewModel;
}

tessellor::ViewerBookViewController *BookReaderDelegate::pagingBookVC() const
{
    return m_pagingBookVC;
}

base::Publisher<BookLocation> BookReaderDelegate::navigatedLocations() const
{
    return didNavigateSubject.publisher().compactMap([](const OptionalLocation &location) { return location; });
}

base::Publisher<BookLocation> BookReaderDelegate::scrolledLocations() const
{
    return didScrollSubject.publisher().compactMap([](const OptionalLocation &location) { return location; });
}

const base::Publisher<BookLocation> &BookReaderDelegate::locationDidChange()
{
    if (!m_locationDidChange)
        m_locationDidChange = navigatedLocations().mergeWith(scrolledLocations());
    return *m_locationDidChange;
}

QColor BookReaderDelegate::placeholderBackgroundColor()
{
    const auto *book = m_readerViewModel && m_readerViewModel->bookViewModel()
        ? m_readerViewModel->bookViewModel()->book().get()
        : nullptr;
    // PDF pages are white: the ground between and beside them is not, so
    // that each page's edges show, in the application's appearance.
    const QColor darkGround(QStringLiteral("#38383d"));
    if (book && book->contentKind() == tessellor::QNContentKind::pdf)
        return isDarkMode() ? darkGround : QColor(QStringLiteral("#dcdce0"));
    // Fixed pages keep their own colours and take no page colour: in the
    // dark, the ground beside a page narrower or shorter than the view is
    // a PDF's dark one, not a light band.
    if (isDarkMode() && m_pagingBookVC && !m_pagingBookVC->isBookReflowable())
        return darkGround;
    const auto mode = m_readerViewModel ? m_readerViewModel->bookContentMode() : std::nullopt;
    if (!mode)
        return defaultPlaceholderBackgroundColor;
    return QColor(QString::fromLatin1(tessellor::QNBookContentControls::pageColor(*mode)));
}

} // namespace pagemoor
