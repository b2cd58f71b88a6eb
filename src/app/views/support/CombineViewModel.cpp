#include "app/views/support/CombineViewModel.h"

namespace pagemoor {

CombineViewModel::CombineViewModel(QObject *parent)
    : QObject(parent)
{
    registerPublished(m_active);
}

CombineViewModel::~CombineViewModel()
{
    m_cancellables.clear();
}

void CombineViewModel::setActive(bool active)
{
    if (active == m_active.value())
        return;
    m_active = active;
    emit activeChanged(active);
}

const base::Publisher<base::Unit> &CombineViewModel::didBecomeActive()
{
    if (!m_didBecomeActive) {
        m_didBecomeActive = m_active.publisher().filter([](bool value) { return value; }).map([](bool) {
            return base::Unit{};
        });
    }
    return *m_didBecomeActive;
}

const base::Publisher<base::Unit> &CombineViewModel::didBecomeInactive()
{
    if (!m_didBecomeInactive) {
        m_didBecomeInactive = m_active.publisher().filter([](bool value) { return !value; }).map([](bool) {
            return base::Unit{};
        });
    }
    return *m_didBecomeInactive;
}

} // namespace pagemoor
