// The search panel of a reader window: its heading and close button, the
// search field (Return searches, Escape and the clear button cancel; the
// book's recent searches are offered as the person types) and the content
// area, which shows one screen at a time: the null screen, the line shown
// while a search runs, no results, a failure, or the result tabs. The
// coordinator decides what the content area shows.
#pragma once

#include "app/views/containers/ViewController.h"

#include <QPointer>

#include <functional>

class QCompleter;
class QLabel;
class QStringListModel;

namespace pagemoor {

class BasicSearchField;
class CloseButton;

class SearchViewController : public ViewController
{
    Q_OBJECT
public:
    explicit SearchViewController(QObject *parent = nullptr);

    QLabel *headerLabel();
    CloseButton *closeButton();
    BasicSearchField *searchField();
    QWidget *contentView();
    // Puts `screen` alone into the content area (the one shown before is hidden, not deleted).
    void present(QWidget *screen);
    QWidget *presented() const { return m_presented; }
    void setRecentSearches(const QStringList &recent);

    std::function<void()> panelCloseMethod;
    std::function<void(const QString &)> doSearchMethod;
    std::function<void()> searchCanceledMethod;

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_header = nullptr;
    CloseButton *m_closeButton = nullptr;
    BasicSearchField *m_searchField = nullptr;
    QWidget *m_content = nullptr;
    QPointer<QWidget> m_presented;
    QCompleter *m_completer = nullptr;
    QStringListModel *m_recent = nullptr;
};

} // namespace pagemoor
