#pragma once

#include <QLabel>
#include <QPushButton>
#include "app/views/containers/ViewController.h"
#include "base/Reactive.h"

#include <QPointer>


namespace pagemoor {

class BlockViewController;
class LibraryCoordinator;

// Home's "Read & Study" panel where practice questions are on: the
// reading-help blocks in a column beside a card for the practice-question
// feature. A press anywhere on the card, or on its "Learn More" button,
// opens the feature's product page; a block opens its help article (also
// without a library coordinator). Keyboard focus on the first block or the
// panel itself is reported on `focusChange`.
class FeatureSideBlockViewController : public ViewController
{
    Q_OBJECT

public:
    static constexpr int cardWidth = 250;

    explicit FeatureSideBlockViewController(QObject *parent = nullptr);
    ~FeatureSideBlockViewController() override;

    void configure(LibraryCoordinator *libraryCoordinator, const QString &exploreName);

    QLabel *headerLabel() const { return m_headerLabel; }
    QWidget *sideBlockView() const { return m_sideBlockView; }
    QLabel *sideHeaderLabel() const { return m_sideHeaderLabel; }
    QLabel *sideDescriptionLabel() const { return m_sideDescriptionLabel; }
    QPushButton *sideButton() const { return m_sideButton; }
    QList<BlockViewController *> blocks() const;

    base::PassthroughSubject<bool> focusChange;

protected:
    QWidget *loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openProductPage();

    QPointer<QWidget> m_theView;
    QPointer<QLabel> m_headerLabel;
    QPointer<QLabel> m_descriptionLabel;
    QPointer<QWidget> m_sideBlockView;
    QPointer<QLabel> m_logoImageView;
    QPointer<QLabel> m_sideHeaderLabel;
    QPointer<QLabel> m_sideDescriptionLabel;
    QPointer<QPushButton> m_sideButton;
    QList<QPointer<BlockViewController>> m_blocks;
    QPointer<LibraryCoordinator> m_libraryCoordinator;
    QString m_exploreName = QStringLiteral("Explore");
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
