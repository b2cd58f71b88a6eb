#pragma once

#include <QLabel>
#include "app/library/LibraryCoordinator.h"
#include "app/views/containers/ViewController.h"
#include "base/Reactive.h"

#include <QPointer>

class QHBoxLayout;

namespace pagemoor {

class BlockViewController;

// A row of Home's feature blocks under its heading and description: the
// library row ("Get Started" for an empty library, else "Enhance Your
// Experience") or the reading-help row ("Read & Study"). Choosing a block
// switches the library window's page or opens the block's help article,
// through the library coordinator. Configuring again rebuilds the row; one
// press acts once.
class FeatureBlocksViewController : public ViewController
{
    Q_OBJECT

public:
    explicit FeatureBlocksViewController(QObject *parent = nullptr);
    ~FeatureBlocksViewController() override;

    void configure(LibraryCoordinator *libraryCoordinator, bool readAndStudy, bool haveBooks, bool hasExplore,
                   bool shopNowEnabled, const QString &exploreName);

    QLabel *headerLabel() const { return m_headerLabel; }
    QLabel *descriptionLabel() const { return m_descriptionLabel; }
    // The blocks shown, left to right.
    QList<BlockViewController *> blocks() const;

    // Keyboard focus entering (true) or leaving (false) a block.
    base::PassthroughSubject<bool> focusChange;

protected:
    QWidget *loadView() override;

private:
    BlockViewController *block(int index);

    QPointer<QWidget> m_theView;
    QPointer<QLabel> m_headerLabel;
    QPointer<QLabel> m_descriptionLabel;
    QPointer<QHBoxLayout> m_blocksLayout;
    QList<QPointer<BlockViewController>> m_blocks;
    int m_shown = 0;
    QPointer<LibraryCoordinator> m_libraryCoordinator;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
