/*
 * Builds a fixed page with a bold heading above an explanation, both centred and wrapped.
 */
#include "app/library/views/NoAccessibilityClaimsViewController.h"

#include "app/library/views/LibraryColors.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace pagemoor {

QWidget *NoAccessibilityClaimsViewController::loadView()
{
    // The root is returned without a parent, so the caller has to take it over; the labels and the
    // layout belong to the root and go with it.
    auto *root = new QWidget;
    root->setObjectName(QStringLiteral("noAccessibilityClaims"));
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(24, 24, 24, 24);
    // The texts are looked up under the context "Library"; tr() would search under the class name
    // instead.
    auto *header = new QLabel(QCoreApplication::translate("Library", "No Accessibility Info Available"), root);
    header->setFont(librarycolors::systemFont(14, QFont::Bold));
    auto *description = new QLabel(
        QCoreApplication::translate("Library",
                                    "The publisher of this title has not provided any details on the accessibility "
                                    "features that may be included. You should contact them for more information."),
        root);
    description->setFont(librarycolors::systemFont(14));
    for (QLabel *label : {header, description}) {
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    // The stretch takes the spare height, which keeps the two labels together at the top.
    layout->addStretch();
    return root;
}

} // namespace pagemoor
