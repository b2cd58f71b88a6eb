// The fixed screens of the in-book search panel: the screen before any
// search (what book search can find), the screen after a search that found
// nothing at all (the term, four search tips and a "Go to Library" link that
// searches the person's other books for the same term), and the empty state
// of one result tab when the other tabs have hits (a header, an instruction
// and an optional study tip).
#pragma once

#include "app/controls/buttons/BasicButton.h"
#include "app/views/basic/BasicView.h"
#include "app/views/containers/ViewController.h"
#include "base/CancellableSet.h"

#include <QLabel>
#include <QPointer>

#include <functional>
#include <optional>

namespace pagemoor {

class SearchNullScreenViewController : public ViewController
{
    Q_OBJECT
public:
    using ViewController::ViewController;

    QLabel *headerTextField() { view(); return m_header; }
    QStringList lineTexts();

protected:
    QWidget *loadView() override;

private:
    QPointer<QLabel> m_header;
    QList<QPointer<QLabel>> m_lines;
};

class SearchNoResultsViewController : public ViewController
{
    Q_OBJECT
public:
    using ViewController::ViewController;

    // Shows the term; "Go to Library" searches the library for it with
    // `searchLibrary`. Without one the link and its tip are not shown.
    // `notice`, when not empty, says under the header what the search left
    // out (part of the book not searched).
    void configure(const QString &searchTerm, std::function<void(const QString &)> searchLibrary,
                   const QString &notice = QString());

    QLabel *headerTextField() { view(); return m_header; }
    QLabel *noticeTextField() { view(); return m_notice; }
    BasicButton *homeButton() { view(); return m_homeButton; }
    QStringList tipTexts();

protected:
    QWidget *loadView() override;

private:
    QPointer<QLabel> m_header;
    QPointer<QLabel> m_notice;
    QList<QPointer<QLabel>> m_tips;
    QPointer<QWidget> m_homeLine;
    QPointer<BasicButton> m_homeButton;
    QString m_searchTerm;
    std::function<void(const QString &)> m_searchLibrary;
    base::CancellableSet m_subscriptions;
};

class NoSearchResultsViewController : public ViewController
{
    Q_OBJECT
public:
    using ViewController::ViewController;

    void configure(const QString &header, const QString &instructions, const std::optional<QString> &tipText);

    QLabel *headerTextField() { view(); return m_header; }
    QLabel *instructionsTextField() { view(); return m_instructions; }
    BasicView *studyTipView() { view(); return m_studyTip; }
    QLabel *studyTipInstructionsTextField() { view(); return m_tipText; }

protected:
    QWidget *loadView() override;

private:
    QPointer<QLabel> m_header;
    QPointer<QLabel> m_instructions;
    QPointer<BasicView> m_studyTip;
    QPointer<QLabel> m_tipHeader;
    QPointer<QLabel> m_tipText;
};

} // namespace pagemoor
