/*
 * Holds the texts of the four links and turns a chosen row into the option to open, through a
 * subscription to its own tableItemSelected.
 */
#include "app/settings/about/AboutViewModel.h"

namespace pagemoor {

AboutViewModel::AboutViewModel(QObject *parent) : CombineViewModel(parent)
{
    // The order must follow AboutOptions, because a position is converted straight to an option.
    m_aboutItems = {
        { tr("Terms of Use"), tr("Everything you need to know") },
        { tr("Privacy Policy"), tr("Important for both of us") },
        { tr("Cookie Policy"), tr("Important for both of us") },
        { tr("Acknowledgements"), tr("Software that helped us!") },
    };
    registerPublished(aboutItemSelected);
    registerPublished(tableItemSelected);
    QPointer<AboutViewModel> self(this);
    cancellables().store(tableItemSelected.sink([self](const std::optional<IndexPath> &path) {
        if (self && path)
            self->selectItem(path->item);
    }));
}

AboutViewModel::~AboutViewModel() = default;

// Item 2 publishes cookiePolicy; -1 or 4 leaves the last option untouched.
void AboutViewModel::selectItem(int item)
{
    if (const auto option = aboutOption(item))
        aboutItemSelected = option;
}

} // namespace pagemoor
