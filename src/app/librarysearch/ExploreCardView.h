#pragma once

#include "app/library/LibraryViewModel_V2.h"

#include <QWidget>

#include <functional>

namespace pagemoor {

// One title of the catalogue in the catalogue lane, drawn as the library
// draws a book card: the cover (the title on a plain cover while the
// catalogue gives none), the title, the edition or author and the kinds.
// It takes the keyboard focus; a press asks its owner to act on it.
class ExploreCardView : public QWidget
{
    Q_OBJECT

public:
    explicit ExploreCardView(ExploreSearchResultsViewModel result, QWidget *parent = nullptr);

    const ExploreSearchResultsViewModel &result() const { return m_result; }
    // Lines under the title: the edition ("3rd Edition") and the author.
    QStringList smallLines() const;
    QStringList kinds() const;

    std::function<void(const ExploreSearchResultsViewModel &)> onPress;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    ExploreSearchResultsViewModel m_result;
};

} // namespace pagemoor
