#pragma once
// Stand-ins for the search and workbook panels, which their own subsystems
// give the reader window: plain labelled pages installed the way those
// subsystems install theirs, so the toolbar and the menus offer them; with
// the book's own contents panel once its contents arrived.

#include "ReaderTesting.h"

#include "app/reader/layout/BasicSplitView.h"
#include "app/reader/layout/SplitviewViewController.h"
#include "app/views/containers/ViewController.h"
#include "support/Waits.h"

#include <QLabel>

namespace readertest {

class PanelPage : public ViewController
{
public:
    explicit PanelPage(QString title) : m_title(std::move(title)) {}

protected:
    QWidget *loadView() override
    {
        auto *label = new QLabel(m_title);
        label->setObjectName(m_title);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setMargin(24);
        return label;
    }

private:
    QString m_title;
};

struct Panels
{
    PanelPage search { QStringLiteral("Search Book") };
    PanelPage workbook { QStringLiteral("Workbook") };

    void install(OpenReader &reader)
    {
        reader.panels->detailsPanelFactory = [this](TrailingPanelType type) -> ViewController * {
            return type == TrailingPanelType::search ? static_cast<ViewController *>(&search)
                 : type == TrailingPanelType::workbook ? static_cast<ViewController *>(&workbook)
                                                       : nullptr;
        };
        reader.panels->offersDetailsPanel = [](TrailingPanelType type) {
            return type == TrailingPanelType::search || type == TrailingPanelType::workbook;
        };
        EXPECT_TRUE(testsupport::waitFor([&] { return reader.panels->hasContentsPanel(); }, engineWait));
        reader.panels->panelsChanged();
    }
};

} // namespace readertest
